// Audio engine: looping background music and fire-and-forget effects, with one volume for each.
// Muting is done through the volumes. A file missing from the assets logs one warning and plays
// nothing. Every play and volume change goes to the event log ("effect tap button.mp3",
// "music bg_sound_bird.mp3", "volume effects 1.0"; a play at a gain other than 1 or looping
// says so: "effect x.mp3 gain 0.50 loop").
//
// While a spoken clip sounds, everything else is ducked under it: the effects (praises, taps,
// the line board's chime) and the music are multiplied by kDuckEffects and kDuckMusic on top of
// their volumes, so a word said on the frame a chime starts still stands clear of it. The duck
// starts with the clip and ends kDuckHold after its length (or when the voice is stopped), so
// the words of a phrase share one duck. Logged as "duck start effects 0.06 music 0.50" and
// "duck end"; every sink applies the factors to what is already sounding and to what starts
// under them, and never to the voice itself.
#pragma once

#include <memory>
#include <string>

namespace tw {

class EventLog;
class TextureCache;

// What a backend implements to make sound (SDL2_mixer, Web Audio, or a recorder).
class AudioSink {
public:
    virtual ~AudioSink() = default;
    virtual void playMusic(const std::string& path, bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual void playEffect(const std::string& path, bool loop, float pitch, float pan,
                            float gain) = 0;
    virtual void setMusicVolume(float v) = 0;
    virtual void setEffectsVolume(float v) = 0;
    // A spoken clip: like an effect at the effects volume, but one at a time, so a new one
    // cuts off the one still speaking. Sinks without a voice channel play it as an effect.
    virtual void playVoice(const std::string& path) { playEffect(path, false, 1.0f, 0.0f, 1.0f); }
    virtual void stopVoice() {}
    // Factors on the effects (not the voice) and on the music, on top of their volumes, while a
    // voice clip sounds; (1, 1) ends the duck.
    virtual void setDuck(float effects, float music) = 0;
};

// A sink that plays nothing (tests that need no record).
class SilentAudioSink : public AudioSink {
public:
    void playMusic(const std::string&, bool) override {}
    void stopMusic() override {}
    void playEffect(const std::string&, bool, float, float, float) override {}
    void setMusicVolume(float) override {}
    void setEffectsVolume(float) override {}
    void setDuck(float, float) override {}
};

class AudioEngine {
public:
    AudioEngine(std::unique_ptr<AudioSink> sink, const TextureCache& assets, EventLog& log);
    void playBackgroundMusic(const std::string& fileName, bool loop);
    void stopBackgroundMusic();
    void playEffect(const std::string& fileName, bool loop = false, float pitch = 1.0f,
                    float pan = 0.0f, float gain = 1.0f);
    void setEffectsVolume(float v);
    void setBackgroundMusicVolume(float v);
    // Spoken clips: one at a time; playing one stops the previous. Logged as effects. `seconds`
    // is the clip's length, which the duck lasts (kUnknownVoiceSeconds when 0 or unknown).
    void playVoice(const std::string& fileName, double seconds = 0.0);
    void stopVoice();
    // Called at the start of every frame with its time: ends a duck whose clip is over.
    void tick(double now);
    bool ducked() const { return duckEnd_ >= 0.0; }
    // When the duck ends on the clock (-1 while nothing is ducked).
    double duckEndsAt() const { return duckEnd_; }

    static constexpr float kDuckEffects = 0.06f;
    static constexpr float kDuckMusic = 0.5f;
    static constexpr double kDuckHold = 0.15;
    static constexpr double kUnknownVoiceSeconds = 1.0;
    float effectsVolume() const { return effectsVolume_; }
    float backgroundMusicVolume() const { return musicVolume_; }
    const std::string& currentMusic() const { return music_; }
    AudioSink& sink() { return *sink_; }

private:
    std::unique_ptr<AudioSink> sink_;
    const TextureCache& assets_;
    EventLog& log_;
    float effectsVolume_ = 1.0f;
    float musicVolume_ = 1.0f;
    std::string music_;
    // When the duck ends on the clock, or -1 while nothing is ducked.
    double duckEnd_ = -1.0;
    double now_ = 0.0;
    void endDuck();
};

}  // namespace tw
