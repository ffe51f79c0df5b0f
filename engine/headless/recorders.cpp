#include "engine/headless/recorders.h"

#include <algorithm>

namespace tw {

void RecordingAudioSink::playMusic(const std::string& path, bool loop) {
    SoundRecord r;
    r.kind = SoundRecord::Kind::Music;
    r.path = path;
    r.loop = loop;
    records_.push_back(r);
}

void RecordingAudioSink::stopMusic() {
    SoundRecord r;
    r.kind = SoundRecord::Kind::StopMusic;
    records_.push_back(r);
}

void RecordingAudioSink::playEffect(const std::string& path, bool loop, float pitch, float pan,
                                    float gain) {
    SoundRecord r;
    r.kind = SoundRecord::Kind::Effect;
    r.path = path;
    r.loop = loop;
    r.pitch = pitch;
    r.pan = pan;
    r.gain = gain;
    records_.push_back(r);
}

void RecordingAudioSink::playVoice(const std::string& path) {
    SoundRecord r;
    r.kind = SoundRecord::Kind::Voice;
    r.path = path;
    records_.push_back(r);
}

void RecordingAudioSink::stopVoice() {
    SoundRecord r;
    r.kind = SoundRecord::Kind::StopVoice;
    records_.push_back(r);
}

void RecordingAudioSink::setDuck(float effects, float music) {
    SoundRecord r;
    r.kind = SoundRecord::Kind::Duck;
    r.duckEffects = effects;
    r.duckMusic = music;
    records_.push_back(r);
}

void RecordingAudioSink::setMusicVolume(float v) {
    SoundRecord r;
    r.kind = SoundRecord::Kind::MusicVolume;
    r.volume = v;
    records_.push_back(r);
}

void RecordingAudioSink::setEffectsVolume(float v) {
    SoundRecord r;
    r.kind = SoundRecord::Kind::EffectsVolume;
    r.volume = v;
    records_.push_back(r);
}

int RecordingAudioSink::count(SoundRecord::Kind kind) const {
    return static_cast<int>(std::count_if(records_.begin(), records_.end(),
                                          [kind](const SoundRecord& r) { return r.kind == kind; }));
}

bool UrlRecorder::open(const std::string& url) {
    opened_.push_back(url);
    return true;
}

}  // namespace tw
