// The game picker: the page shown by whichLevel, sliding pages, the icon taps that lead to a
// minigame 1.0 s later, and the ways back to the main menu.
#include "menus/level_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/button_feel.h"
#include "app/game_state.h"
#include "app/minigame_factory.h"
#include "menus/main_screen.h"
#include "tests/support/game_harness.h"
#include "tests/support/test_scenes.h"

namespace {

constexpr int kSlideFrames = 60;       // 1.0 s
constexpr int kPageBusyFrames = 66;    // 1.1 s
constexpr int kIconToGameFrames = 60;  // 1.0 s

const tw::Vec2 kGrid[4] = {{200, 780}, {568, 780}, {200, 400}, {568, 400}};

tw::Vec2 gridOf(int icon) { return kGrid[icon < 4 ? icon : icon - 4]; }

struct Picker {
    explicit Picker(int lastGame = 0) {
        HarnessOptions o;
        o.ensureAssets = kMenuAssets;
        h = std::make_unique<GameHarness>(o);
        EXPECT_TRUE(h->launch());
        registerTestMinigames();
        resetTestMinigameCreations();
        whichLevel = lastGame;
        levelUp = 4;
        h->show(LevelScene::createScene());
        picker = h->screen<LevelScene>();
        EXPECT_NE(picker, nullptr);
    }
    // Expects the icons of `page` (1 or 2) in the grid and the others a screen width aside.
    void expectPage(int page) const {
        for (int i = 0; i < kGameCount; ++i) {
            const bool onFirst = i < 4;
            const float offset = (onFirst == (page == 1)) ? 0 : (onFirst ? -768 : 768);
            EXPECT_EQ(picker->gameIcons[i]->position(), gridOf(i) + tw::Vec2(offset, 0)) << i;
        }
        EXPECT_EQ(picker->prevButton->opacity(), page == 1 ? kOpacityDisabled : 255);
        EXPECT_EQ(picker->nextButton->opacity(), page == 1 ? 255 : kOpacityDisabled);
        EXPECT_EQ(picker->pageMarker->position(), picker->pageDots[page - 1]->position());
    }
    std::unique_ptr<GameHarness> h;
    LevelScene* picker = nullptr;
};

TEST(Picker, OpensOnThePageOfTheLastGame) {
    const std::pair<int, int> cases[] = {{0, 1}, {1, 1}, {2, 1},  {3, 1}, {4, 2},
                                         {5, 2}, {6, 2}, {-1, 1}, {42, 2}};
    for (auto [last, page] : cases) {
        SCOPED_TRACE(last);
        Picker p(last);
        p.expectPage(page);
        EXPECT_EQ(levelUp, 0);
        EXPECT_TRUE(p.h->director().eventDispatcher().isEnabled());
        EXPECT_TRUE(p.picker->isKeyboardEnabled());
    }
}

TEST(Picker, LayoutIsSquashedAroundTheCentre) {
    Picker p;
    LevelScene* s = p.picker;
    EXPECT_FLOAT_EQ(s->scaleY(), 0.76f);
    EXPECT_FLOAT_EQ(s->bgSprite->scaleY(), 1.35f);
    EXPECT_EQ(s->titleSprite->position(), tw::Vec2(384, 1070));
    EXPECT_EQ(s->backButton->position(), tw::Vec2(50, 1070));
    EXPECT_EQ(s->nextButton->position(), tw::Vec2(703, 130));
    EXPECT_EQ(s->prevButton->position(), tw::Vec2(65, 130));
    EXPECT_EQ(s->pageDots[0]->position(), tw::Vec2(359, 150));
    EXPECT_EQ(s->pageDots[1]->position(), tw::Vec2(409, 150));
    EXPECT_EQ(s->backButton->localZOrder(), 5);
    EXPECT_EQ(s->nextButton->localZOrder(), 50);
    EXPECT_EQ(s->pageMarker->localZOrder(), 50);
    EXPECT_EQ(s->pickerParticles->localZOrder(), 1000);
    EXPECT_FALSE(s->pickerParticles->isActive());
    for (int i = 0; i < kGameCount; ++i) {
        EXPECT_EQ(s->gameIcons[i]->textureName(), "lel_" + std::to_string(i + 1) + ".png");
    }
    // The heading at design y 1070 shows at about 936 on the screen.
    EXPECT_NEAR(s->convertToWorldSpace(s->titleSprite->position()).y, 512 + 558 * 0.76f, 1e-3);
}

TEST(Picker, PageButtonsSlideTheIconsAndSwapWhichIsDimmed) {
    Picker p;
    const size_t mark = p.h->mark();
    // The dimmed button does nothing.
    p.h->tapNode(p.picker->prevButton);
    EXPECT_TRUE(p.h->effectsSince(mark).empty());
    EXPECT_EQ(p.picker->prevButton->numberOfRunningActions(), 0);
    p.h->runFrames(1);
    p.expectPage(1);

    p.h->tapNode(p.picker->nextButton);
    EXPECT_EQ(p.h->effectsSince(mark), std::vector<std::string>{"tap button.mp3"});
    EXPECT_EQ(p.picker->prevButton->opacity(), 255);
    EXPECT_EQ(p.picker->nextButton->opacity(), kOpacityDisabled);
    p.h->runFrames(30);
    EXPECT_EQ(p.picker->pageMarker->position(), p.picker->pageDots[1]->position());
    // An icon sliding by ignores taps.
    p.h->tapNode(p.picker->gameIcons[4]);
    EXPECT_EQ(whichLevel, 0);
    p.h->runFrames(kSlideFrames - 31);
    EXPECT_NE(p.picker->gameIcons[4]->position(), gridOf(4));
    p.h->runFrames(1);
    p.expectPage(2);

    // The pressed button stays busy for 1.1 s, beyond the slide, and is dimmed besides.
    p.h->runFrames(kPageBusyFrames - kSlideFrames - 1);
    EXPECT_GT(p.picker->nextButton->numberOfRunningActions(), 0);
    p.h->runFrames(1);
    EXPECT_EQ(p.picker->nextButton->numberOfRunningActions(), 0);
    p.h->tapNode(p.picker->nextButton);
    EXPECT_EQ(p.h->effectsSince(mark).size(), 1u);
    p.h->tapNode(p.picker->prevButton);
    EXPECT_EQ(p.h->effectsSince(mark).size(), 2u);
    EXPECT_EQ(p.picker->prevButton->opacity(), kOpacityDisabled);
    p.h->runFrames(kSlideFrames);
    p.expectPage(1);
}

// The previous-page button is on again as soon as the next-page slide starts; pressed while
// the icons still slide, the two slides add up and every icon comes home to its page-1 place,
// whatever the gap (two fingers on both buttons in one frame included).
TEST(Picker, APageSlideReversedMidWayEndsOnTheFirstPage) {
    for (const int gapFrames : {0, 3, 18, 36, 57}) {
        SCOPED_TRACE(gapFrames);
        Picker p;
        p.h->tapNode(p.picker->nextButton, 0);
        p.h->runFrames(gapFrames);
        p.h->tapNode(p.picker->prevButton, 1);
        p.h->runFrames(2 * kSlideFrames);
        for (int i = 0; i < kGameCount; ++i) {
            const tw::Vec2 want = gridOf(i) + tw::Vec2(i < 4 ? 0 : 768, 0);
            EXPECT_NEAR(p.picker->gameIcons[i]->position().x, want.x, 1e-3) << i;
            EXPECT_NEAR(p.picker->gameIcons[i]->position().y, want.y, 1e-3) << i;
        }
        EXPECT_EQ(p.picker->pageMarker->position(), p.picker->pageDots[0]->position());
        EXPECT_EQ(p.picker->prevButton->opacity(), kOpacityDisabled);
        // The icons shown take taps again.
        p.h->tapNode(p.picker->gameIcons[2]);
        EXPECT_EQ(whichLevel, 2);
    }
}

// A touch the system takes away (the mouse left the page) after a page button took it leaves
// the slide to finish and the next tap working.
TEST(Picker, ACancelledTouchLeavesTheNextTapWorking) {
    Picker p;
    const tw::Vec2 next = p.picker->nextButton->position();
    p.h->down(p.picker, next);
    p.h->runFrames(1);
    p.h->cancel(p.picker, next);
    p.h->runFrames(kPageBusyFrames);
    p.expectPage(2);
    p.h->tapNode(p.picker->prevButton);
    p.h->runFrames(kSlideFrames);
    p.expectPage(1);
}

// A host that fetches pictures while the game runs: what the game asked for, and which files
// are in.
struct PageHost {
    std::set<std::string> arrived;
    std::vector<std::string> needAsked;
    std::vector<std::vector<std::string>> soonAsked;
    bool ready(const std::vector<std::string>& need, const std::vector<std::string>& soon) {
        needAsked.insert(needAsked.end(), need.begin(), need.end());
        if (!soon.empty()) soonAsked.push_back(soon);
        for (const std::string& n : need) {
            if (arrived.count(n) == 0) return false;
        }
        return true;
    }
};

struct FetchingPicker {
    explicit FetchingPicker(int lastGame = 0) {
        HarnessOptions o;
        o.ensureAssets = kMenuAssets;
        o.assetsReady = [this](const auto& need, const auto& soon) {
            return host.ready(need, soon);
        };
        h = std::make_unique<GameHarness>(o);
        EXPECT_TRUE(h->launch());
        registerTestMinigames();
        resetTestMinigameCreations();
        setMinigamePictures(0, [] {
            return MinigamePictures{{"small_0.png", "small_1.png"}, {"small_5.png"}};
        });
        setMinigamePictures(1, [] { return MinigamePictures{{"big_0.png"}, {"big_1.png"}}; });
        whichLevel = lastGame;
        h->show(LevelScene::createScene());
        picker = h->screen<LevelScene>();
        keep = picker;
    }
    // The icon's breathing: its scale away from the layout's, somewhere in the last 0.8 s.
    bool breathes(int game) {
        float widest = 0;
        for (int f = 0; f < 48; ++f) {
            h->runFrames(1);
            widest = std::max(widest, picker->gameIcons[game]->scaleX());
        }
        return widest > 1.05f;
    }
    PageHost host;
    std::unique_ptr<GameHarness> h;
    LevelScene* picker = nullptr;
    // Keeps the picker readable after the screen has moved on (released before the engine).
    tw::RefPtr<LevelScene> keep;
};

TEST(Picker, AsksForEveryGamesFirstPicturesAsItOpens) {
    FetchingPicker p;
    ASSERT_FALSE(p.host.soonAsked.empty());
    const std::vector<std::string> first = p.host.soonAsked.front();
    // What a game needs comes before what it will need after.
    EXPECT_EQ(first, (std::vector<std::string>{"small_0.png", "small_1.png", "small_5.png"}));
    EXPECT_EQ(p.host.soonAsked[1], (std::vector<std::string>{"big_0.png", "big_1.png"}));
    EXPECT_TRUE(p.host.needAsked.empty());
}

TEST(Picker, ATappedGameWhosePicturesAreAwayOpensTheMomentTheyArrive) {
    FetchingPicker p;
    const size_t mark = p.h->mark();
    const double tapTime = p.h->time();
    p.h->tapNode(p.picker->gameIcons[0]);
    p.h->runFrames(kIconToGameFrames);
    // Still the picker, the tap shown as heard, touches back on for Back or another game.
    EXPECT_EQ(p.h->screen<LevelScene>(), p.picker);
    EXPECT_EQ(testMinigameCreations(0), 0);
    EXPECT_TRUE(p.h->director().eventDispatcher().isEnabled());
    EXPECT_EQ(p.h->detailsSince(mark, "picker"),
              std::vector<std::string>{"waits for the pictures of game 0"});
    EXPECT_TRUE(p.breathes(0));
    EXPECT_TRUE(p.breathes(0));
    p.host.arrived = {"small_0.png"};
    p.h->runSeconds(1.0);
    EXPECT_EQ(testMinigameCreations(0), 0) << "opened with a picture missing";
    p.host.arrived.insert("small_1.png");
    p.h->runFrames(6);  // the next look, at most 0.1 s on
    EXPECT_EQ(testMinigameCreations(0), 1);
    EXPECT_EQ(p.h->scenesSince(mark), std::vector<std::string>{"TestGame0"});
    EXPECT_GT(*p.h->sceneTime("TestGame0"), tapTime + 3.0);
    EXPECT_FALSE(p.h->director().eventDispatcher().isEnabled()) << "touches on during the fade";
    // The breathing stopped with the wait: the icon fades out at its own size.
    EXPECT_FLOAT_EQ(p.picker->gameIcons[0]->scaleX(), 1.0f);
    EXPECT_EQ(p.h->detailsSince(mark, "picker").size(), 1u);
}

TEST(Picker, WhileWaitingBackLeavesAndAnotherGameTakesOver) {
    struct Case {
        const char* what;
        std::function<void(FetchingPicker&)> act;
        std::vector<std::string> scenes;  // what follows once every picture is in
    };
    const Case cases[] = {
        {"the back button",
         [](FetchingPicker& p) { p.h->tapNode(p.picker->backButton); },
         {"MainScreen"}},
        {"the Back key", [](FetchingPicker& p) { p.h->keyBack(); }, {"MainScreen"}},
        {"another game",
         [](FetchingPicker& p) { p.h->tapNode(p.picker->gameIcons[1]); },
         {"TestGame1"}},
        {"a page slide", [](FetchingPicker& p) { p.h->tapNode(p.picker->nextButton); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FetchingPicker p;
        const size_t mark = p.h->mark();
        p.h->tapNode(p.picker->gameIcons[0]);
        p.h->runFrames(kIconToGameFrames + 6);
        c.act(p);
        // The first game's pictures arriving now opens nothing: the child chose otherwise.
        p.host.arrived = {"small_0.png", "small_1.png", "big_0.png"};
        p.h->runSeconds(2.0);
        EXPECT_EQ(p.h->scenesSince(mark), c.scenes);
        EXPECT_EQ(testMinigameCreations(0), 0);
        EXPECT_FLOAT_EQ(p.picker->gameIcons[0]->scaleX(), 1.0f) << "still breathing";
    }
    // The other game goes at its own 1.0 s from its tap, not at the first game's next look.
    FetchingPicker p;
    p.host.arrived = {"big_0.png"};
    p.h->tapNode(p.picker->gameIcons[0]);
    p.h->runFrames(kIconToGameFrames + 6);
    p.h->tapNode(p.picker->gameIcons[1]);
    p.h->runFrames(kIconToGameFrames - 1);
    EXPECT_EQ(testMinigameCreations(1), 0);
    p.h->runFrames(1);
    EXPECT_EQ(testMinigameCreations(1), 1);
}

TEST(Picker, IconTapStartsItsGameOneSecondLaterThroughAFade) {
    for (int i = 0; i < kGameCount; ++i) {
        SCOPED_TRACE(i);
        Picker p(i < 4 ? 0 : 4);
        LevelScene* s = p.picker;
        const size_t mark = p.h->mark();
        const double tapTime = p.h->time();
        p.h->tapNode(s->gameIcons[i]);
        EXPECT_EQ(whichLevel, i);
        EXPECT_EQ(p.h->effectsSince(mark), std::vector<std::string>{"particle 2.mp3"});
        EXPECT_EQ(s->pickerParticles->position(), s->gameIcons[i]->position());
        EXPECT_TRUE(s->pickerParticles->isActive());
        EXPECT_FALSE(p.h->director().eventDispatcher().isEnabled());
        // No other tap or key is taken in between.
        const int other = i < 4 ? (i + 1) % 4 : 4 + (i - 3) % 3;
        p.h->runFrames(kIconToGameFrames - 1);
        p.h->tapNode(s->gameIcons[other]);
        p.h->tapNode(s->backButton);
        p.h->keyBack();
        EXPECT_EQ(whichLevel, i);
        EXPECT_EQ(p.h->screen<LevelScene>(), s);
        EXPECT_EQ(testMinigameCreations(i), 0);
        p.h->runFrames(1);
        EXPECT_EQ(testMinigameCreations(i), 1);
        EXPECT_EQ(p.h->scenesSince(mark), std::vector<std::string>{"TestGame" + std::to_string(i)});
        EXPECT_NEAR(*p.h->sceneTime("TestGame" + std::to_string(i)), tapTime + 1.0, 1e-9);
        EXPECT_TRUE(p.h->director().isInTransition());
        p.h->runFrames(59);
        EXPECT_TRUE(p.h->director().isInTransition());
        p.h->runFrames(1);
        EXPECT_FALSE(p.h->director().isInTransition());
        EXPECT_EQ(p.h->effectsSince(mark).size(), 1u);
    }
}

TEST(Picker, AGameNotBuiltInLeadsBackToAFreshPicker) {
    Picker p;
    clearMinigameFactories();
    const size_t mark = p.h->mark();
    p.h->tapNode(p.picker->gameIcons[2]);
    p.h->runFrames(kIconToGameFrames);
    EXPECT_EQ(p.h->scenesSince(mark), std::vector<std::string>{"LevelScene"});
    auto* fresh = p.h->screen<LevelScene>();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, p.picker);
    p.h->runFrames(60);
    EXPECT_TRUE(p.h->director().eventDispatcher().isEnabled());
    EXPECT_EQ(whichLevel, 2);
}

TEST(Picker, PlayLvlIgnoresIndexesOutsideTheGames) {
    for (int bad : {-1, kGameCount, 1000}) {
        Picker p;
        whichLevel = bad;
        const size_t mark = p.h->mark();
        p.picker->playLvl();
        p.h->runFrames(2);
        EXPECT_TRUE(p.h->scenesSince(mark).empty());
        EXPECT_EQ(p.h->screen<LevelScene>(), p.picker);
    }
}

TEST(Picker, BackButtonFadesToTheMenuWhileTheBackKeySwitchesAtOnce) {
    {
        Picker p;
        const size_t mark = p.h->mark();
        p.h->tapNode(p.picker->backButton);
        EXPECT_EQ(p.h->effectsSince(mark), std::vector<std::string>{"tap button.mp3"});
        EXPECT_GT(p.picker->backButton->numberOfRunningActions(), 0);
        EXPECT_FALSE(p.h->director().eventDispatcher().isEnabled());
        p.h->runFrames(1);
        EXPECT_EQ(p.h->scenesSince(mark), std::vector<std::string>{"MainScreen"});
        EXPECT_TRUE(p.h->director().isInTransition());
        EXPECT_NE(p.h->screen<MainScreen>(), nullptr);
    }
    {
        Picker p;
        const size_t mark = p.h->mark();
        p.h->keyBack();
        p.h->runFrames(1);
        EXPECT_EQ(p.h->scenesSince(mark), std::vector<std::string>{"MainScreen"});
        EXPECT_FALSE(p.h->director().isInTransition());
        EXPECT_NE(p.h->screen<MainScreen>(), nullptr);
        EXPECT_TRUE(p.h->effectsSince(mark).empty());
    }
}

}  // namespace
