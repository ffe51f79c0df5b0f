#include "engine/sdl/mixer_audio_sink.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>

#include "engine/core/file_read.h"

namespace tw {

namespace {
constexpr int kSampleRate = 44100;
constexpr int kChunkSamples = 1024;  // about 23 ms: short enough that a tap sounds at once

// A sound is read as every other file is, only a regular file and only up to the cap, so a
// FIFO in its place never stops the frame loop; SDL_mixer then decodes it from memory.
bool readSound(const std::string& path, std::string& bytes) {
    const ReadStatus status = readRegularFile(path, kSoundMaxBytes, bytes);
    if (status == ReadStatus::Ok) return true;
    std::fprintf(stderr, "tarnwick: cannot play %s: %s\n", path.c_str(),
                 describeReadStatus(status, kSoundMaxBytes).c_str());
    return false;
}

SDL_RWops* memoryOf(const std::string& bytes) {
    return SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
}
}  // namespace

MixerAudioSink::MixerAudioSink() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "tarnwick: no audio (%s); playing silently\n", SDL_GetError());
        return;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(kSampleRate, MIX_DEFAULT_FORMAT, 2, kChunkSamples) != 0) {
        std::fprintf(stderr, "tarnwick: no audio device (%s); playing silently\n", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    open_ = true;
    Mix_AllocateChannels(kEffectChannels + 1);
    Mix_ReserveChannels(1);  // channel 0: the voice; effects never take it
    applyEffectVolumes();
    applyMusicVolume();
}

MixerAudioSink::~MixerAudioSink() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (music_ != nullptr) Mix_FreeMusic(music_);
    for (Mix_Chunk* chunk : chunks_.takeAll()) {
        if (chunk != nullptr) Mix_FreeChunk(chunk);
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int MixerAudioSink::mixerVolume(float v) {
    // Written as a negated test so that NaN also gives 0. Between the ends, 0.5 becomes 64 of 128.
    if (!(v > 0.0f)) return 0;
    if (v >= 1.0f) return MIX_MAX_VOLUME;
    return static_cast<int>(std::lround(v * MIX_MAX_VOLUME));
}

void MixerAudioSink::playMusic(const std::string& path, bool loop) {
    if (!open_) return;
    Mix_HaltMusic();
    if (music_ != nullptr) {
        Mix_FreeMusic(music_);
        music_ = nullptr;
    }
    // Music streams from these bytes while it plays.
    if (!readSound(path, musicBytes_)) return;
    music_ = Mix_LoadMUS_RW(memoryOf(musicBytes_), 1);
    if (music_ == nullptr) {
        std::fprintf(stderr, "tarnwick: cannot play %s: %s\n", path.c_str(), Mix_GetError());
        return;
    }
    Mix_PlayMusic(music_, loop ? -1 : 1);
    applyMusicVolume();
}

void MixerAudioSink::stopMusic() {
    if (!open_) return;
    // The track stays loaded; the next playMusic() or the destructor frees it.
    Mix_HaltMusic();
}

Mix_Chunk* MixerAudioSink::chunkFor(const std::string& path) {
    if (Mix_Chunk** kept = chunks_.find(path)) return *kept;
    std::string bytes;
    Mix_Chunk* chunk = nullptr;
    if (readSound(path, bytes)) {
        chunk = Mix_LoadWAV_RW(memoryOf(bytes), 1);
        if (chunk == nullptr) {
            std::fprintf(stderr, "tarnwick: cannot decode %s: %s\n", path.c_str(), Mix_GetError());
        }
    }
    // A file that failed stays cached as null so it is not decoded again on every tap.
    chunks_.insert(path, chunk, chunk != nullptr ? chunk->alen : 0);
    // Freeing a chunk halts the channels playing it, so what still sounds (and the one about
    // to) stays.
    const int channels = Mix_AllocateChannels(-1);
    auto sounding = [chunk, channels](Mix_Chunk* const& kept) {
        if (kept == nullptr) return false;
        if (kept == chunk) return true;
        for (int c = 0; c < channels; ++c) {
            if (Mix_Playing(c) != 0 && Mix_GetChunk(c) == kept) return true;
        }
        return false;
    };
    for (Mix_Chunk* freed : chunks_.trim(sounding)) {
        if (freed != nullptr) Mix_FreeChunk(freed);
    }
    return chunk;
}

void MixerAudioSink::playEffect(const std::string& path, bool loop, float /*pitch*/, float pan,
                                float gain) {
    if (!open_) return;
    Mix_Chunk* chunk = chunkFor(path);
    if (chunk == nullptr) return;
    // When all channels are busy the effect is dropped; the oldest ones are near their end.
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel <= kVoiceChannel || channel > kEffectChannels) return;
    channelGain_[channel] = gain;
    Mix_Volume(channel, mixerVolume(effectsVolume_ * gain * duckEffects_));
    if (pan == 0.0f) {
        Mix_SetPanning(channel, 255, 255);
    } else {
        float p = pan < -1.0f ? -1.0f : (pan > 1.0f ? 1.0f : pan);
        auto side = [](float f) { return static_cast<uint8_t>(std::lround(255.0f * f)); };
        Mix_SetPanning(channel, side(p < 0 ? 1.0f : 1.0f - p), side(p > 0 ? 1.0f : 1.0f + p));
    }
}

void MixerAudioSink::playVoice(const std::string& path) {
    if (!open_) return;
    Mix_Chunk* chunk = chunkFor(path);
    if (chunk == nullptr) return;
    // Playing on the voice's own channel halts whatever it was still saying.
    if (Mix_PlayChannel(kVoiceChannel, chunk, 0) < 0) return;
    Mix_Volume(kVoiceChannel, mixerVolume(effectsVolume_));
    Mix_SetPanning(kVoiceChannel, 255, 255);
}

void MixerAudioSink::stopVoice() {
    if (open_) Mix_HaltChannel(kVoiceChannel);
}

void MixerAudioSink::setMusicVolume(float v) {
    musicVolume_ = v;
    applyMusicVolume();
}

void MixerAudioSink::setEffectsVolume(float v) {
    effectsVolume_ = v;
    applyEffectVolumes();
}

void MixerAudioSink::setDuck(float effects, float music) {
    duckEffects_ = effects;
    duckMusic_ = music;
    applyEffectVolumes();
    applyMusicVolume();
}

void MixerAudioSink::applyEffectVolumes() {
    if (!open_) return;
    // Channels still sounding change level at once, so a chime that started with the word
    // goes under it too.
    Mix_Volume(kVoiceChannel, mixerVolume(effectsVolume_));
    for (int channel = kVoiceChannel + 1; channel <= kEffectChannels; ++channel) {
        Mix_Volume(channel, mixerVolume(effectsVolume_ * channelGain_[channel] * duckEffects_));
    }
}

void MixerAudioSink::applyMusicVolume() {
    if (open_) Mix_VolumeMusic(mixerVolume(musicVolume_ * duckMusic_));
}

}  // namespace tw
