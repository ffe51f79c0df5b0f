// ABC: letters joined to the pictures whose words begin with them, over the 23 levels it plays.
#include "minigames/abc/abc.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/game_state.h"
#include "tests/minigames/framework/board_driver.h"

namespace {

ABC* enterAbc(GameHarness& h) { return dynamic_cast<ABC*>(enterGame(h, &ABC::createScene)); }

std::string lettersOf(const ABC* abc) {
    std::string s;
    for (int k = 0; k < abc->rowCount; ++k) s += (k ? " " : "") + abc->letters[k];
    return s;
}

}  // namespace

TEST(ABC, LevelZeroShowsLettersAndPictures) {
    GameHarness h(gameOptions(4, 0));
    ABC* abc = enterAbc(h);
    ASSERT_NE(abc, nullptr);
    EXPECT_EQ(abc->titleLabel->string(), "Match The Alphabet");
    EXPECT_EQ(lettersOf(abc), "a b c f d");
    EXPECT_EQ(imageTextures(abc, LineBoard::kSideLeft),
              (std::vector<std::string>{"alp_a.png", "alp_b.png", "alp_c.png", "alp_f.png",
                                        "alp_d.png"}));
    EXPECT_EQ(imageTextures(abc, LineBoard::kSideRight),
              (std::vector<std::string>{"small_0.png", "small_1.png", "small_2.png", "small_3.png",
                                        "small_4.png"}));
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(abc->leftItems[k]->textureName(), "com_btn_2.png");
        EXPECT_EQ(abc->rightItems[k]->textureName(), "com_btn_2.png");
        // Each picture sits at the centre of its item, with no scale of its own.
        const tw::Size size = abc->rightItems[k]->contentSize();
        EXPECT_EQ(abc->rightImages[k]->position(), tw::Vec2(size.width / 2, size.height / 2));
        EXPECT_EQ(abc->rightImages[k]->scaleX(), 1.0f);
    }
}

TEST(ABC, TheTwentyThreeLevelsAndTheirLetters) {
    struct Case {
        int level;
        const char* letters;
    };
    const Case cases[] = {
        {0, "a b c f d"},  {1, "b a f g t"},  {3, "e c h b c"},  {6, "c a b l t"},
        {7, "y t b p c"},  {9, "w c p l r"},  {11, "z y d c l"}, {13, "h l n t a"},
        {15, "g i h e d"}, {25, "c f h g t"}, {26, "r a b c i"}, {31, "h i j k l"},
        {32, "l m n o b"}, {38, "d g h f p"}, {40, "j m t w s"}, {41, "t b c j o"},
        {42, "x b c e h"}, {44, "g b c f p"}, {47, "p r c t d"}, {49, "f o r g p"},
        {50, "p b t w s"}, {51, "l p s f p"}, {53, "d f h i m"},
    };
    GameHarness h(gameOptions(4, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        ABC* abc = dynamic_cast<ABC*>(enterAtLevel(h, &ABC::createScene, 4, c.level));
        ASSERT_NE(abc, nullptr);
        EXPECT_EQ(abc->storedLevel, c.level);
        EXPECT_EQ(lettersOf(abc), c.letters);
        const auto left = imageTextures(abc, LineBoard::kSideLeft);
        const auto right = imageTextures(abc, LineBoard::kSideRight);
        for (int k = 0; k < 5; ++k) {
            EXPECT_EQ(left[k], "alp_" + abc->letters[k] + ".png");
            EXPECT_EQ(right[k], "small_" + std::to_string(5 * c.level + k) + ".png");
        }
    }
}

// Levels 3 ("camel", "cat") and 51 ("paint roll", "parrot") show one letter twice; either of the
// two tiles joins either picture whose word begins with it, from either column, each join keeps
// a line of its own, and the level is done after five joins as ever.
TEST(ABC, EqualLettersJoinEitherPictureOfTheirLetter) {
    struct Case {
        int level;
        int first, second;    // the two pairs with the same letter
        bool crossFromRight;  // the second cross join starts on the picture
    };
    for (const Case& c :
         {Case{3, 1, 4, false}, Case{3, 1, 4, true}, Case{51, 1, 4, false}, Case{51, 1, 4, true}}) {
        SCOPED_TRACE(std::to_string(c.level) + (c.crossFromRight ? " from the right" : ""));
        GameHarness h(gameOptions(4, c.level));
        ABC* abc = enterAbc(h);
        ASSERT_NE(abc, nullptr);
        ASSERT_EQ(abc->letters[c.first], abc->letters[c.second]);
        BoardDriver driver(h);
        const int pictureOfFirst = driver.partnerOf(LineBoard::kSideLeft, c.first);
        const int pictureOfSecond = driver.partnerOf(LineBoard::kSideLeft, c.second);
        // Another letter still joins nothing but its own picture.
        const int other = (c.second + 1) % 5;
        driver.join(LineBoard::kSideLeft, other, pictureOfFirst);
        EXPECT_EQ(abc->matchedCount, 0);

        levelUp = 0;
        auto m = h.mark();
        driver.join(LineBoard::kSideLeft, c.first, pictureOfSecond);
        EXPECT_EQ(abc->matchedCount, 1);
        if (c.crossFromRight) {
            driver.join(LineBoard::kSideRight, pictureOfFirst, c.second);
        } else {
            driver.join(LineBoard::kSideLeft, c.second, pictureOfFirst);
        }
        EXPECT_EQ(abc->matchedCount, 2);
        for (int k : {c.first, c.second}) {
            EXPECT_EQ(abc->leftItems[k]->opacity(), 200);
        }
        for (int k : {pictureOfFirst, pictureOfSecond}) {
            EXPECT_EQ(abc->rightItems[k]->opacity(), 200);
        }
        const auto effects = h.effectsSince(m);
        EXPECT_EQ(std::count(effects.begin(), effects.end(), "particle 2.mp3"), 2);
        // Two joins, two lines drawn, each from its own letter or picture.
        int drawn = 0;
        for (int k = 0; k < 5; ++k) drawn += abc->lines[k]->scaleX() > 0 ? 1 : 0;
        EXPECT_EQ(drawn, 2);

        for (int k = 0; k < 5; ++k) {
            if (k != c.first && k != c.second) driver.joinWithPartner(LineBoard::kSideLeft, k);
        }
        EXPECT_EQ(abc->matchedCount, 5);
        // The next level's set-up has already stepped over the levels ABC never plays.
        EXPECT_EQ(h.engine().store().getInt("GlobleLevel_4"),
                  stepOverLevels(ABC::gameRecord(), c.level + 1));
        EXPECT_EQ(levelUp, 1);
    }
}

TEST(ABC, RightDropsFromEitherColumnPraise) {
    for (int side : {LineBoard::kSideLeft, LineBoard::kSideRight}) {
        GameHarness h(gameOptions(4, 0));
        ABC* abc = enterAbc(h);
        ASSERT_NE(abc, nullptr);
        h.engine().random().inject([] { return 0u; });
        auto m = h.mark();
        BoardDriver(h).joinWithPartner(side, 0);
        EXPECT_EQ(h.effectsSince(m), (std::vector<std::string>{"tap button.mp3", "particle 2.mp3",
                                                               "apprication_1.mp3"}));
    }
}

TEST(ABC, FinishedLevelStepsToTheNextPlayedLevel) {
    GameHarness h(gameOptions(4, 1));
    ABC* abc = enterAbc(h);
    ASSERT_NE(abc, nullptr);
    auto m = h.mark();
    BoardDriver(h).playLevel();
    // Level 2 is stored, then the next level's set-up steps over it to 3.
    EXPECT_EQ(h.storeRecordsSince(m), (std::vector<std::string>{"set GlobleLevel_4 2", "save",
                                                                "set GlobleLevel_4 3", "save"}));
    h.runSeconds(1.0);
    ABC* next = dynamic_cast<ABC*>(h.screen<LineBoard>());
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, abc);
    EXPECT_EQ(next->storedLevel, 3);
    EXPECT_EQ(h.engine().store().getInt("GlobleLevel_4"), 3);
    EXPECT_EQ(lettersOf(next), "e c h b c");
}
