// The grown-ups' corner: the stored levels as the games store them, starting a game over, the
// sound settings, the about page with its licence texts, the way back, and that every page
// fits the design size and the phone layout with text no smaller than the games' names.
#include "menus/grown_ups_corner.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/button_feel.h"
#include "app/children.h"
#include "app/game_progress.h"
#include "app/game_state.h"
#include "app/minigame_factory.h"
#include "menus/child_chooser.h"
#include "menus/main_screen.h"
#include "minigames/framework/minigame_frame.h"
#include "tarnwick_version.h"
#include "tests/support/fixture_game.h"
#include "tests/support/game_harness.h"
#include "tests/support/gate_driver.h"

namespace {

// Drives the grown-ups' corner the way a parent would: a harness launches the game, the corner is
// shown, its nodes are tapped, and labels, sounds and store records are read back. storeWith
// builds the stored JSON a test starts from, and Corner launches with it and leaves one page
// showing. Most checks on writes follow one order: take a mark, act, then ask what was recorded
// since, so that earlier records do not count. The last test walks the node tree of each page
// instead and measures every visible picture and text against the window.
std::string storeWith(const std::map<std::string, int>& levels) {
    // The three switches are in every store built here, so two stores differ only in the levels a
    // test names.
    nlohmann::json j = {{"Launch", true}, {"MusicOnOff", true}, {"SFXOnOff", true}};
    for (const auto& [key, value] : levels) j[key] = value;
    return j.dump();
}

// Launches the game with an optional stored state and window size and leaves the chosen corner
// page showing, ready for taps. Giving About as the page skips the tab buttons.
struct Corner {
    explicit Corner(std::optional<std::string> store = std::nullopt,
                    tw::Size frame = tw::Size(768, 1024),
                    GrownUpsCorner::Page page = GrownUpsCorner::Page::Progress)
        : h(options(std::move(store), frame)) {
        // An ASSERT returns from its function and cannot be used in a constructor, so a failed
        // launch is reported here and the test carries on.
        EXPECT_TRUE(h.launch());
        h.runSeconds(2.0);
        // A store without every first-launch key gets the missing defaults at launch: what
        // the corner itself writes starts here.
        opened = h.mark();
        h.show(GrownUpsCorner::createScene(page));
        corner = h.screen<GrownUpsCorner>();
    }
    // Static because it runs in the initializer list, before the harness exists. It also lets a
    // test change the options before it builds a harness of its own.
    static HarnessOptions options(std::optional<std::string> store, tw::Size frame) {
        HarnessOptions o;
        o.ensureAssets = kMenuAssets;
        o.storeJson = std::move(store);
        o.frameSize = frame;
        return o;
    }
    GameHarness h;
    // The point in the harness's record just before the corner is shown; storeRecordsSince(opened)
    // then lists only what was written from there on.
    size_t opened = 0;
    // A plain pointer into the running scene that keeps nothing alive. Tests that show another
    // scene do not read it afterwards.
    GrownUpsCorner* corner = nullptr;
};

TEST(GrownUpsCorner, ShowsEachGamesLevelAsTheGamesStoreIt) {
    struct Case {
        std::map<std::string, int> stored;
        // Expected level text per game index.
        std::array<const char*, 7> texts;
    };
    const Case cases[] = {
        {{},
         {"level 1 of 65", "level 1 of 324", "level 1 of 65", "level 1 of 324", "level 1 of 23",
          "level 1 of 32", "0 levels done"}},
        {{{"GlobleLevel_0", 17},
          {"GlobleLevel_1", 323},
          {"GlobleLevel_2", 65},
          {"GlobleLevel_3", 100},
          {"GlobleLevel_4", 2},
          {"GlobleLevel_5", 30},
          {"GlobleLevel_6", 12}},
         {"level 18 of 65", "level 324 of 324", "level 1 of 65", "level 101 of 324",
          "level 3 of 23", "level 4 of 32", "12 levels done"}},
        // ABC: 53 is its last played level, 54 to 65 open level 0; Maths counts one.
        {{{"GlobleLevel_4", 53}, {"GlobleLevel_5", 310}, {"GlobleLevel_6", 1}},
         {"level 1 of 65", "level 1 of 324", "level 1 of 65", "level 1 of 324", "level 23 of 23",
          "level 32 of 32", "1 level done"}},
        {{{"GlobleLevel_4", 54}, {"GlobleLevel_0", -5}, {"GlobleLevel_5", 320}},
         {"level 1 of 65", "level 1 of 324", "level 1 of 65", "level 1 of 324", "level 1 of 23",
          "level 1 of 32", "0 levels done"}},
        {{{"GlobleLevel_4", 9}},
         {"level 1 of 65", "level 1 of 324", "level 1 of 65", "level 1 of 324", "level 6 of 23",
          "level 1 of 32", "0 levels done"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(storeWith(c.stored));
        Corner k(storeWith(c.stored));
        ASSERT_NE(k.corner, nullptr);
        for (int g = 0; g < kGameCount; ++g) {
            SCOPED_TRACE(g);
            EXPECT_EQ(k.corner->progress().gameLabels[g]->string(), gameDisplayName(g));
            EXPECT_NE(k.corner->progress().gameLabels[g]->string(), "");
            // A game added after these seven has no expected text here, but all the rest.
            if (g < static_cast<int>(c.texts.size())) {
                EXPECT_EQ(k.corner->progress().levelLabels[g]->string(),
                          c.texts[static_cast<size_t>(g)]);
            }
            const GameProgress p = gameProgress(g, k.h.engine().store());
            if (p.levelCount == 0) {
                // Maths has no end, so no bar.
                EXPECT_EQ(k.corner->progress().progressBars[g], nullptr);
                continue;
            }
            // The bar is filled by the share of the game's levels already behind the child.
            tw::Sprite* bar = k.corner->progress().progressBars[g];
            ASSERT_NE(bar, nullptr);
            const float full = 440.0f / bar->contentSize().width;
            EXPECT_NEAR(bar->scaleX(), full * (p.level - 1) / p.levelCount, 1e-4);
        }
        // Looking changes nothing.
        EXPECT_TRUE(k.h.storeRecordsSince(k.opened).empty());
    }
}

TEST(GrownUpsCorner, StartOverAsksFirstThenStartsOnlyThatGameAtItsFirstLevel) {
    const std::map<std::string, int> stored = {{"GlobleLevel_0", 17},  {"GlobleLevel_4", 9},
                                               {"GlobleLevel_5", 120}, {"MemoryLevel", 12},
                                               {"GlobleLevel_6", 40},  {"GlobleLevel_2", 33}};
    struct Case {
        int game;
        std::vector<std::string> writes;
    };
    const Case cases[] = {
        {kGameABC, {"set GlobleLevel_4 0", "save"}},
        {kGameMatchThePair, {"set GlobleLevel_5 0", "set MemoryLevel 0", "save"}},
        {kGameMaths, {"set GlobleLevel_6 0", "save"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.game);
        Corner k(storeWith(stored));
        // No: nothing written, and the Back key closes the question just the same.
        size_t mark = k.h.mark();
        k.h.tapNode(k.corner->progress().startOverButtons[c.game]);
        EXPECT_EQ(k.corner->confirm().game(), c.game);
        k.h.tapNode(k.corner->confirm().noButton);
        EXPECT_EQ(k.corner->confirm().game(), -1);
        k.h.tapNode(k.corner->progress().startOverButtons[c.game]);
        k.h.keyBack();
        EXPECT_EQ(k.corner->confirm().game(), -1);
        EXPECT_EQ(k.h.screen<GrownUpsCorner>(), k.corner);
        // Taps beside the question do not reach the page under it.
        k.h.tapNode(k.corner->progress().startOverButtons[c.game]);
        k.h.tapNode(k.corner->tabButtons[2]);
        EXPECT_EQ(k.corner->page(), GrownUpsCorner::Page::Progress);
        EXPECT_TRUE(k.h.storeRecordsSince(mark).empty());
        // Yes: one save of the game's first level.
        mark = k.h.mark();
        k.h.tapNode(k.corner->confirm().yesButton);
        EXPECT_EQ(k.h.storeRecordsSince(mark), c.writes);
        EXPECT_EQ(k.corner->confirm().game(), -1);
        EXPECT_EQ(k.corner->progress().levelLabels[c.game]->string(),
                  c.game == kGameMaths
                      ? "0 levels done"
                      : "level 1 of " +
                            std::to_string(gameProgress(c.game, k.h.engine().store()).levelCount));
        // On disk too, and the other games keep theirs.
        const auto disk = nlohmann::json::parse(k.h.storeJson());
        for (const auto& [key, value] : stored) {
            const bool reset = key == globleLevelKey(c.game) ||
                               (c.game == kGameMatchThePair && key == "MemoryLevel");
            EXPECT_EQ(disk.value(key, -1), reset ? 0 : value) << key;
        }
        // The game itself opens at its first level; another game at its stored one.
        k.h.show(createMinigameScene(c.game));
        auto* game = dynamic_cast<MinigameFrame*>(k.h.runningLayer());
        ASSERT_NE(game, nullptr);
        if (c.game != kGameMaths) {
            EXPECT_EQ(game->storedLevel, 0);
        }
        k.h.show(createMinigameScene(kGameMatchTheSpelling));
        game = dynamic_cast<MinigameFrame*>(k.h.runningLayer());
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->storedLevel, 17);
    }
}

TEST(GrownUpsCorner, SettingsSwitchEffectsMusicAndVoiceAndStayAfterTheSoundButton) {
    Corner k;
    k.h.tapNode(k.corner->tabButtons[1]);
    ASSERT_EQ(k.corner->page(), GrownUpsCorner::Page::Settings);
    tw::AudioEngine& audio = k.h.engine().audio();
    struct Case {
        int which;
        const char* key;
        std::function<bool()> global;
        std::function<float()> volume;
        float onVolume;
    };
    const Case cases[] = {
        {0, "SFXOnOff", [] { return SFX; }, [&] { return audio.effectsVolume(); }, 1.0f},
        {1, "MusicOnOff", [] { return MUSIC; }, [&] { return audio.backgroundMusicVolume(); },
         0.3f},
        {2, "VoiceOnOff", nullptr, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        for (bool on : {false, true}) {
            const size_t mark = k.h.mark();
            k.h.tapNode(k.corner->settings().switchButtons[c.which]);
            EXPECT_EQ(k.h.storeRecordsSince(mark),
                      (std::vector<std::string>{
                          std::string("set ") + c.key + (on ? " true" : " false"), "save"}));
            EXPECT_EQ(k.corner->settings().switchLabels[c.which]->string(), on ? "On" : "Off");
            if (c.global) {
                EXPECT_EQ(c.global(), on);
            }
            if (c.volume) {
                EXPECT_FLOAT_EQ(c.volume(), on ? c.onVolume : 0.0f);
            }
        }
    }
    // Everything off here. A child's two taps on the main menu's sound button bring the sound
    // effects back but not the music or the words a grown-up switched off.
    for (size_t i = 0; i < CornerSettingsPage::settings().size(); ++i) {
        k.h.tapNode(k.corner->settings().switchButtons[i]);
    }
    k.h.tapNode(k.corner->settings().switchButtons[0]);
    ASSERT_TRUE(SFX);
    k.h.show(MainScreen::createScene());
    auto* menu = k.h.screen<MainScreen>();
    EXPECT_FLOAT_EQ(audio.backgroundMusicVolume(), 0.0f);
    k.h.runSeconds(3.5);
    const tw::KeyValueStore& store = k.h.engine().store();
    for (bool on : {false, true}) {
        k.h.tapNode(menu->soundButton);
        EXPECT_EQ(store.getBool("SFXOnOff"), on);
        EXPECT_FLOAT_EQ(audio.effectsVolume(), on ? 1.0f : 0.0f);
        EXPECT_FALSE(store.getBool("MusicOnOff"));
        EXPECT_FALSE(store.getBool("VoiceOnOff", true));
        EXPECT_FLOAT_EQ(audio.backgroundMusicVolume(), 0.0f);
        k.h.runSeconds(1.0);
    }
    // Switched on again in the corner, the music comes back at once with the sound on.
    k.h.show(GrownUpsCorner::createScene(GrownUpsCorner::Page::Settings));
    auto* corner = k.h.screen<GrownUpsCorner>();
    ASSERT_NE(corner, nullptr);
    k.h.runSeconds(1.0);
    k.h.tapNode(corner->settings().switchButtons[1]);
    EXPECT_FLOAT_EQ(audio.backgroundMusicVolume(), 0.3f);
}

TEST(GrownUpsCorner, AboutShowsTheVersionCreditsAndEveryLicenceText) {
    Corner k(std::nullopt, tw::Size(768, 1024), GrownUpsCorner::Page::About);
    GrownUpsCorner* c = k.corner;
    const auto& pages = c->about().pages();
    ASSERT_GT(pages.size(), 3u);
    EXPECT_NE(pages[0].find(std::string("version ") + kTarnwickVersion), std::string::npos);
    EXPECT_EQ(c->about().textLabel->string(), pages[0]);
    EXPECT_EQ(c->about().pageLabel->string(), "1 / " + std::to_string(pages.size()));
    std::string all;
    for (const auto& p : pages) all += p + "\n";
    for (const char* notice :
         {"SIL OPEN FONT LICENSE Version 1.1", "Copyright (c) 2010-2013 by tyPoland",
          "Carnegie Mellon University", "MIT License", "Copyright (c) Microsoft Corporation.",
          "Apache License", "Noto Emoji", "CC BY 4.0", "Andika"}) {
        EXPECT_NE(all.find(notice), std::string::npos) << notice;
    }
    // Each page fits the page's 18 lines.
    auto probe = tw::Label::createWithTTF("", "calibrib.ttf", 40, tw::Size(700, 0));
    for (const auto& p : pages) {
        probe->setString(p);
        EXPECT_LE(probe->lineCount(), 18);
    }
    // Page by page, and no further than the ends.
    k.h.tapNode(c->about().prevButton);
    EXPECT_EQ(c->about().pageIndex(), 0);
    k.h.tapNode(c->about().nextButton);
    EXPECT_EQ(c->about().pageIndex(), 1);
    EXPECT_EQ(c->about().textLabel->string(), pages[1]);
    for (size_t i = 0; i < pages.size() + 2; ++i) k.h.tapNode(c->about().nextButton);
    EXPECT_EQ(c->about().pageIndex(), static_cast<int>(pages.size()) - 1);
    EXPECT_EQ(c->about().nextButton->opacity(), 150);
}

TEST(GrownUpsCorner, AMissingLicenceFileShowsAPlaceholderAndLogsOnce) {
    HarnessOptions o = Corner::options(std::nullopt, tw::Size(768, 1024));
    o.ensureAssets.push_back("licences.txt");  // a fresh asset folder we may change
    GameHarness h(o);
    ASSERT_TRUE(h.launch());
    std::filesystem::remove(h.assetsDir() + "/licences.txt");
    h.show(GrownUpsCorner::createScene(GrownUpsCorner::Page::About));
    auto* c = h.screen<GrownUpsCorner>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(h.log().warningCount(tw::Warning::MissingTextFile), 1);
    // The credits, then one page that says what is missing.
    const auto credits = paginateText(cornerCreditsText(), "calibrib.ttf", 40, 700, 18);
    ASSERT_EQ(c->about().pages().size(), credits.size() + 1);
    EXPECT_EQ(c->about().pages().back(),
              "The licence texts are missing from this copy of the game.");
}

// How the licence texts' lines become flowing paragraphs, on a page wide enough for all of it:
// Windows line ends, runs of spaces and tabs, a last line without its line break, headings
// and list items on lines of their own, blank lines between paragraphs kept as one.
TEST(GrownUpsCorner, PaginatedTextJoinsLinesIntoParagraphsAndKeepsHeadingsAndItems) {
    GameHarness h(Corner::options(std::nullopt, tw::Size(768, 1024)));
    ASSERT_TRUE(h.launch());
    const struct {
        const char* text;
        const char* page;
    } cases[] = {
        {"one\ntwo\n\nthree", "one two\n\nthree"},
        {"Some words\r\n  with   runs\tof spaces \r\nto the end",
         "Some words with runs of spaces to the end"},
        {"\n\n\nfirst\n\n\n\nsecond\n\n", "first\n\nsecond"},
        {"HEADING\nbody one\nbody two\n- an item\n- another\n1. first\nafter it",
         "HEADING\nbody one body two\n- an item\n- another\n1. first\nafter it"},
        {" \r\n\t\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto pages = paginateText(c.text, "calibrib.ttf", 40, 100000, 1000);
        if (*c.page == '\0') {
            EXPECT_TRUE(pages.empty());
        } else {
            EXPECT_EQ(pages, std::vector<std::string>{c.page});
        }
    }
}

TEST(GrownUpsCorner, BackButtonFadesToTheMenuAndTheBackKeyGoesAtOnce) {
    {
        Corner k;
        const size_t mark = k.h.mark();
        k.h.tapNode(k.corner->backButton);
        EXPECT_EQ(k.h.effectsSince(mark), std::vector<std::string>{"tap button.mp3"});
        k.h.runFrames(1);
        EXPECT_TRUE(k.h.director().isInTransition());
        // Time for the fade to finish before the screen is looked up.
        k.h.runSeconds(1.0);
        EXPECT_NE(k.h.screen<MainScreen>(), nullptr);
    }
    {
        // A second harness, because the first has already moved on to the menu.
        Corner k;
        k.h.keyBack();
        k.h.runFrames(1);
        EXPECT_NE(k.h.screen<MainScreen>(), nullptr);
        EXPECT_FALSE(k.h.director().isInTransition());
    }
}

// Every picture and text of every page (and of the question and of the gate) lies inside the
// window, on the tablet's 3:4 and the phone's 9:16, and no text is smaller than the games'
// largest names (40).
TEST(GrownUpsCorner, EveryPageFitsTheScreenWithTextAtLeastAsLargeAsTheNames) {
    for (tw::Size frame : {tw::Size(768, 1024), tw::Size(450, 800)}) {
        SCOPED_TRACE(frame.width);
        Corner k(std::nullopt, frame);
        const auto check = [&](tw::Node* root, const char* what) {
            SCOPED_TRACE(what);
            std::function<void(tw::Node*)> walk = [&](tw::Node* n) {
                if (!n->isVisible()) return;
                if (auto* label = dynamic_cast<tw::Label*>(n)) {
                    EXPECT_GE(label->fontSize(), 40) << label->string();
                }
                const bool backdrop =
                    dynamic_cast<tw::Sprite*>(n) &&
                    (static_cast<tw::Sprite*>(n)->textureName() == "lvl_bg.png" ||
                     static_cast<tw::Sprite*>(n)->textureName() == "bg_blank.png");
                if ((dynamic_cast<tw::Sprite*>(n) || dynamic_cast<tw::Label*>(n)) && !backdrop) {
                    const tw::Rect b = n->boundingBox();
                    for (tw::Vec2 corner :
                         {tw::Vec2(b.minX(), b.minY()), tw::Vec2(b.maxX(), b.maxY())}) {
                        const tw::Vec2 px = k.h.toPixels(n->parent(), corner);
                        EXPECT_TRUE(px.x >= -0.5f && px.x <= frame.width + 0.5f && px.y >= -0.5f &&
                                    px.y <= frame.height + 0.5f)
                            << n->kind() << " " << px.x << "," << px.y;
                    }
                }
                for (const auto& child : n->children()) walk(child.get());
            };
            walk(root);
        };
        check(k.h.runningScene(), "progress");
        k.h.tapNode(k.corner->progress().startOverButtons[kGameMaths]);
        check(k.h.runningScene(), "start over");
        k.h.keyBack();
        k.h.tapNode(k.corner->tabButtons[1]);
        check(k.h.runningScene(), "settings");
        k.h.tapNode(k.corner->tabButtons[2]);
        for (size_t i = 0; i < k.corner->about().pages().size(); ++i) {
            check(k.h.runningScene(), "about");
            k.h.tapNode(k.corner->about().nextButton);
        }
        // The children page full, then each of its questions.
        for (int n = 2; n <= kMaxChildren; ++n) addChild(k.h.engine().store(), n, "ABCDEFGHIJKL");
        k.h.tapNode(k.corner->tabButtons[3]);
        CornerChildrenPage& children = k.corner->children();
        check(k.h.runningScene(), "children");
        k.h.tapNode(children.pictureButtons[1]);
        check(k.h.runningScene(), "pictures");
        k.h.tapNode(children.cancelButton);
        k.h.tapNode(children.nameButtons[1]);
        check(k.h.runningScene(), "name");
        k.h.tapNode(children.cancelButton);
        k.h.tapNode(children.removeButtons[kMaxChildren - 1]);
        check(k.h.runningScene(), "remove");
        k.h.tapNode(children.yesButton);
        check(k.h.runningScene(), "children, one fewer");
        k.h.tapNode(k.corner->tabButtons[0]);
        check(k.h.runningScene(), "progress of seven children");
        k.h.show(MainScreen::createScene());
        k.h.runSeconds(3.5);
        auto* menu = k.h.screen<MainScreen>();
        k.h.tapNode(menu->cornerButton);
        check(menu->gate, "gate");
        check(menu->cornerButton, "corner button");
        k.h.keyBack();
        check(menu->chooser, "children's corner");
        k.h.tapNode(menu->chooser->cornerAnimal);
        check(menu->chooser, "children's row");
    }
}

// Seven rows fill the page at today's spacing; the list's eighth game (the tests' fixture) is
// on a second page, at the first row's place, reached and left by the arrows below the rows.
TEST(GrownUpsCorner, ProgressRowsComeSevenToAPageAndTheArrowsShowTheRest) {
    {
        Corner k;
        EXPECT_EQ(k.corner->progress().prevButton, nullptr);
        EXPECT_EQ(k.corner->progress().pageLabel, nullptr);
    }
    HarnessOptions o = Corner::options(storeWith({{"GlobleLevel_7", 2}}), tw::Size(768, 1024));
    o.addFixtureGame = true;
    GameHarness h(o);
    ASSERT_TRUE(h.launch());
    h.runSeconds(2.0);
    h.show(GrownUpsCorner::createScene());
    auto* c = h.screen<GrownUpsCorner>();
    ASSERT_NE(c, nullptr);
    CornerProgressPage& page = c->progress();
    ASSERT_EQ(gameCount(), kFixtureGameIndex + 1);
    ASSERT_EQ(page.gameLabels.size(), static_cast<size_t>(gameCount()));
    const float rowY0 = page.gameLabels[0]->position().y;
    const float step = rowY0 - page.gameLabels[1]->position().y;
    ASSERT_GT(step, 0);
    for (int g = 0; g < CornerProgressPage::kRowsPerPage; ++g) {
        ASSERT_NE(page.gameLabels[g], nullptr) << g;
        EXPECT_NEAR(page.gameLabels[g]->position().y, rowY0 - step * g, 1e-3) << g;
    }
    EXPECT_EQ(page.gameLabels[kFixtureGameIndex], nullptr);
    ASSERT_NE(page.pageLabel, nullptr);
    EXPECT_EQ(page.pageLabel->string(), "1 / 2");
    EXPECT_EQ(page.prevButton->opacity(), kOpacityDisabled);
    h.tapNode(page.prevButton);
    EXPECT_EQ(page.rowsIndex(), 0);

    h.tapNode(page.nextButton);
    EXPECT_EQ(page.rowsIndex(), 1);
    EXPECT_EQ(page.pageLabel->string(), "2 / 2");
    EXPECT_EQ(page.nextButton->opacity(), kOpacityDisabled);
    EXPECT_EQ(page.gameLabels[0], nullptr);
    ASSERT_NE(page.gameLabels[kFixtureGameIndex], nullptr);
    EXPECT_EQ(page.gameLabels[kFixtureGameIndex]->string(), "Tap the Star");
    EXPECT_FLOAT_EQ(page.gameLabels[kFixtureGameIndex]->position().y, rowY0);
    EXPECT_EQ(page.levelLabels[kFixtureGameIndex]->string(), "level 3 of 3");

    // Started over from its own row; the corner stays on that page.
    const size_t mark = h.mark();
    h.tapNode(page.startOverButtons[kFixtureGameIndex]);
    EXPECT_EQ(c->confirm().game(), kFixtureGameIndex);
    h.tapNode(c->confirm().yesButton);
    EXPECT_EQ(h.storeRecordsSince(mark), (std::vector<std::string>{"set GlobleLevel_7 0", "save"}));
    EXPECT_EQ(page.rowsIndex(), 1);
    EXPECT_EQ(page.levelLabels[kFixtureGameIndex]->string(), "level 1 of 3");
    h.tapNode(page.prevButton);
    EXPECT_EQ(page.rowsIndex(), 0);
    EXPECT_NE(page.gameLabels[0], nullptr);
}

}  // namespace
