// What the headless backend puts where a device would make sound or open a browser: recorders
// that keep the requests in order, so tests and the driver can see what a person would have
// heard or seen leave the app. (The engine's event log already has a line for each; these keep
// the full detail a sink receives, such as the resolved path and the loop flag.) Like the event
// log, the sound recorder keeps only the most recent records, so hours of scripted play do not
// hold every tap's sound.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/audio.h"
#include "engine/core/platform.h"

namespace tw {

struct SoundRecord {
    enum class Kind {
        Music,
        StopMusic,
        Effect,
        MusicVolume,
        EffectsVolume,
        Voice,
        StopVoice,
        Duck
    };
    Kind kind = Kind::Effect;
    std::string path;  // full path for Music and Effect
    bool loop = false;
    float pitch = 1.0f, pan = 0.0f, gain = 1.0f;
    float volume = 0.0f;                         // for the volume kinds
    float duckEffects = 1.0f, duckMusic = 1.0f;  // for Duck
};

class RecordingAudioSink : public AudioSink {
public:
    void playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;
    void playEffect(const std::string& path, bool loop, float pitch, float pan,
                    float gain) override;
    void setMusicVolume(float v) override;
    void setEffectsVolume(float v) override;
    void playVoice(const std::string& path) override;
    void stopVoice() override;
    void setDuck(float effects, float music) override;
    // The records kept: the most recent ones, at most capacity() of them. Record i since the
    // start is records()[i - dropped()] when i >= dropped().
    const std::vector<SoundRecord>& records() const { return records_; }
    size_t recordCount() const { return dropped_ + records_.size(); }
    size_t dropped() const { return dropped_; }
    size_t capacity() const { return capacity_; }
    void setCapacity(size_t records) { capacity_ = records < 4 ? 4 : records; }
    static constexpr size_t kDefaultCapacity = 4096;
    // Records of this kind since the start, kept or not.
    int count(SoundRecord::Kind kind) const;

private:
    void add(SoundRecord r);
    std::vector<SoundRecord> records_;
    size_t dropped_ = 0;
    size_t capacity_ = kDefaultCapacity;
    static constexpr size_t kKinds = static_cast<size_t>(SoundRecord::Kind::StopVoice) + 1;
    std::array<int, kKinds> counts_{};
};

// Keeps every address handed to the platform, in order.
class UrlRecorder : public UrlOpener {
public:
    bool open(const std::string& url) override;
    const std::vector<std::string>& opened() const { return opened_; }

private:
    std::vector<std::string> opened_;
};

}  // namespace tw
