#include "engine/core/audio.h"

#include <cmath>
#include <cstdio>

#include "engine/core/image.h"
#include "engine/core/log.h"

namespace tw {

namespace {

// Volumes are fractions; anything outside (or not a number) is pulled back so a bad value from
// a caller can never reach a backend as a gain it would misuse.
float clampVolume(float v) {
    if (!(v >= 0.0f)) return 0.0f;
    return v > 1.0f ? 1.0f : v;
}

std::string formatVolume(const char* which, float v) {
    char text[48];
    std::snprintf(text, sizeof text, "%s %.1f", which, static_cast<double>(v));
    return text;
}

}  // namespace

AudioEngine::AudioEngine(std::unique_ptr<AudioSink> sink, const TextureCache& assets, EventLog& log)
    : sink_(std::move(sink)), assets_(assets), log_(log) {
    if (!sink_) sink_ = std::make_unique<SilentAudioSink>();
}

void AudioEngine::playBackgroundMusic(const std::string& fileName, bool loop) {
    if (!assets_.exists(fileName)) {
        log_.warn(Warning::MissingSound, fileName);
        return;
    }
    music_ = fileName;
    log_.event("music", fileName);
    sink_->playMusic(assets_.pathOf(fileName), loop);
}

void AudioEngine::stopBackgroundMusic() {
    music_.clear();
    sink_->stopMusic();
}

void AudioEngine::playEffect(const std::string& fileName, bool loop, float pitch, float pan,
                             float gain) {
    if (!assets_.exists(fileName)) {
        log_.warn(Warning::MissingSound, fileName);
        return;
    }
    std::string detail = fileName;
    if (gain != 1.0f) {
        char text[32];
        std::snprintf(text, sizeof text, " gain %.2f", static_cast<double>(gain));
        detail += text;
    }
    if (loop) detail += " loop";
    log_.event("effect", detail);
    sink_->playEffect(assets_.pathOf(fileName), loop, pitch, pan, gain);
}

void AudioEngine::playVoice(const std::string& fileName, double seconds) {
    // A clip that is not there (or not loaded yet) must not leave the previous one talking.
    sink_->stopVoice();
    if (!assets_.exists(fileName)) {
        log_.warn(Warning::MissingSound, fileName);
        endDuck();
        return;
    }
    // The duck comes first so nothing sounds at full level on the clip's first sample.
    if (!ducked()) {
        char text[64];
        std::snprintf(text, sizeof text, "start effects %.2f music %.2f",
                      static_cast<double>(kDuckEffects), static_cast<double>(kDuckMusic));
        log_.event("duck", text);
        sink_->setDuck(kDuckEffects, kDuckMusic);
    }
    const double length = seconds > 0.0 ? seconds : kUnknownVoiceSeconds;
    duckEnd_ = now_ + length + kDuckHold;
    log_.event("effect", fileName);
    sink_->playVoice(assets_.pathOf(fileName));
}

void AudioEngine::stopVoice() {
    sink_->stopVoice();
    endDuck();
}

void AudioEngine::tick(double now) {
    now_ = now;
    if (ducked() && now >= duckEnd_) endDuck();
}

void AudioEngine::endDuck() {
    if (!ducked()) return;
    duckEnd_ = -1.0;
    log_.event("duck", "end");
    sink_->setDuck(1.0f, 1.0f);
}

void AudioEngine::setEffectsVolume(float v) {
    effectsVolume_ = clampVolume(v);
    log_.event("volume", formatVolume("effects", effectsVolume_));
    sink_->setEffectsVolume(effectsVolume_);
}

void AudioEngine::setBackgroundMusicVolume(float v) {
    musicVolume_ = clampVolume(v);
    log_.event("volume", formatVolume("music", musicVolume_));
    sink_->setMusicVolume(musicVolume_);
}

}  // namespace tw
