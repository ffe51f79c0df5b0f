/*
 * Checks AudioEngine from both ends: what it writes to the event log and what it asks of its
 * AudioSink. A recording sink turns backend calls into strings in a vector the test owns, so
 * content and order can be compared at once. The checks cover music, effects, spoken clips with
 * the duck around them, missing files and volume limits. Time enters only through tick(), so the
 * duck is tested without waiting.
 */
#include <gtest/gtest.h>

#include "engine/core/audio.h"
#include "engine/core/image.h"
#include "engine/core/log.h"
#include "tests/engine/core/media_test_support.h"

namespace tw {
namespace {

// Remembers what reached the backend, to tell "logged" from "actually played".
class RecordingSink : public AudioSink {
public:
    // The engine owns the sink, so the sink writes to a vector held outside it, which the test can
    // still read and which must outlive the engine.
    explicit RecordingSink(std::vector<std::string>& calls) : calls_(calls) {}
    void playMusic(const std::string& path, bool loop) override {
        calls_.push_back("music " + path + (loop ? " loop" : " once"));
    }
    void stopMusic() override { calls_.push_back("stop music"); }
    void playEffect(const std::string& path, bool loop, float pitch, float pan,
                    float gain) override {
        char params[64];
        // Loop, pitch, pan and gain, in that order: a plain play at the defaults ends in 0 1.00
        // 0.00 1.00.
        std::snprintf(params, sizeof params, " %d %.2f %.2f %.2f", loop ? 1 : 0, pitch, pan, gain);
        calls_.push_back("effect " + path + params);
    }
    void setMusicVolume(float v) override { calls_.push_back("music volume " + std::to_string(v)); }
    void setEffectsVolume(float v) override {
        calls_.push_back("effects volume " + std::to_string(v));
    }
    void setDuck(float effects, float music) override {
        char params[48];
        std::snprintf(params, sizeof params, "duck %.2f %.2f", effects, music);
        calls_.push_back(params);
    }

private:
    std::vector<std::string>& calls_;
};

class AudioTest : public ::testing::Test {
protected:
    // Placeholder text is enough for the sound files, as the recording sink never decodes them;
    // they only have to exist.
    AudioTest()
        : dir_(testing::makeScratchFolder("audio")),
          assets_(dir_, &log_),
          audio_(std::make_unique<RecordingSink>(calls_), assets_, log_) {
        testing::writeFile(dir_ + "/tap button.mp3", "ID3 not really");
        testing::writeFile(dir_ + "/bg_sound_bird.mp3", "ID3 not really");
    }
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        for (const LogRecord& r : log_.records()) out.push_back(r.kind + " " + r.detail);
        return out;
    }
    // Members are built in this order and destroyed in reverse. audio_ uses the log, the assets
    // and, through its sink, calls_, so it has to stay last.
    std::string dir_;
    EventLog log_;
    TextureCache assets_;
    std::vector<std::string> calls_;
    AudioEngine audio_;
};

TEST_F(AudioTest, PlaysAreLoggedByNameAndReachTheSinkByFullPath) {
    audio_.playBackgroundMusic("bg_sound_bird.mp3", true);
    audio_.playEffect("tap button.mp3");
    audio_.playEffect("tap button.mp3", true, 1.5f, -0.5f, 0.25f);
    audio_.stopBackgroundMusic();
    // The log holds less than the sink is told: pitch and pan are left out, the music line does
    // not mention its loop, and stopping the music adds no line.
    EXPECT_EQ(lines(), (std::vector<std::string>{"music bg_sound_bird.mp3", "effect tap button.mp3",
                                                 "effect tap button.mp3 gain 0.25 loop"}));
    EXPECT_EQ(calls_, (std::vector<std::string>{
                          "music " + dir_ + "/bg_sound_bird.mp3 loop",
                          "effect " + dir_ + "/tap button.mp3 0 1.00 0.00 1.00",
                          "effect " + dir_ + "/tap button.mp3 1 1.50 -0.50 0.25",
                          "stop music",
                      }));
    EXPECT_EQ(audio_.currentMusic(), "");
}

// A sink that knows only effects plays a spoken clip as one; a sink with a voice channel is told
// to stop the clip still speaking before each new one, and a missing clip still silences it.
TEST_F(AudioTest, SpokenClipsAreEffectLinesAndEachStopsThePrevious) {
    testing::writeFile(dir_ + "/voice_a.mp3", "ID3 not really");
    audio_.playVoice("voice_a.mp3");
    // The duck comes before the clip, so other sound is already lowered when the voice starts.
    EXPECT_EQ(calls_, (std::vector<std::string>{
                          "duck 0.06 0.50", "effect " + dir_ + "/voice_a.mp3 0 1.00 0.00 1.00"}));

    class VoiceSink : public RecordingSink {
    public:
        explicit VoiceSink(std::vector<std::string>& calls) : RecordingSink(calls), mine_(calls) {}
        void playVoice(const std::string& path) override { mine_.push_back("voice " + path); }
        void stopVoice() override { mine_.push_back("stop voice"); }

    private:
        // The base class keeps its reference private, so this is a second one to the same vector;
        // voice and duck calls then land in one list in their true order.
        std::vector<std::string>& mine_;
    };
    std::vector<std::string> calls;
    EventLog log;
    AudioEngine audio(std::make_unique<VoiceSink>(calls), assets_, log);
    audio.playVoice("voice_a.mp3");
    audio.playVoice("voice_missing.mp3");
    audio.stopVoice();
    // The missing clip ends the duck: nothing is said under it.
    EXPECT_EQ(calls, (std::vector<std::string>{"stop voice", "duck 0.06 0.50",
                                               "voice " + dir_ + "/voice_a.mp3", "stop voice",
                                               "duck 1.00 1.00", "stop voice"}));
    ASSERT_EQ(log.recordsOf("effect").size(), 1u);
    EXPECT_EQ(log.recordsOf("effect")[0].detail, "voice_a.mp3");
    EXPECT_EQ(log.warningCount(Warning::MissingSound), 1);
}

// The duck lasts the clip's length and the hold after it, on the frame clock; clips of one
// phrase share it, and stopping the voice ends it at once.
TEST_F(AudioTest, EverythingButTheVoiceIsDuckedWhileAClipSounds) {
    testing::writeFile(dir_ + "/voice_a.mp3", "ID3 not really");
    // A clip of 0.5 s started at 1.0 s, plus the hold. The duck is still on one frame (1/60 s)
    // before this moment and off exactly at it.
    const double end = 1.0 + 0.5 + AudioEngine::kDuckHold;
    struct Step {
        double at;
        const char* action;  // "say" (0.5 s), "say0" (length unknown), "stop" or "tick"
        bool ducked;
        std::vector<std::string> calls;
    };
    // The fixed times rely on the constants: the hold must exceed 0.1 s, or the duck from 3.0
    // would be over by 3.6, and must end the next one (4.1 s plus the hold) before 5.0. The
    // unknown length and the hold together must fit between 5.0 and 7.0.
    const std::vector<Step> steps = {
        {1.0, "say", true, {"duck 0.06 0.50", "effect " + dir_ + "/voice_a.mp3 0 1.00 0.00 1.00"}},
        {end - 1.0 / 60, "tick", true, {}},
        {end, "tick", false, {"duck 1.00 1.00"}},
        {3.0, "say", true, {"duck 0.06 0.50", "effect " + dir_ + "/voice_a.mp3 0 1.00 0.00 1.00"}},
        // The next word before the hold is over: the same duck goes on, timed from this clip.
        {3.6, "say", true, {"effect " + dir_ + "/voice_a.mp3 0 1.00 0.00 1.00"}},
        {3.6 + 0.5 + AudioEngine::kDuckHold - 1.0 / 60, "tick", true, {}},
        {3.6 + 0.5 + AudioEngine::kDuckHold, "tick", false, {"duck 1.00 1.00"}},
        {5.0, "say0", true, {"duck 0.06 0.50", "effect " + dir_ + "/voice_a.mp3 0 1.00 0.00 1.00"}},
        {5.0 + AudioEngine::kUnknownVoiceSeconds, "tick", true, {}},
        {5.0 + AudioEngine::kUnknownVoiceSeconds + AudioEngine::kDuckHold,
         "tick",
         false,
         {"duck 1.00 1.00"}},
        {7.0, "say", true, {"duck 0.06 0.50", "effect " + dir_ + "/voice_a.mp3 0 1.00 0.00 1.00"}},
        {7.2, "stop", false, {"duck 1.00 1.00"}},
        {9.0, "tick", false, {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(step.at) + " " + step.action);
        calls_.clear();
        // playVoice() takes no time, so the clock is set first and the clip is timed from this
        // tick. calls_ is cleared before it because the tick itself may end the duck.
        audio_.tick(step.at);
        const std::string action = step.action;
        if (action == "say") audio_.playVoice("voice_a.mp3", 0.5);
        if (action == "say0") audio_.playVoice("voice_a.mp3");
        if (action == "stop") audio_.stopVoice();
        EXPECT_EQ(audio_.ducked(), step.ducked);
        EXPECT_EQ(calls_, step.calls);
    }
    std::vector<std::string> ducks;
    for (const LogRecord& r : log_.recordsOf("duck")) ducks.push_back(r.detail);
    // Five clips give four pairs, since the one at 3.6 joins a duck already running. Unlike
    // calls_, the log is not cleared between steps.
    EXPECT_EQ(ducks,
              (std::vector<std::string>{
                  "start effects 0.06 music 0.50", "end", "start effects 0.06 music 0.50", "end",
                  "start effects 0.06 music 0.50", "end", "start effects 0.06 music 0.50", "end"}));
}

TEST_F(AudioTest, AMissingSoundWarnsOncePlaysNothingAndLeavesNoEffectRecord) {
    audio_.playEffect("done.mp3");
    audio_.playEffect("done.mp3");
    audio_.playBackgroundMusic("missing_music.mp3", true);
    EXPECT_TRUE(calls_.empty());
    EXPECT_TRUE(log_.recordsOf("effect").empty());
    EXPECT_TRUE(log_.recordsOf("music").empty());
    // The second play of done.mp3 adds no warning, and the missing music file adds its own.
    EXPECT_EQ(log_.warningCount(Warning::MissingSound), 2);  // one per file
    EXPECT_EQ(log_.recordsOf("warn").size(), 2u);
    EXPECT_EQ(audio_.currentMusic(), "");
}

TEST_F(AudioTest, VolumesAreLoggedWithOneDecimalAndKeptWithinZeroToOne) {
    struct Case {
        bool music;
        float set;
        float kept;
        const char* line;
    };
    // Values beyond the range go to the nearer end, 7 to 1 and -2 to 0. NaN compares false with
    // everything, so a plain clamp could let it through; it has to become 0.
    const Case cases[] = {
        {false, 1.0f, 1.0f, "volume effects 1.0"}, {false, 0.0f, 0.0f, "volume effects 0.0"},
        {true, 0.3f, 0.3f, "volume music 0.3"},    {true, 0.0f, 0.0f, "volume music 0.0"},
        {true, 7.0f, 1.0f, "volume music 1.0"},    {false, -2.0f, 0.0f, "volume effects 0.0"},
        {false, NAN, 0.0f, "volume effects 0.0"},
    };
    for (const Case& c : cases) {
        log_.clear();
        calls_.clear();
        if (c.music) {
            audio_.setBackgroundMusicVolume(c.set);
            EXPECT_FLOAT_EQ(audio_.backgroundMusicVolume(), c.kept);
        } else {
            audio_.setEffectsVolume(c.set);
            EXPECT_FLOAT_EQ(audio_.effectsVolume(), c.kept);
        }
        EXPECT_EQ(lines(), std::vector<std::string>{c.line});
        // Stops the test here if nothing was recorded, before calls_[0] is read.
        ASSERT_EQ(calls_.size(), 1u);
        // The sink formats with std::to_string too, so the kept value must match to six decimals,
        // while the log line shows one.
        EXPECT_EQ(calls_[0], std::string(c.music ? "music volume " : "effects volume ") +
                                 std::to_string(c.kept));
    }
}

}  // namespace
}  // namespace tw
