// Redrawing only what changed gives the same pixels as redrawing everything: the real game from
// the main menu through the picker into a played level of every game and on to what follows it,
// drawn both ways by the headless rasteriser, compared frame by frame.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/core/frame_damage.h"
#include "engine/headless/software_rasterizer.h"
#include "tests/minigames/framework/board_driver.h"
#include "tests/minigames/framework/play_level.h"

// Names the game in a failure, not the bytes of its record.
void PrintTo(const GameScene& game, std::ostream* out) { *out << game.name; }

namespace {

// Small enough for thousands of frames under the sanitizers; the quads keep the scaled-down
// scenes' fractional edges and overlaps.
constexpr int kFrameWidth = 144;
constexpr int kFrameHeight = 192;

struct RedrawCheck {
    tw::FrameDamage damage;
    tw::Framebuffer kept{kFrameWidth, kFrameHeight};
    tw::Framebuffer full{kFrameWidth, kFrameHeight};
    int frames = 0;
    int unchanged = 0;
    int partial = 0;
    int mismatches = 0;
    std::string firstMismatch;

    void look(GameHarness& h) {
        tw::RenderList list;
        h.director().render(list);
        damage.update(list, kFrameWidth, kFrameHeight);
        for (const tw::PixelRect& r : damage.rects()) tw::rasterizeInside(list, kept, r);
        tw::rasterize(list, full);
        ++frames;
        unchanged += damage.kind() == tw::DamageKind::None;
        partial += damage.kind() == tw::DamageKind::Partial;
        if (kept.rgba != full.rgba && mismatches++ == 0) {
            firstMismatch = "at " + std::to_string(h.time()) + " s";
            kept = full;  // one fault is reported once, not on every later frame
        }
    }
};

class PartialRedraw : public ::testing::TestWithParam<GameScene> {};

TEST_P(PartialRedraw, EveryFrameOfAPlayedLevelMatchesAFullRedraw) {
    const GameScene& game = GetParam();
    HarnessOptions options = gameOptions(game.gameIndex, 1);
    options.frameSize = tw::Size{kFrameWidth, kFrameHeight};
    GameHarness h(options);
    ASSERT_TRUE(h.launch());
    RedrawCheck check;
    h.setFrameObserver([&] { check.look(h); });
    h.runSeconds(3.0);  // the splash, then the main menu's own animations
    openFromPicker(h, game.gameIndex);
    h.runSeconds(1.5);
    finishLevel(h);
    h.runSeconds(3.5);  // the praise, the stars and the fade into what comes next
    h.setFrameObserver(nullptr);
    EXPECT_EQ(check.mismatches, 0) << "first " << check.firstMismatch;
    // The check went through frames of every kind, not only full redraws.
    EXPECT_GT(check.partial, 30) << check.frames << " frames";
    EXPECT_GT(check.unchanged, 0) << check.frames << " frames";
}

INSTANTIATE_TEST_SUITE_P(EveryGame, PartialRedraw, ::testing::ValuesIn(kGameScenes),
                         [](const ::testing::TestParamInfo<GameScene>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
