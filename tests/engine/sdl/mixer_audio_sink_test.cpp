// SDL2_mixer's output recorded with SDL's disk audio driver, which writes the mixed samples
// to a file instead of a sound card, so what a listener would hear can be measured.
#include "engine/sdl/mixer_audio_sink.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/file_read.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

constexpr int kRate = 44100;
// 441 Hz has a whole number of periods in any multiple of 10 ms, so a tone of such a length
// loops without a seam of its own; any dip at the seam is the player's.
constexpr double kToneHz = 441.0;

void writeToneWav(const fs::path& path, double seconds, int amplitude) {
    const int frames = static_cast<int>(std::lround(seconds * kRate));
    std::vector<int16_t> samples(static_cast<size_t>(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        const double s = amplitude * std::sin(2.0 * M_PI * kToneHz * i / kRate);
        samples[2 * i] = samples[2 * i + 1] = static_cast<int16_t>(std::lround(s));
    }
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(2);
    u32(kRate);
    u32(kRate * 4);
    u16(4);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    out.write(reinterpret_cast<const char*>(samples.data()), dataBytes);
}

// Left-channel samples the disk driver wrote.
std::vector<int16_t> readLeft(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<int16_t> left;
    int16_t frame[2];
    while (in.read(reinterpret_cast<char*>(frame), sizeof frame)) left.push_back(frame[0]);
    return left;
}

// Peak level of each 10 ms window.
std::vector<int> windowPeaks(const std::vector<int16_t>& s) {
    std::vector<int> peaks;
    for (size_t w = 0; w + 441 <= s.size(); w += 441) {
        int peak = 0;
        for (size_t i = w; i < w + 441; ++i) peak = std::max(peak, std::abs(int{s[i]}));
        peaks.push_back(peak);
    }
    return peaks;
}

class RecordedMixer : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::path(TW_TEST_TMP_DIR) / "tmp" / (std::string("mixer_") + info->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        recording_ = dir_ / "out.raw";
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", recording_.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
        SDL_Quit();
    }
    static void listen(double seconds) {
        std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(seconds * 1000)));
    }
    fs::path dir_;
    fs::path recording_;
};

TEST_F(RecordedMixer, LoopedMp3MusicHasNoGapAtTheSeam) {
    const fs::path wav = dir_ / "tone.wav";
    const fs::path mp3 = dir_ / "tone.mp3";
    writeToneWav(wav, 0.5, 12000);
    const std::string encode = "lame --quiet -b 128 '" + wav.string() + "' '" + mp3.string() + "'";
    if (std::system("command -v lame >/dev/null 2>&1") != 0 || std::system(encode.c_str()) != 0) {
        GTEST_SKIP() << "lame is not installed; cannot make an mp3 to loop";
    }
    {
        MixerAudioSink sink;
        ASSERT_TRUE(sink.isOpen());
        sink.playMusic(mp3.string(), true);
        listen(1.9);  // three seams
    }
    const std::vector<int> peaks = windowPeaks(readLeft(recording_));
    const auto first = std::find_if(peaks.begin(), peaks.end(), [](int p) { return p > 1000; });
    ASSERT_NE(first, peaks.end()) << "the music never sounded";
    const int loud = *std::max_element(peaks.begin(), peaks.end());
    // From the first sound to the end of the recording (minus the last window, which the
    // close may cut) the level must hold: mp3 padding would leave 25 to 50 ms of silence.
    int quietWindows = 0, soundingWindows = 0;
    for (auto it = first; it + 1 < peaks.end(); ++it) {
        ++soundingWindows;
        if (*it < loud * 8 / 10) ++quietWindows;
    }
    EXPECT_GE(soundingWindows, 150) << "looped for less than 1.5 s";
    EXPECT_EQ(quietWindows, 0);
}

TEST_F(RecordedMixer, EffectsFollowTheEffectsVolumeAndSoundTogether) {
    const fs::path tap = dir_ / "tap.wav";
    writeToneWav(tap, 0.2, 8000);
    {
        MixerAudioSink sink;
        ASSERT_TRUE(sink.isOpen());
        sink.setEffectsVolume(0.5f);
        sink.playEffect(tap.string(), false, 1.0f, 0.0f, 1.0f);
        listen(0.45);
        sink.setEffectsVolume(1.0f);
        // Two at once add up: neither cuts the other off.
        sink.playEffect(tap.string(), false, 1.0f, 0.0f, 1.0f);
        sink.playEffect(tap.string(), false, 1.0f, 0.0f, 1.0f);
        listen(0.45);
        sink.setEffectsVolume(0.0f);
        sink.playEffect(tap.string(), false, 1.0f, 0.0f, 1.0f);
        listen(0.3);
    }
    const std::vector<int> peaks = windowPeaks(readLeft(recording_));
    // Split the recording into bursts separated by silence.
    std::vector<int> burstPeaks;
    bool inBurst = false;
    for (int p : peaks) {
        if (p > 300 && !inBurst) burstPeaks.push_back(0);
        inBurst = p > 300;
        if (inBurst) burstPeaks.back() = std::max(burstPeaks.back(), p);
    }
    ASSERT_EQ(burstPeaks.size(), 2u) << "half volume, then two together; muted is silent";
    EXPECT_NEAR(burstPeaks[0], 4000, 250);
    // Two in-phase copies at full volume; they start within one mixer buffer of each other.
    EXPECT_GT(burstPeaks[1], 12000);
}

// The duck lowers an effect already sounding, lets it up again, and never touches the voice.
TEST_F(RecordedMixer, TheDuckLowersEffectsButNotTheVoice) {
    const fs::path chime = dir_ / "chime.wav";
    const fs::path word = dir_ / "word.wav";
    writeToneWav(chime, 1.2, 8000);
    writeToneWav(word, 0.3, 8000);
    {
        MixerAudioSink sink;
        ASSERT_TRUE(sink.isOpen());
        sink.playEffect(chime.string(), false, 1.0f, 0.0f, 1.0f);
        listen(0.35);
        sink.setDuck(0.25f, 0.3f);
        listen(0.35);
        sink.setDuck(1.0f, 1.0f);
        listen(0.9);
        sink.setDuck(0.25f, 0.3f);
        sink.playVoice(word.string());
        listen(0.5);
    }
    const std::vector<int> peaks = windowPeaks(readLeft(recording_));
    int full = 0, ducked = 0;
    std::vector<int> burstPeaks;
    bool inBurst = false;
    for (int p : peaks) {
        if (p > 300 && !inBurst) burstPeaks.push_back(0);
        inBurst = p > 300;
        if (!inBurst) continue;
        burstPeaks.back() = std::max(burstPeaks.back(), p);
        if (burstPeaks.size() == 1 && std::abs(p - 8000) < 300) ++full;
        if (burstPeaks.size() == 1 && std::abs(p - 2000) < 150) ++ducked;
    }
    ASSERT_EQ(burstPeaks.size(), 2u) << "the chime, then the word alone";
    // About 0.35 s ducked and 0.85 s at full level (less a window at each change).
    EXPECT_GE(ducked, 25);
    EXPECT_GE(full, 70);
    EXPECT_NEAR(burstPeaks[1], 8000, 300);
}

// A sound is read as any other file is: a FIFO in its place is not opened and waited on, a
// file over the cap is not read, and each says so; a sound file beside them still plays.
TEST_F(RecordedMixer, OnlyARegularFileUnderTheCapIsHandedToTheMixer) {
    const fs::path fifo = dir_ / "fifo.wav";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path huge = dir_ / "huge.wav";
    std::ofstream(huge.string()).close();
    fs::resize_file(huge, kSoundMaxBytes + 1);
    const fs::path tap = dir_ / "tap.wav";
    writeToneWav(tap, 0.2, 8000);
    std::string said;
    {
        MixerAudioSink sink;
        ASSERT_TRUE(sink.isOpen());
        ::testing::internal::CaptureStderr();
        for (const fs::path& bad : {fifo, huge}) {
            sink.playMusic(bad.string(), true);
            sink.playEffect(bad.string(), false, 1.0f, 0.0f, 1.0f);
            sink.playVoice(bad.string());
        }
        sink.playEffect(tap.string(), false, 1.0f, 0.0f, 1.0f);
        said = ::testing::internal::GetCapturedStderr();
        listen(0.3);
    }
    for (const std::string& line :
         {"cannot play " + fifo.string() + ": not a regular file\n",
          "cannot play " + huge.string() + ": larger than 16777216 bytes\n"}) {
        // Music once; the effect and the voice share one decoded copy, tried once.
        size_t count = 0;
        for (size_t at = said.find(line); at != std::string::npos; at = said.find(line, at + 1)) {
            ++count;
        }
        EXPECT_EQ(count, 2u) << line << said;
    }
    const std::vector<int> peaks = windowPeaks(readLeft(recording_));
    EXPECT_GT(*std::max_element(peaks.begin(), peaks.end()), 6000) << "the tap never sounded";
}

TEST_F(RecordedMixer, ManyDifferentSoundsStayWithinTheBudgetAndWhatSoundsGoesOn) {
    const fs::path hum = dir_ / "hum.wav";
    writeToneWav(hum, 0.5, 6000);
    const fs::path word = dir_ / "word.wav";
    writeToneWav(word, 1.0, 50);
    // Files of their own (hard links of one): the sink decodes and keeps each path apart.
    const size_t wordBytes = 44100 * 4;
    const int words = static_cast<int>(MixerAudioSink::kChunkBudgetBytes / wordBytes) + 30;
    for (int i = 0; i < words; ++i) {
        fs::create_hard_link(word, dir_ / ("word_" + std::to_string(i) + ".wav"));
    }
    size_t mostKept = 0;
    {
        MixerAudioSink sink;
        ASSERT_TRUE(sink.isOpen());
        sink.playEffect(hum.string(), true, 1.0f, 0.0f, 1.0f);
        for (int i = 0; i < words; ++i) {
            sink.playVoice((dir_ / ("word_" + std::to_string(i) + ".wav")).string());
            mostKept = std::max(mostKept, sink.cachedChunkBytes());
        }
        EXPECT_LT(sink.cachedChunkCount(), static_cast<size_t>(words));
        listen(0.6);
    }
    EXPECT_LE(mostKept, MixerAudioSink::kChunkBudgetBytes);
    // The looping hum was never freed under it: it sounds to the end at its own level. The
    // silence the device may still write between the sink's halt and its close is not the end.
    std::vector<int> peaks = windowPeaks(readLeft(recording_));
    while (!peaks.empty() && peaks.back() == 0) peaks.pop_back();
    ASSERT_GT(peaks.size(), 40u);
    for (size_t i = peaks.size() - 30; i + 1 < peaks.size(); ++i) EXPECT_GT(peaks[i], 5000) << i;
}

TEST(MixerAudioSink, WithoutADeviceItStaysSilentAndKeepsGoing) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    {
        MixerAudioSink sink;
        EXPECT_FALSE(sink.isOpen());
        sink.playMusic("/nowhere/music.mp3", true);
        sink.playEffect("/nowhere/tap.mp3", false, 1.0f, 0.0f, 1.0f);
        sink.setMusicVolume(0.3f);
        sink.setEffectsVolume(0.0f);
        sink.setDuck(0.25f, 0.3f);
        sink.playVoice("/nowhere/word.mp3");
        sink.stopVoice();
        sink.stopMusic();
    }
    unsetenv("SDL_AUDIODRIVER");
    SDL_Quit();
}

}  // namespace
}  // namespace tw
