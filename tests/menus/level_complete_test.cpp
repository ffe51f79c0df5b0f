// The level-complete layer over a minigame: clapping, the praise text and the buttons popping
// in on time, the opening lock, and the ways on (picker, continue, Back key).
#include "menus/level_complete.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/button_feel.h"
#include "app/game_state.h"
#include "app/minigame_factory.h"
#include "app/texts.h"
#include "menus/level_scene.h"
#include "tests/support/game_harness.h"
#include "tests/support/test_scenes.h"

namespace {

// Puts a fresh level-complete layer over a running test game. Members are destroyed in reverse
// order, so keep lets go of the layer before the harness in h is torn down; keep must stay
// declared after h.
struct Complete {
    explicit Complete(int game = 3, decltype(HarnessOptions::assetsReady) assetsReady = {}) {
        HarnessOptions o;
        o.ensureAssets = kMenuAssets;
        o.assetsReady = std::move(assetsReady);
        h = std::make_unique<GameHarness>(o);
        EXPECT_TRUE(h->launch());
        registerTestMinigames();
        resetTestMinigameCreations();
        // Fills in gameLayer, which the addChild below needs, so the scene has to be shown first.
        h->show(makeSquashedGameScene(&gameLayer));
        whichLevel = game;
        // Any value but 0 would do: a test can then see that opening the layer resets it.
        levelUp = 5;
        // Taken after the game scene is shown and before the layer is created, so
        // effectsSince(mark) and scenesSince(mark) leave out the set-up but still catch the
        // clapping.
        mark = h->mark();
        keep = LevelComplete::create();
        layer = keep.get();
        gameLayer->addChild(layer, 1000);
    }
    std::unique_ptr<GameHarness> h;
    // Keeps the layer readable after its scene has gone.
    tw::RefPtr<LevelComplete> keep;
    tw::Layer* gameLayer = nullptr;
    LevelComplete* layer = nullptr;
    size_t mark = 0;
};

TEST(LevelComplete, ClapsAtOnceAndPopsTextAndButtonsOnTime) {
    Complete c;
    EXPECT_EQ(c.h->effectsSince(c.mark), std::vector<std::string>{"clapping.mp3"});
    EXPECT_EQ(levelUp, 0);
    struct Step {
        int frame;
        float praise, button0, button1;
    };
    // Frames count from the layer's creation, 60 to a second. Each item stays at scale 0, appears
    // at 3 and settles at 1 six frames later: the text at 0.5 s (frame 30), the first button at
    // 1.6 s (96), the second at 1.9 s (114). The rows just before, such as 29 and 95, catch a pop
    // that comes a frame early.
    const Step steps[] = {
        {29, 0, 0, 0},  {30, 3, 0, 0},  {36, 1, 0, 0},  {95, 1, 0, 0},  {96, 1, 3, 0},
        {102, 1, 1, 0}, {113, 1, 1, 0}, {114, 1, 1, 3}, {120, 1, 1, 1},
    };
    int frame = 0;
    for (const Step& s : steps) {
        // The table holds absolute frames, so just the difference is run: 29, then 1, then 6, then
        // 59 and so on. Rows must stay in rising order.
        c.h->runFrames(s.frame - frame);
        frame = s.frame;
        SCOPED_TRACE(frame);
        EXPECT_FLOAT_EQ(c.layer->praiseLabel->scaleX(), s.praise);
        EXPECT_FLOAT_EQ(c.layer->praiseLabel->scaleY(), s.praise);
        EXPECT_FLOAT_EQ(c.layer->choiceButtons[0]->scaleX(), s.button0);
        EXPECT_FLOAT_EQ(c.layer->choiceButtons[1]->scaleX(), s.button1);
    }
    // The pops themselves are silent: clapping is still the one effect at frame 120.
    EXPECT_EQ(c.h->effectsSince(c.mark).size(), 1u);
}

TEST(LevelComplete, LayoutLiesOverTheGame) {
    Complete c;
    LevelComplete* l = c.layer;
    EXPECT_EQ(l->localZOrder(), 1000);
    EXPECT_EQ(l->backdrop->textureName(), "bg_blank.png");
    EXPECT_EQ(l->backdrop->position(), tw::Vec2(384, 512));
    EXPECT_FLOAT_EQ(l->backdrop->scaleY(), 2.0f);
    EXPECT_EQ(l->popupPanel->textureName(), "level_up_pop.png");
    EXPECT_EQ(l->popupPanel->position(), tw::Vec2(384, 650));
    EXPECT_EQ(l->praiseLabel->position(), tw::Vec2(384, 580));
    EXPECT_EQ(l->praiseLabel->fontFile(), "calibrib.ttf");
    EXPECT_EQ(l->praiseLabel->color(), tw::Color3B(0, 74, 125));
    EXPECT_EQ(l->praiseLabel->localZOrder(), 200);
    EXPECT_EQ(l->choiceButtons[0]->textureName(), "com_btn_00.png");
    EXPECT_EQ(l->choiceButtons[1]->textureName(), "com_btn_01.png");
    // The buttons sit 120 to either side of the panel's centre line, x = 384.
    EXPECT_EQ(l->choiceButtons[0]->position(), tw::Vec2(264, 440));
    EXPECT_EQ(l->choiceButtons[1]->position(), tw::Vec2(504, 440));
    EXPECT_EQ(l->choiceButtons[1]->localZOrder(), 200);
}

TEST(LevelComplete, InputIsOffForTheFirstSecond) {
    Complete c;
    EXPECT_FALSE(c.h->director().eventDispatcher().isEnabled());
    c.h->runFrames(59);
    // Pressed at frame 59, while input is still off. The frame that follows both reaches the full
    // second and gives a wrongly accepted key the time to change the scene, so the empty list
    // shows the key was dropped, not held back.
    c.h->keyBack();
    c.h->runFrames(1);
    EXPECT_TRUE(c.h->scenesSince(c.mark).empty());
    EXPECT_TRUE(c.h->director().eventDispatcher().isEnabled());
    EXPECT_TRUE(c.layer->isKeyboardEnabled());
}

TEST(LevelComplete, ButtonsIgnoreTapsUntilTheyHavePoppedUp) {
    struct Case {
        int button;
        int firstAcceptedFrame;  // 1.7 s and 2.0 s
        std::string next;
    };
    // The accepted frames are those where the pop ends at scale 1. The second button leads to
    // TestGame3 because the fixture plays game 3 by default.
    for (const Case& k : {Case{0, 102, "LevelScene"}, Case{1, 120, "TestGame3"}}) {
        SCOPED_TRACE(k.button);
        Complete c;
        tw::Sprite* button = c.layer->choiceButtons[k.button];
        c.h->runFrames(k.firstAcceptedFrame - 1);
        c.h->tapNode(button);
        // One effect means just the clapping: a tap that was taken would have added the tap sound,
        // as it does one frame later.
        EXPECT_EQ(c.h->effectsSince(c.mark).size(), 1u);
        c.h->runFrames(1);
        c.h->tapNode(button);
        EXPECT_EQ(c.h->effectsSince(c.mark),
                  (std::vector<std::string>{"clapping.mp3", "tap button.mp3"}));
        // A second tap or key in the same moment is not taken: the fade has begun.
        EXPECT_TRUE(c.h->director().isInTransition());
        // The other button and the Back key lead elsewhere or add a sound, so a second choice
        // would show in the scene list or the effect count below.
        c.h->tapNode(c.layer->choiceButtons[1 - k.button]);
        c.h->keyBack();
        c.h->runFrames(1);
        EXPECT_EQ(c.h->scenesSince(c.mark), std::vector<std::string>{k.next});
        EXPECT_TRUE(c.h->director().isInTransition());
        EXPECT_EQ(c.h->effectsSince(c.mark).size(), 2u);
    }
}

TEST(LevelComplete, ContinueRemakesTheGameOfWhichLevel) {
    for (int game : {0, 3, 5, 6}) {
        SCOPED_TRACE(game);
        Complete c(game);
        c.h->runFrames(120);
        // Creating the layer has already reset levelUp, so it is made non-zero again to show that
        // the tap clears it too.
        levelUp = 2;
        c.h->tapNode(c.layer->choiceButtons[1]);
        EXPECT_EQ(levelUp, 0);
        // The game is created within the tap itself, while the scene change shows up a frame
        // later.
        EXPECT_EQ(testMinigameCreations(game), 1);
        c.h->runFrames(1);
        EXPECT_EQ(c.h->scenesSince(c.mark),
                  std::vector<std::string>{"TestGame" + std::to_string(game)});
        c.h->runFrames(60);
        EXPECT_FALSE(c.h->director().isInTransition());
        EXPECT_EQ(c.h->runningLayer()->className(), "TestGame" + std::to_string(game));
    }
}

TEST(LevelComplete, ContinueWaitsForTheNextLevelsPicturesIfTheyAreStillAway) {
    // Both locals are captured by reference and must be declared before the fixture, so that they
    // outlive the harness that calls the lambda.
    bool arrived = false;
    std::vector<std::string> asked;
    Complete c(1, [&](const std::vector<std::string>& need, const std::vector<std::string>&) {
        asked.insert(asked.end(), need.begin(), need.end());
        // An empty list counts as ready, so scenes that need no pictures are not held up while
        // arrived is false.
        return arrived || need.empty();
    });
    setMinigamePictures(1, [] { return MinigamePictures{{"big_7.png"}, {}}; });
    c.h->runFrames(120);
    c.h->tapNode(c.layer->choiceButtons[1]);
    // Far longer than the single frame the change takes when the pictures are there, so no game by
    // now means the button is really waiting.
    c.h->runSeconds(1.5);
    EXPECT_EQ(testMinigameCreations(1), 0);
    EXPECT_TRUE(c.h->scenesSince(c.mark).empty());
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.front(), "big_7.png");
    arrived = true;
    // The tap is not repeated: the waiting choice goes through by itself within six frames of the
    // pictures arriving.
    c.h->runFrames(6);
    EXPECT_EQ(testMinigameCreations(1), 1);
    EXPECT_EQ(c.h->scenesSince(c.mark), std::vector<std::string>{"TestGame1"});
}

TEST(LevelComplete, ContinueWithoutTheGameGoesToThePicker) {
    Complete c(4);
    // Has to follow the fixture, whose constructor registers the factories.
    clearMinigameFactories();
    c.h->runFrames(120);
    c.h->tapNode(c.layer->choiceButtons[1]);
    c.h->runFrames(1);
    EXPECT_EQ(c.h->scenesSince(c.mark), std::vector<std::string>{"LevelScene"});
}

TEST(LevelComplete, PickerButtonOpensThePageOfTheGamePlayed) {
    // Game 2 is on page 1, where the next button is fully opaque; game 5 is on page 2, the last,
    // where it is dimmed.
    for (auto [game, page] : {std::pair<int, int>{2, 1}, {5, 2}}) {
        SCOPED_TRACE(game);
        Complete c(game);
        c.h->runFrames(120);
        c.h->tapNode(c.layer->choiceButtons[0]);
        // One frame for the scene change and sixty for the fade, after which input must be on
        // again.
        c.h->runFrames(61);
        auto* picker = c.h->screen<LevelScene>();
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->nextButton->opacity(), page == 1 ? 255 : kOpacityDisabled);
        EXPECT_EQ(testMinigameCreations(game), 0);
        EXPECT_TRUE(c.h->director().eventDispatcher().isEnabled());
    }
}

TEST(LevelComplete, BackKeyGoesToThePickerAtOnce) {
    Complete c;
    // Frame 60 is the first at which input is on.
    c.h->runFrames(60);
    c.h->keyBack();
    // The layer stops listening during the key press itself, before the scene has changed.
    EXPECT_FALSE(c.layer->isKeyboardEnabled());
    c.h->runFrames(1);
    EXPECT_EQ(c.h->scenesSince(c.mark), std::vector<std::string>{"LevelScene"});
    // Unlike the buttons, the Back key changes scene with no fade and, as the next check shows, no
    // tap sound.
    EXPECT_FALSE(c.h->director().isInTransition());
    EXPECT_EQ(c.h->effectsSince(c.mark).size(), 1u);
}

// Which draw decides which text: the first draw's lowest bit, then (only when it is 1) the
// second's. The frequencies alone would not notice the two bits or the texts being swapped.
TEST(LevelComplete, PraiseTextFollowsTheLowestBitOfEachDraw) {
    struct Case {
        std::vector<uint32_t> draws;
        const char* text;
        float size;
        size_t drawsUsed;
    };
    // The large values tell the lowest bit from the rest: 0xFFFFFFFE is even and acts like 0, and
    // 0x80000000 as second draw also counts as 0. In the one-draw rows the second value is there
    // to be left unused.
    const Case cases[] = {
        {{0u, 1u}, "Well Done...", 70, 1},
        {{0xFFFFFFFEu, 1u}, "Well Done...", 70, 1},
        {{1u, 0u}, "Congratulations", 65, 2},
        {{0xFFFFFFFFu, 0x80000000u}, "Congratulations", 65, 2},
        {{1u, 1u}, "Keep Playing...", 65, 2},
        {{3u, 0xFFFFFFFFu}, "Keep Playing...", 65, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        GameHarness h;
        size_t used = 0;
        // The index wraps round, so a draw too many stays inside the vector and is caught by the
        // count in used.
        tw::engine().random().inject([&] { return k.draws[used++ % k.draws.size()]; });
        auto layer = LevelComplete::create();
        // The injected lambda refers to locals of this loop pass, so it is removed before they go.
        tw::engine().random().inject(nullptr);
        EXPECT_EQ(layer->praiseLabel->string(), k.text);
        EXPECT_FLOAT_EQ(layer->praiseLabel->fontSize(), k.size);
        EXPECT_EQ(used, k.drawsUsed);
    }
}

TEST(LevelComplete, PraiseTextsComeHalfAQuarterAndAQuarterOfTheTime) {
    const int runs = 800;
    std::map<std::string, int> seen;
    for (int seed = 1; seed <= runs; ++seed) {
        HarnessOptions o;
        // A fixed seed for each run makes the tally the same every time, so the test cannot fail
        // by chance.
        o.seed = static_cast<uint64_t>(seed);
        GameHarness h(o);
        auto layer = LevelComplete::create();
        const tw::Label* label = layer->praiseLabel;
        ++seen[label->string()];
        EXPECT_FLOAT_EQ(label->fontSize(),
                        label->string() == text(kPraiseWellDone) ? 70.0f : 65.0f);
    }
    // Checked before the lookups below, since operator[] would add a missing text with count 0. It
    // also rules out a fourth text.
    ASSERT_EQ(seen.size(), 3u);
    // Five standard deviations of a binomial draw of 800 around 1/2 and 1/4.
    EXPECT_NEAR(seen[text(kPraiseWellDone)] / double(runs), 0.50, 0.09);
    // For 1/4 the deviation is sqrt(0.25 * 0.75 / 800), about 0.0153; five of them make 0.077,
    // rounded up to 0.08. For 1/2 the same sum gives 0.088, hence 0.09.
    EXPECT_NEAR(seen[text(kPraiseCongratulations)] / double(runs), 0.25, 0.08);
    EXPECT_NEAR(seen[text(kPraiseKeepPlaying)] / double(runs), 0.25, 0.08);
}

}  // namespace
