/*
 * Overfills a sound recorder and checks that it drops records without losing count of them. Each
 * pass plays one music track, a run of effects with a voice at every tenth index, and one volume
 * change, then compares the sums and the newest entries.
 */
#include "engine/headless/recorders.h"

#include <gtest/gtest.h>

#include <string>

namespace tw {
namespace {

TEST(RecordingAudioSink, KeepsTheMostRecentRecordsAndCountsEveryOne) {
    for (size_t capacity : {size_t{0}, size_t{100}, RecordingAudioSink::kDefaultCapacity}) {
        RecordingAudioSink sink;
        if (capacity != RecordingAudioSink::kDefaultCapacity) sink.setCapacity(capacity);
        const size_t kept = sink.capacity();
        const int effects = static_cast<int>(kept) * 3 + 7;
        sink.playMusic("music.mp3", true);
        for (int i = 0; i < effects; ++i) {
            sink.playEffect("effect_" + std::to_string(i) + ".mp3", false, 1.0f, 0.0f, 1.0f);
            if (i % 10 == 0) sink.playVoice("voice_" + std::to_string(i) + ".mp3");
            ASSERT_LE(sink.records().size(), kept) << capacity;
        }
        sink.setEffectsVolume(0.5f);
        // Voices round up because index 0 already plays one: with 100 kept, 307 effects bring 31
        // voices and a total of 340.
        const size_t total = 1 + effects + (effects + 9) / 10 + 1;
        EXPECT_EQ(sink.recordCount(), total) << capacity;
        EXPECT_EQ(sink.dropped() + sink.records().size(), total) << capacity;
        EXPECT_EQ(sink.count(SoundRecord::Kind::Music), 1) << capacity;
        EXPECT_EQ(sink.count(SoundRecord::Kind::Effect), effects) << capacity;
        EXPECT_EQ(sink.count(SoundRecord::Kind::Voice), (effects + 9) / 10) << capacity;
        EXPECT_EQ(sink.count(SoundRecord::Kind::EffectsVolume), 1) << capacity;
        EXPECT_EQ(sink.count(SoundRecord::Kind::StopMusic), 0) << capacity;
        // A requested capacity of 0 must pass too, so the sink has to keep at least two records.
        ASSERT_GE(sink.records().size(), 2u);
        EXPECT_EQ(sink.records().back().kind, SoundRecord::Kind::EffectsVolume);
        // A voice follows the effect of its index, so this is an effect only when the last index,
        // such as 306, is no multiple of ten.
        const SoundRecord& last = sink.records()[sink.records().size() - 2];
        EXPECT_EQ(last.path, "effect_" + std::to_string(effects - 1) + ".mp3") << capacity;
    }
}

}  // namespace
}  // namespace tw
