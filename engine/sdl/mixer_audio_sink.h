// Sound on the desktop through SDL2_mixer: one looping background track and up to 16 effects
// at once. Effects and spoken clips are decoded once and kept per file path within a budget
// (SoundCache): the ones least recently played and not sounding are freed, to be decoded again
// when next played.
//
// Every file is read like any other the game did not make (a regular file, at most 16 MB) and
// handed to SDL_mixer from memory. Music streams through Mix_LoadMUS_RW. Debian's SDL2_mixer
// decodes mp3 with libmpg123, which honours the LAME gapless header, so a looped mp3 joins without
// the encoder's padding gap (checked by recording the mixer's output with the disk audio driver).
//
// Without an audio device (a server, a CI machine, a muted session) the sink stays silent and
// says so in one line on standard error; the game goes on as if sound were playing.
#pragma once

#include <SDL_mixer.h>

#include <cstddef>
#include <string>

#include "engine/core/audio.h"
#include "engine/sdl/sound_cache.h"

namespace tw {

class MixerAudioSink : public AudioSink {
public:
    MixerAudioSink();
    ~MixerAudioSink() override;
    MixerAudioSink(const MixerAudioSink&) = delete;
    MixerAudioSink& operator=(const MixerAudioSink&) = delete;

    void playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;
    void playEffect(const std::string& path, bool loop, float pitch, float pan,
                    float gain) override;
    void setMusicVolume(float v) override;
    void setEffectsVolume(float v) override;
    // The voice has a channel of its own, kept out of the effects' pool.
    void playVoice(const std::string& path) override;
    void stopVoice() override;
    // Each effect channel's volume is the effects volume times its play's gain times the duck;
    // the voice channel keeps the effects volume alone.
    void setDuck(float effects, float music) override;

    bool isOpen() const { return open_; }

    // Effects that may sound at the same time (a praise jingle over taps over a card flip).
    static constexpr int kEffectChannels = 16;
    // The channel reserved for spoken clips (beyond the effects' 16).
    static constexpr int kVoiceChannel = 0;
    // Decoded sound kept: about 70 s at 44.1 kHz stereo, many screens' worth of taps, jingles
    // and words.
    static constexpr size_t kChunkBudgetBytes = size_t{12} << 20;

    // How many decoded sounds are kept now, and their bytes.
    size_t cachedChunkCount() const { return chunks_.count(); }
    size_t cachedChunkBytes() const { return chunks_.bytes(); }

private:
    Mix_Chunk* chunkFor(const std::string& path);
    static int mixerVolume(float v);
    void applyEffectVolumes();
    void applyMusicVolume();

    bool open_ = false;
    float effectsVolume_ = 1.0f;
    float musicVolume_ = 1.0f;
    float duckEffects_ = 1.0f;
    float duckMusic_ = 1.0f;
    // The gain each effect channel's last play asked for (index 0, the voice, is unused).
    float channelGain_[kEffectChannels + 1] = {};
    SoundCache<Mix_Chunk*> chunks_{kChunkBudgetBytes};
    Mix_Music* music_ = nullptr;
    std::string musicBytes_;  // the file music_ streams from
};

}  // namespace tw
