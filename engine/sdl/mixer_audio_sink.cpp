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
    Mix_Volume(-1, mixerVolume(effectsVolume_));
    Mix_VolumeMusic(mixerVolume(musicVolume_));
}

MixerAudioSink::~MixerAudioSink() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (music_ != nullptr) Mix_FreeMusic(music_);
    for (auto& entry : chunks_) {
        if (entry.second != nullptr) Mix_FreeChunk(entry.second);
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int MixerAudioSink::mixerVolume(float v) {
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
    Mix_VolumeMusic(mixerVolume(musicVolume_));
}

void MixerAudioSink::stopMusic() {
    if (!open_) return;
    Mix_HaltMusic();
}

Mix_Chunk* MixerAudioSink::chunkFor(const std::string& path) {
    auto it = chunks_.find(path);
    if (it != chunks_.end()) return it->second;
    std::string bytes;
    Mix_Chunk* chunk = nullptr;
    if (readSound(path, bytes)) {
        chunk = Mix_LoadWAV_RW(memoryOf(bytes), 1);
        if (chunk == nullptr) {
            std::fprintf(stderr, "tarnwick: cannot decode %s: %s\n", path.c_str(), Mix_GetError());
        }
    }
    // A file that failed stays cached as null so it is not decoded again on every tap.
    chunks_[path] = chunk;
    return chunk;
}

void MixerAudioSink::playEffect(const std::string& path, bool loop, float /*pitch*/, float pan,
                                float gain) {
    if (!open_) return;
    Mix_Chunk* chunk = chunkFor(path);
    if (chunk == nullptr) return;
    // When all channels are busy the effect is dropped; the oldest ones are near their end.
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) return;
    Mix_Volume(channel, mixerVolume(effectsVolume_ * gain));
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
    if (open_) Mix_VolumeMusic(mixerVolume(v));
}

void MixerAudioSink::setEffectsVolume(float v) {
    effectsVolume_ = v;
    if (open_) Mix_Volume(-1, mixerVolume(v));
}

}  // namespace tw
