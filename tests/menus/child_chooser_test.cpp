// Who plays, on the main menu: with one child nothing is there; with more, the playing child's
// animal in the corner opens a row of the children's animals, each saying its child's name (or
// its animal's word) as the finger goes down and making that child the player when lifted.
#include "menus/child_chooser.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/children.h"
#include "app/game_state.h"
#include "menus/main_screen.h"
#include "tests/support/game_harness.h"

namespace {

// The first child (picture 0 by default), MIA (the lion) and a child without a name (the frog),
// the effects of the third switched off.
std::string threeChildren(int playing) {
    nlohmann::json doc = {{"Launch", true},      {"MusicOnOff", true},
                          {"SFXOnOff", true},    {"MemoryLevel", 0},
                          {"Child_2.Animal", 3}, {"Child_2.Name.MIA", true},
                          {"Child_3.Animal", 8}, {"Child_3.SFXOnOff", false}};
    for (int i = 0; i < kGameCount; ++i) {
        doc[globleLevelKey(i)] = 0;
        for (int child : {2, 3}) doc[childKey(child, globleLevelKey(i))] = 0;
        doc[childKey(2, "SFXOnOff")] = true;
        doc[childKey(2, "MemoryLevel")] = 0;
        doc[childKey(3, "MemoryLevel")] = 0;
    }
    if (playing > 1) doc["PlayingChild"] = playing;
    return doc.dump();
}

struct Menu {
    explicit Menu(std::optional<std::string> store, std::vector<std::string> extraAssets = {}) {
        HarnessOptions o;
        o.storeJson = std::move(store);
        o.ensureAssets = kMenuAssets;
        for (std::string& a : extraAssets) o.ensureAssets.push_back(std::move(a));
        h = std::make_unique<GameHarness>(o);
        EXPECT_TRUE(h->launch());
        h->runSeconds(2.0);
        menu = h->screen<MainScreen>();
        EXPECT_NE(menu, nullptr);
    }
    std::unique_ptr<GameHarness> h;
    MainScreen* menu = nullptr;
};

TEST(ChildChooser, WithOneChildTheMenuHasNoneOfIt) {
    for (const char* store : {"", R"({"Launch": true, "Child_1.Animal": 4, "PlayingChild": 3})"}) {
        SCOPED_TRACE(store);
        Menu m(*store ? std::optional<std::string>(store) : std::nullopt);
        EXPECT_EQ(m.menu->chooser, nullptr);
        EXPECT_EQ(m.h->find<ChildChooser>(), nullptr);
        EXPECT_EQ(playingChild, 1);
    }
}

TEST(ChildChooser, TheCornerShowsThePlayingChildsAnimal) {
    struct Case {
        int playing;
        int animal;
    };
    for (const Case& c : {Case{1, 0}, Case{2, 3}, Case{3, 8}}) {
        SCOPED_TRACE(c.playing);
        Menu m(threeChildren(c.playing));
        ChildChooser* chooser = m.menu->chooser;
        ASSERT_NE(chooser, nullptr);
        EXPECT_EQ(chooser->cornerAnimal->textureName(), ChildChooser::pictureOf(c.animal));
        EXPECT_TRUE(chooser->cornerAnimal->isVisible());
        EXPECT_FALSE(chooser->isOpen());
        EXPECT_EQ(chooser->slots, (std::vector<int>{1, 2, 3}));
        EXPECT_EQ(SFX, c.playing != 3);
    }
}

// Opened after the menu's opening lock; a finger down says the name clip when there is one,
// else the animal's word; lifted on the same animal that child plays, with its own sound.
TEST(ChildChooser, ATapOnAnAnimalMakesItsChildThePlayer) {
    Menu m(threeChildren(1), {"names/mia.mp3"});
    ChildChooser* chooser = m.menu->chooser;
    ASSERT_NE(chooser, nullptr);
    m.h->runSeconds(1.5);  // past the opening lock and the sound button's arrival
    m.h->tapNode(chooser->cornerAnimal);
    ASSERT_TRUE(chooser->isOpen());
    for (tw::Sprite* animal : chooser->animals) EXPECT_TRUE(animal->isVisible());
    EXPECT_EQ(chooser->animals[1]->textureName(), ChildChooser::pictureOf(3));

    struct Case {
        int index;
        const char* said;
        bool sound;
    };
    const Case cases[] = {
        {1, "names/mia.mp3", true},
        {2, "voice/word_102.mp3", false},  // the frog's word: that child has no name
        {0, "voice/word_19.mp3", true},    // the first child, the cat
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        if (!chooser->isOpen()) m.h->tapNode(chooser->cornerAnimal);
        ASSERT_TRUE(chooser->isOpen());
        const int before = playingChild;
        size_t mark = m.h->mark();
        tw::Sprite* animal = chooser->animals[static_cast<size_t>(c.index)];
        m.h->down(animal->parent(), animal->position());
        // Only the sound of the child playing now decides whether the name is heard.
        if (SFX) {
            EXPECT_EQ(m.h->detailsSince(mark, "effect"), std::vector<std::string>{c.said});
        } else {
            EXPECT_TRUE(m.h->detailsSince(mark, "effect").empty());
        }
        EXPECT_EQ(playingChild, before);  // not before the finger lifts
        mark = m.h->mark();
        m.h->up(animal->parent(), animal->position());
        EXPECT_EQ(playingChild, chooser->slots[static_cast<size_t>(c.index)]);
        EXPECT_FALSE(chooser->isOpen());
        EXPECT_EQ(SFX, c.sound);
        EXPECT_EQ(m.menu->soundButton->textureName(),
                  c.sound ? "sound_on_button.png" : "sound_off_button.png");
        EXPECT_EQ(chooser->cornerAnimal->textureName(), animal->textureName());
        // The row marks the new player: its animal alone is the larger.
        for (tw::Sprite* other : chooser->animals) {
            if (other != animal) {
                EXPECT_LT(other->scaleX(), animal->scaleX());
            }
        }
        const std::vector<std::string> saved = m.h->storeRecordsSince(mark);
        ASSERT_FALSE(saved.empty());
        EXPECT_EQ(saved[0], "set PlayingChild " + std::to_string(playingChild));
        EXPECT_NE(m.h->storeJson().find("\"PlayingChild\": " + std::to_string(playingChild)),
                  std::string::npos);
    }
}

// Nothing changes when the row closes without a choice: a tap beside the animals, the Back key,
// a finger that slides off its animal before it lifts. Before the opening lock ends the corner
// does not open at all.
TEST(ChildChooser, ClosingWithoutAChoiceChangesNothing) {
    Menu m(threeChildren(2));
    ChildChooser* chooser = m.menu->chooser;
    ASSERT_NE(chooser, nullptr);
    m.h->tapNode(chooser->cornerAnimal);  // still locked
    EXPECT_FALSE(chooser->isOpen());
    m.h->runSeconds(1.5);

    using Close = void (*)(GameHarness&, ChildChooser*);
    const Close closers[] = {
        [](GameHarness& h, ChildChooser* c) {
            h.tapAt(c, {384, 900});
        },
        [](GameHarness& h, ChildChooser*) { h.keyBack(); },
        [](GameHarness& h, ChildChooser* c) {
            tw::Sprite* animal = c->animals[2];
            h.down(c, animal->position());
            h.move(c, {384, 900});
            h.up(c, {384, 900});
            c->close();
        },
    };
    for (Close close : closers) {
        m.h->tapNode(chooser->cornerAnimal);
        ASSERT_TRUE(chooser->isOpen());
        const size_t mark = m.h->mark();
        close(*m.h, chooser);
        EXPECT_FALSE(chooser->isOpen());
        EXPECT_EQ(playingChild, 2);
        EXPECT_TRUE(m.h->storeRecordsSince(mark).empty());
        EXPECT_EQ(m.h->exitPromptCalls(), 0);
        EXPECT_EQ(m.h->screen<MainScreen>(), m.menu);
    }
}

}  // namespace

namespace {

// Another window on the same store folder removes the child playing here: the next main menu
// lets the first child play, with the first child's sound, and offers no choice of one.
TEST(ChildChooser, APlayerRemovedByAnotherWindowGivesTheFirstChild) {
    Menu m(threeChildren(3));
    ASSERT_EQ(playingChild, 3);
    EXPECT_FALSE(SFX);
    {
        tw::EventLog log;
        tw::KeyValueStore other(std::make_unique<tw::FileStorage>(m.h->storeDir()), log);
        const int playingHere = playingChild;
        playingChild = 1;  // the other window plays the first child
        ASSERT_TRUE(removeChild(other, 3));
        ASSERT_TRUE(removeChild(other, 2));
        playingChild = playingHere;
    }
    m.h->engine().store().refresh();
    m.h->show(MainScreen::createScene());
    auto* menu = m.h->screen<MainScreen>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(playingChild, 1);
    EXPECT_TRUE(SFX);
    EXPECT_EQ(menu->soundButton->textureName(), "sound_on_button.png");
    EXPECT_EQ(menu->chooser, nullptr);
}

}  // namespace
