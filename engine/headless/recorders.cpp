/*
 * Records sound and address requests instead of carrying them out. Each sound call copies its
 * arguments into a SoundRecord and appends it to records_, leaving unrelated fields at their
 * defaults. Totals and the number of dropped records are kept apart from the list, so they survive
 * when old entries go.
 */
#include "engine/headless/recorders.h"

#include <utility>

namespace tw {

void RecordingAudioSink::playMusic(const std::string& path, bool loop) {
    SoundRecord r;
    r.kind = SoundRecord::Kind::Music;
    r.path = path;
    r.loop = loop;
    add(r);
}

void RecordingAudioSink::stopMusic() {
    SoundRecord r;
    r.kind = SoundRecord::Kind::StopMusic;
    add(r);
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
    add(r);
}

void RecordingAudioSink::playVoice(const std::string& path) {
    SoundRecord r;
    r.kind = SoundRecord::Kind::Voice;
    r.path = path;
    add(r);
}

void RecordingAudioSink::stopVoice() {
    SoundRecord r;
    r.kind = SoundRecord::Kind::StopVoice;
    add(r);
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
    add(r);
}

void RecordingAudioSink::setEffectsVolume(float v) {
    SoundRecord r;
    r.kind = SoundRecord::Kind::EffectsVolume;
    r.volume = v;
    add(r);
}

// Counts before trimming, so count() covers discarded records too. With a capacity of 4096, a full
// list loses its oldest 1024 and holds 3073 after the append, while dropped_ grows by 1024.
// setCapacity allows no less than 4, so the quarter is at least one record.
void RecordingAudioSink::add(SoundRecord r) {
    ++counts_[static_cast<size_t>(r.kind)];
    if (records_.size() >= capacity_) {
        // The oldest quarter goes at once, so the cost of moving the rest is spread thin.
        const size_t drop = capacity_ / 4;
        records_.erase(records_.begin(), records_.begin() + static_cast<std::ptrdiff_t>(drop));
        dropped_ += drop;
    }
    records_.push_back(std::move(r));
}

int RecordingAudioSink::count(SoundRecord::Kind kind) const {
    return counts_[static_cast<size_t>(kind)];
}

bool UrlRecorder::open(const std::string& url) {
    opened_.push_back(url);
    // The caller is told the address opened, so the app carries on as if a browser had appeared.
    return true;
}

}  // namespace tw
