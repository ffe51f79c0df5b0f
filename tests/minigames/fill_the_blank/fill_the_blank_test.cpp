// Fill the Blank played through touches on the headless clock: the word and its gaps, the word
// row's layout, the letters offered, flying letters, busy buttons and the level end.
#include "minigames/fill_the_blank/fill_the_blank.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "app/game_state.h"
#include "app/minigame_factory.h"
#include "menus/level_complete.h"
#include "tests/minigames/framework/board_driver.h"

namespace {

constexpr int kGame = 1;

HarnessOptions fillOptions(long long level, uint64_t seed = 1) {
    HarnessOptions options = gameOptions(kGame, level, seed);
    options.ensureAssets.push_back("Wrong_tap.mp3");
    return options;
}

// Launches the game and shows a Fill the Blank level; draws, when given, replace the random
// source from the set-up on.
FillTheBlank* enterFill(GameHarness& h, std::function<uint32_t()> draws = nullptr) {
    if (!h.app()) h.launch();
    if (draws) h.engine().random().inject(std::move(draws));
    h.show(FillTheBlank::createScene());
    h.runSeconds(0.5);
    return h.screen<FillTheBlank>();
}

std::string wordRow(const FillTheBlank* game) {
    std::string row;
    for (size_t i = 0; i < game->levelWord.size(); ++i) row += game->letterLabels[i]->string();
    return row;
}

int storedLevel(GameHarness& h) { return h.engine().store().getInt(globleLevelKey(kGame)); }

}  // namespace

// The word row: one label per character, at first + step * i on y 425.37, the font size by
// length, gaps shown as underscores; a space keeps its place but never becomes a gap.
TEST(FillTheBlank, WordRowLayoutAndGapsNeverAtASpace) {
    struct Case {
        int level;
        std::string word;
        float firstX;
        float step;
        float fontSize;
        // Draws for the two gaps; the first ones hit a space or the first gap and are redrawn.
        std::vector<uint32_t> gapDraws;
        int blank1;
        int blank2;
    };
    const Case cases[] = {
        {207, "CD", 360, 40, 50, {1, 1, 0}, 1, 0},
        {76, "ICE CREAM", 220, 40, 50, {3, 3, 0, 3, 0, 8}, 0, 8},
        {317, "BINDER CLIP ", 210, 30, 45, {11, 10, 11, 10, 6, 7}, 10, 7},
        {323, "SWIMMING GOGGLES", 205, 24, 40, {8, 24, 9, 25, 3}, 9, 3},
        {0, "APPLE", 300, 40, 50, {4, 4 + 5, 3}, 4, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        GameHarness h(fillOptions(c.level));
        FillTheBlank* game = enterFill(h, scriptedDraws(c.gapDraws));
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->titleLabel->string(), "Fill The Blank");
        EXPECT_EQ(game->bgSprite->textureName(), "bg_3.png");
        EXPECT_EQ(game->levelWord, c.word);
        EXPECT_EQ(game->blankPos1, c.blank1);
        EXPECT_EQ(game->blankPos2, c.blank2);
        EXPECT_EQ(game->wordPicture->textureName(), "big_" + std::to_string(c.level) + ".png");
        std::string expectedRow = c.word;
        expectedRow[static_cast<size_t>(c.blank1)] = '_';
        expectedRow[static_cast<size_t>(c.blank2)] = '_';
        EXPECT_EQ(wordRow(game), expectedRow);
        for (size_t i = 0; i < c.word.size(); ++i) {
            const tw::Label* label = game->letterLabels[i];
            EXPECT_FLOAT_EQ(label->position().x, c.firstX + c.step * static_cast<float>(i));
            EXPECT_FLOAT_EQ(label->position().y, 425.37f);
            EXPECT_EQ(label->fontSize(), c.fontSize);
            EXPECT_EQ(label->tag(), static_cast<int>(i));
        }
    }
}

// Over many boards: two different gaps, never at a space; wrong letters differ from both
// missing letters and from each other; the four buttons stand on the four places of the row.
TEST(FillTheBlank, GapsAndWrongLettersOverManyBoards) {
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        const int level = seed % 2 ? 76 : 317;
        GameHarness h(fillOptions(level, seed));
        FillTheBlank* game = enterFill(h);
        ASSERT_NE(game, nullptr);
        const std::vector<std::string>& w = game->levelLetters;
        EXPECT_NE(game->blankPos1, game->blankPos2);
        EXPECT_NE(w[game->blankPos1], " ");
        EXPECT_NE(w[game->blankPos2], " ");
        const std::string m1 = game->answerLetter(0), m2 = game->answerLetter(1);
        for (const std::string& wrong : {game->wrongLetter1, game->wrongLetter2}) {
            ASSERT_EQ(wrong.size(), 1u);
            EXPECT_GE(wrong[0], 'A');
            EXPECT_LE(wrong[0], 'Z');
            EXPECT_NE(wrong, m1);
            EXPECT_NE(wrong, m2);
        }
        EXPECT_NE(game->wrongLetter1, game->wrongLetter2);
        std::set<float> places;
        for (int k = 0; k < 4; ++k) {
            const tw::Vec2 p = game->answerButtons[k]->position();
            places.insert(p.x);
            EXPECT_FLOAT_EQ(p.y, 230);
            EXPECT_EQ(game->answerLabels[k]->position().x, p.x);
            EXPECT_EQ(game->answerLabels[k]->string(), game->answerLetter(k));
            EXPECT_EQ(game->answerButtons[k]->tag(), k);
        }
        EXPECT_EQ(places, (std::set<float>{96, 288, 480, 672}));
    }
}

// A wrong letter is drawn again while it equals a missing letter or the other wrong letter, but
// may repeat a letter that stays visible in the word.
TEST(FillTheBlank, WrongLettersAreRedrawnOnlyAgainstTheMissingOnes) {
    // "APPLE" with both P missing: P (15) is refused for both, A (0) is taken once, E (4) next.
    GameHarness h(fillOptions(0));
    FillTheBlank* game = enterFill(h, scriptedDraws({1, 2, 15, 15, 0, 0, 15, 4}));
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->answerLetter(0), "P");
    EXPECT_EQ(game->answerLetter(1), "P");
    EXPECT_EQ(game->wrongLetter1, "A");
    EXPECT_EQ(game->wrongLetter2, "E");
    EXPECT_EQ(wordRow(game), "A__LE");
}

// The short form stands twice under different pictures.
TEST(FillTheBlank, OrangeTwiceWithItsOwnPicture) {
    for (int level : {209, 246}) {
        SCOPED_TRACE(level);
        GameHarness h(fillOptions(level));
        FillTheBlank* game = enterFill(h);
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->levelWord, "ORANGE");
        EXPECT_EQ(game->wordPicture->textureName(), "big_" + std::to_string(level) + ".png");
        EXPECT_EQ(game->wordPicture->parent(), game->pictureFrame);
    }
}

// Both gaps hold P: each P button fills the gap it belongs to, whichever is tapped first, and
// the underscore turns into the letter exactly when the flying letter lands, 0.9 s later.
TEST(FillTheBlank, EqualMissingLettersEachFillTheirOwnGap) {
    GameHarness h(fillOptions(0));
    FillTheBlank* game = enterFill(h, scriptedDraws({1, 2, 25, 24}));
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(wordRow(game), "A__LE");

    auto m = h.mark();
    h.tapNode(game->answerButtons[1]);
    EXPECT_EQ(game->placedCount, 1);
    EXPECT_EQ(game->answerButtons[1]->opacity(), 254);
    EXPECT_EQ(h.effectsSince(m).back(), "tap button.mp3");
    h.runFrames(53);
    EXPECT_EQ(wordRow(game), "A__LE");
    h.runFrames(1);
    EXPECT_EQ(wordRow(game), "A_PLE");
    EXPECT_EQ(game->answerLabels[1]->scaleX(), 0);
    EXPECT_EQ(game->answerLabels[1]->position(), game->letterLabels[2]->position());

    h.tapNode(game->answerButtons[0]);
    EXPECT_EQ(game->placedCount, 2);
    h.runSeconds(0.9);
    EXPECT_EQ(wordRow(game), "APPLE");
}

// A button ignores taps while it or its letter runs an action, and a used button for good.
TEST(FillTheBlank, BusyAndUsedButtonsIgnoreTaps) {
    GameHarness h(fillOptions(0));
    FillTheBlank* game = enterFill(h, scriptedDraws({0, 4, 25, 24}));
    ASSERT_NE(game, nullptr);

    // A wrong letter shakes for 1.0 s (its label for 0.8 s); then it answers again.
    h.tapNode(game->answerButtons[2]);
    auto m = h.mark();
    h.runFrames(59);
    h.tapNode(game->answerButtons[2]);
    EXPECT_TRUE(h.effectsSince(m).empty());
    h.runFrames(1);
    EXPECT_EQ(game->answerButtons[2]->rotation(), 0);
    h.tapNode(game->answerButtons[2]);
    EXPECT_EQ(h.effectsSince(m), std::vector<std::string>{"Wrong_tap.mp3"});
    EXPECT_EQ(game->placedCount, 0);

    // A right letter: busy while it flies, used afterwards.
    h.tapNode(game->answerButtons[0]);
    EXPECT_EQ(game->placedCount, 1);
    for (double wait : {0.3, 2.0}) {
        h.runSeconds(wait);
        m = h.mark();
        h.tapNode(game->answerButtons[0]);
        EXPECT_TRUE(h.effectsSince(m).empty());
        EXPECT_EQ(game->placedCount, 1);
    }
}

// Both letters in: stars and "particle 2.mp3" after 1.0 s, the level advanced after 2.0 s with
// input and the Back key off, then the next level through a 1.0 s fade.
TEST(FillTheBlank, TheLevelEndsTwoSecondsAfterTheSecondLetter) {
    GameHarness h(fillOptions(5));
    FillTheBlank* game = enterFill(h);
    ASSERT_NE(game, nullptr);
    levelUp = 0;
    h.tapNode(game->answerButtons[0]);
    h.runSeconds(0.2);
    h.tapNode(game->answerButtons[1]);
    auto m = h.mark();
    h.runFrames(59);
    EXPECT_FALSE(game->starParticles->isActive());
    h.runFrames(1);
    EXPECT_EQ(h.effectsSince(m), std::vector<std::string>{"particle 2.mp3"});
    EXPECT_TRUE(game->starParticles->isActive());
    h.runFrames(59);
    EXPECT_EQ(storedLevel(h), 5);
    h.runFrames(1);
    EXPECT_EQ(storedLevel(h), 6);
    EXPECT_EQ(levelUp, 1);
    EXPECT_FALSE(game->isKeyboardEnabled());
    EXPECT_EQ(h.storeRecordsSince(m), (std::vector<std::string>{"set GlobleLevel_1 6", "save"}));
    h.runSeconds(1.0 + 0.5);
    FillTheBlank* next = h.screen<FillTheBlank>();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, game);
    EXPECT_EQ(next->levelWord, "AXE");
}

// The seventh level hands over; under the level-complete layer nothing of the game reacts, not
// even once the layer has switched input on again.
TEST(FillTheBlank, TheSeventhLevelHandsOverAndTheGameStaysStill) {
    GameHarness h(fillOptions(0));
    FillTheBlank* game = enterFill(h);
    ASSERT_NE(game, nullptr);
    levelUp = 6;
    h.tapNode(game->answerButtons[0]);
    h.tapNode(game->answerButtons[1]);
    h.runSeconds(2.0);
    EXPECT_TRUE(isPushScene);
    // Input is off until the level-complete layer switches it on: the Back key does nothing.
    EXPECT_FALSE(h.director().eventDispatcher().isEnabled());
    EXPECT_FALSE(game->isKeyboardEnabled());
    h.keyBack();
    h.runFrames(1);
    EXPECT_EQ(h.screen<FillTheBlank>(), game);
    h.runSeconds(2.0);
    ASSERT_NE(h.find<LevelComplete>(), nullptr);
    h.runSeconds(1.5);
    ASSERT_TRUE(h.director().eventDispatcher().isEnabled());
    auto m = h.mark();
    h.tapNode(game->answerButtons[2]);
    h.tapNode(game->soundButton);
    EXPECT_TRUE(h.effectsSince(m).empty());
    EXPECT_EQ(game->answerButtons[2]->numberOfRunningActions(), 0);
    EXPECT_EQ(game->soundButton->textureName(), "p_sound_on.png");
}
