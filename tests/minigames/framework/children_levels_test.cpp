// Every game plays and counts the playing child's level: a level finished by the second child
// moves that child's key alone, and the first child's level (and its pairs' board size, and
// its hand flag) stay where they were.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>

#include "app/children.h"
#include "app/game_progress.h"
#include "app/game_state.h"
#include "app/minigame_factory.h"
#include "menus/child_chooser.h"
#include "minigames/framework/hand_hint.h"
#include "minigames/framework/minigame_frame.h"
#include "minigames/framework/picture_words.h"
#include "tests/minigames/framework/board_driver.h"
#include "tests/minigames/framework/play_level.h"

namespace {

constexpr int kFirstChildsLevel = 10;
constexpr int kSecondChildsLevel = 20;

// The first child at kFirstChildsLevel in every game, the second at kSecondChildsLevel,
// the second playing.
HarnessOptions twoChildren(int gameIndex) {
    HarnessOptions o = gameOptions(gameIndex, kFirstChildsLevel);
    nlohmann::json doc = nlohmann::json::parse(*o.storeJson);
    for (int i = 0; i < kGameCount; ++i) {
        doc[globleLevelKey(i)] = kFirstChildsLevel;
        doc["Child_2." + globleLevelKey(i)] = kSecondChildsLevel;
    }
    doc["MemoryLevel"] = 0;
    doc["Child_2.MemoryLevel"] = 3;
    doc["Child_2.SFXOnOff"] = true;
    doc["Child_2.Animal"] = 5;
    doc["PlayingChild"] = 2;
    o.storeJson = doc.dump();
    o.ensureAssets.push_back("Wrong_tap.mp3");
    o.ensureAssets.push_back("flip_card.mp3");
    return o;
}

TEST(ChildrenLevels, EachGameCountsThePlayingChildsLevel) {
    for (const GameScene& game : kGameScenes) {
        SCOPED_TRACE(game.name);
        GameHarness h(twoChildren(game.gameIndex));
        h.launch();
        openFromPicker(h, game.gameIndex);
        h.runSeconds(1.5);  // the fade in, and the hand's first frame
        ASSERT_EQ(playingChild, 2);
        auto* frame = h.screen<MinigameFrame>();
        ASSERT_NE(frame, nullptr);
        // Maths never reads its level; every other game opens at the second child's.
        if (game.gameIndex != kGameMaths) {
            const int opened = stepOverLevels(gameRecord(game.gameIndex), kSecondChildsLevel);
            EXPECT_EQ(frame->storedLevel, opened);
        }
        ASSERT_NE(frame->handHint, nullptr);
        EXPECT_TRUE(frame->handHint->isShowing());
        tw::KeyValueStore& store = h.engine().store();
        const int before = store.getInt("Child_2." + globleLevelKey(game.gameIndex));
        finishLevel(h);
        h.runSeconds(5.0);

        const nlohmann::json disk = nlohmann::json::parse(h.storeJson());
        const int step = game.gameIndex == kGameMatchThePair ? 10 : 1;
        EXPECT_EQ(disk["Child_2." + globleLevelKey(game.gameIndex)].get<int>(), before + step);
        for (int i = 0; i < kGameCount; ++i) {
            EXPECT_EQ(disk[globleLevelKey(i)].get<int>(), kFirstChildsLevel) << i;
        }
        EXPECT_EQ(disk["MemoryLevel"].get<int>(), 0);
        EXPECT_EQ(disk["Child_2.MemoryLevel"].get<int>(),
                  game.gameIndex == kGameMatchThePair ? 4 : 3);
        // The hand showed the second child the first move, which the first child has yet to see.
        EXPECT_TRUE(disk.value("Child_2." + HandHint::shownKey(game.gameIndex), false));
        EXPECT_FALSE(disk.contains(HandHint::shownKey(game.gameIndex)));
    }
}

}  // namespace

// Each animal is the catalogue word it names, with its picture and its spoken word, and no two
// children's pictures can look alike.
TEST(ChildrenLevels, TheAnimalsAreTwelveDifferentCatalogueAnimals) {
    std::set<int> words;
    for (const Animal& animal : kAnimals) {
        SCOPED_TRACE(animal.name);
        EXPECT_EQ(PictureWords::word(animal.word), animal.name);
        words.insert(animal.word);
    }
    EXPECT_EQ(words.size(), 12u);
    EXPECT_EQ(ChildChooser::pictureOf(8), PictureWords::smallPicture(102));
    EXPECT_EQ(ChildChooser::clipFor(8, ""), MinigameFrame::wordClip(102));
}

// A child who found the way before the hand came puts it off for themself: the next child to
// open that game in the same visit still sees it.
TEST(ChildrenLevels, AHandPutOffByOneChildStillShowsForTheNext) {
    for (const GameScene& game : kGameScenes) {
        SCOPED_TRACE(game.name);
        GameHarness h(twoChildren(game.gameIndex));
        h.launch();
        switchToChild(h.engine().store(), 1);
        h.show(createMinigameScene(game.gameIndex));
        h.runSeconds(0.25);
        auto* frame = h.screen<MinigameFrame>();
        ASSERT_NE(frame, nullptr);
        h.tapAt(frame, {384, 40});  // beside everything on the board
        h.runSeconds(1.0);
        EXPECT_EQ(frame->handHint->timesShown(), 0);

        switchToChild(h.engine().store(), 2);
        h.show(createMinigameScene(game.gameIndex));
        h.runSeconds(0.5);
        frame = h.screen<MinigameFrame>();
        ASSERT_NE(frame, nullptr);
        h.runFrames(1);
        EXPECT_TRUE(frame->handHint->isShowing());
        EXPECT_TRUE(h.engine().store().getBool("Child_2." + HandHint::shownKey(game.gameIndex)));
        EXPECT_FALSE(h.engine().store().getBool(HandHint::shownKey(game.gameIndex)));
    }
}
