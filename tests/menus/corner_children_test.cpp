// The grown-ups' corner with several children: adding, naming, a new picture and removing on
// the children page, each saved at once; the progress page shows the chosen child's levels and
// starts that child's game over.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/children.h"
#include "app/game_state.h"
#include "menus/child_chooser.h"
#include "menus/grown_ups_corner.h"
#include "menus/main_screen.h"
#include "tests/support/game_harness.h"

namespace {

std::string storeOf(const nlohmann::json& extra) {
    nlohmann::json doc = {
        {"Launch", true}, {"MusicOnOff", true}, {"SFXOnOff", true}, {"MemoryLevel", 0}};
    for (int i = 0; i < kGameCount; ++i) doc[globleLevelKey(i)] = 17;
    for (auto it = extra.begin(); it != extra.end(); ++it) doc[it.key()] = it.value();
    return doc.dump();
}

struct Corner {
    explicit Corner(const std::string& store,
                    GrownUpsCorner::Page page = GrownUpsCorner::Page::Children)
        : h(options(store)) {
        EXPECT_TRUE(h.launch());
        h.runSeconds(2.0);
        h.show(GrownUpsCorner::createScene(page));
        corner = h.screen<GrownUpsCorner>();
    }
    static HarnessOptions options(const std::string& store) {
        HarnessOptions o;
        o.ensureAssets = kMenuAssets;
        o.storeJson = store;
        return o;
    }
    CornerChildrenPage& page() { return corner->children(); }
    nlohmann::json disk() const { return nlohmann::json::parse(h.storeJson()); }
    GameHarness h;
    GrownUpsCorner* corner = nullptr;
};

TEST(CornerChildren, AddNameNewPictureAndRemoveByTaps) {
    Corner k(storeOf({}));
    ASSERT_NE(k.corner, nullptr);
    EXPECT_EQ(k.page().rowSlots, std::vector<int>{1});
    EXPECT_EQ(k.page().removeButtons[0], nullptr);  // the first child stays
    ASSERT_NE(k.page().addChildButton, nullptr);

    // Add: the animals to pick from, the child made with one save when one is tapped.
    k.h.tapNode(k.page().addChildButton);
    ASSERT_EQ(k.page().mode(), CornerChildrenPage::Mode::Pictures);
    ASSERT_EQ(k.page().animalChoices.size(), static_cast<size_t>(kAnimalCount));
    size_t mark = k.h.mark();
    k.h.tapNode(k.page().animalChoices[6]);
    EXPECT_EQ(k.page().mode(), CornerChildrenPage::Mode::List);
    EXPECT_EQ(k.page().rowSlots, (std::vector<int>{1, 2}));
    EXPECT_EQ(k.page().rowAnimals[1]->textureName(), ChildChooser::pictureOf(6));
    EXPECT_EQ(k.page().rowNames[1]->string(), "no name");
    const std::vector<std::string> added = k.h.storeRecordsSince(mark);
    EXPECT_EQ(std::count(added.begin(), added.end(), "save"), 1);
    EXPECT_EQ(k.disk().value("Child_2.Animal", -1), 6);

    // Name: letters, a deletion, Done.
    k.h.tapNode(k.page().nameButtons[1]);
    ASSERT_EQ(k.page().mode(), CornerChildrenPage::Mode::Name);
    for (char c : std::string("MIXA")) k.h.tapNode(k.page().letterKeys[c - 'A']);
    k.h.tapNode(k.page().deleteKey);
    k.h.tapNode(k.page().letterKeys['A' - 'A']);
    EXPECT_EQ(k.page().typedName(), "MIXA");
    EXPECT_EQ(k.page().nameLabel->string(), "MIXA");
    k.h.tapNode(k.page().deleteKey);
    k.h.tapNode(k.page().deleteKey);
    k.h.tapNode(k.page().letterKeys['A' - 'A']);
    k.h.tapNode(k.page().doneKey);
    EXPECT_EQ(k.page().rowNames[1]->string(), "MIA");
    EXPECT_TRUE(k.disk().value("Child_2.Name.MIA", false));

    // Renamed: the old name goes from the store. Cancel leaves everything as it was.
    k.h.tapNode(k.page().nameButtons[1]);
    EXPECT_EQ(k.page().typedName(), "MIA");
    k.h.tapNode(k.page().deleteKey);
    k.h.tapNode(k.page().doneKey);
    EXPECT_EQ(k.page().rowNames[1]->string(), "MI");
    EXPECT_FALSE(k.disk().contains("Child_2.Name.MIA"));
    mark = k.h.mark();
    k.h.tapNode(k.page().pictureButtons[1]);
    k.h.tapNode(k.page().cancelButton);
    k.h.tapNode(k.page().nameButtons[1]);
    k.h.keyBack();  // Back leaves the keys, not the corner
    EXPECT_EQ(k.h.screen<GrownUpsCorner>(), k.corner);
    EXPECT_TRUE(k.h.storeRecordsSince(mark).empty());

    // A new picture.
    k.h.tapNode(k.page().pictureButtons[1]);
    k.h.tapNode(k.page().animalChoices[11]);
    EXPECT_EQ(k.disk().value("Child_2.Animal", -1), 11);

    // Remove: No keeps the child; Yes removes it, with the store kept aside once.
    k.h.tapNode(k.page().removeButtons[1]);
    ASSERT_EQ(k.page().mode(), CornerChildrenPage::Mode::Remove);
    k.h.tapNode(k.page().noButton);
    EXPECT_EQ(k.page().rowSlots, (std::vector<int>{1, 2}));
    const std::string before = k.h.storeJson();
    k.h.tapNode(k.page().removeButtons[1]);
    k.h.tapNode(k.page().yesButton);
    EXPECT_EQ(k.page().rowSlots, std::vector<int>{1});
    EXPECT_FALSE(k.disk().contains("Child_2.Animal"));
    const std::string aside = k.h.storeDir() + "/store.json.removed-1";
    ASSERT_TRUE(std::filesystem::exists(aside));
    EXPECT_FALSE(std::filesystem::exists(k.h.storeDir() + "/store.json.removed-2"));
    EXPECT_EQ(nlohmann::json::parse(std::ifstream(aside)), nlohmann::json::parse(before));
}

TEST(CornerChildren, EightChildrenLeaveNoAddButton) {
    nlohmann::json extra;
    for (int slot = 2; slot <= kMaxChildren; ++slot) {
        extra["Child_" + std::to_string(slot) + ".Animal"] = slot;
    }
    Corner k(storeOf(extra));
    EXPECT_EQ(k.page().rowSlots.size(), static_cast<size_t>(kMaxChildren));
    EXPECT_EQ(k.page().addChildButton, nullptr);
}

// The progress page opens on the playing child; a tap on another child's animal shows that
// child's levels, and "Start over" then starts that child's game over, no one else's.
TEST(CornerChildren, ProgressAndStartOverAreTheChosenChilds) {
    nlohmann::json extra = {{"Child_2.Animal", 4}, {"Child_3.Animal", 9}, {"PlayingChild", 3}};
    for (int i = 0; i < kGameCount; ++i) {
        extra[childKey(2, globleLevelKey(i))] = 4;
        extra[childKey(3, globleLevelKey(i))] = 9;
    }
    extra["Child_2.MemoryLevel"] = 5;
    Corner k(storeOf(extra), GrownUpsCorner::Page::Progress);
    CornerProgressPage& progress = k.corner->progress();
    EXPECT_EQ(progress.childSlots, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(progress.shownChild(), 3);
    EXPECT_EQ(progress.levelLabels[kGameMatchTheSpelling]->string(), "level 10 of 65");
    EXPECT_EQ(progress.childAnimals[2]->opacity(), 255);
    EXPECT_LT(progress.childAnimals[0]->opacity(), 255);

    k.h.tapNode(progress.childAnimals[1]);
    EXPECT_EQ(progress.shownChild(), 2);
    EXPECT_EQ(progress.levelLabels[kGameMatchTheSpelling]->string(), "level 5 of 65");
    EXPECT_EQ(playingChild, 3);  // looking is not playing
    k.h.tapNode(progress.startOverButtons[kGameMatchThePair]);
    ASSERT_NE(k.corner->confirm().childAnimal, nullptr);  // whose game starts over
    EXPECT_EQ(k.corner->confirm().childAnimal->textureName(), ChildChooser::pictureOf(4));
    k.h.tapNode(k.corner->confirm().yesButton);
    const nlohmann::json disk = k.disk();
    EXPECT_EQ(disk["Child_2.GlobleLevel_5"], 0);
    EXPECT_EQ(disk["Child_2.MemoryLevel"], 0);
    EXPECT_EQ(disk["Child_3.GlobleLevel_5"], 9);
    EXPECT_EQ(disk["GlobleLevel_5"], 17);
    EXPECT_EQ(progress.shownChild(), 2);  // still the child whose game started over

    k.h.tapNode(progress.childAnimals[0]);
    EXPECT_EQ(progress.levelLabels[kGameMatchTheSpelling]->string(), "level 18 of 65");
}

// With one child the progress page is as it always was: its rows where they were, no animals.
// With two the animals take the top and the rows close up below them, the last row in place.
TEST(CornerChildren, TheChildrenRowAppearsOnlyWithTwoChildren) {
    std::vector<float> oneChild, twoChildren;
    for (bool two : {false, true}) {
        Corner k(storeOf(two ? nlohmann::json{{"Child_2.Animal", 1}} : nlohmann::json::object()),
                 GrownUpsCorner::Page::Progress);
        EXPECT_EQ(k.corner->progress().childAnimals.size(), two ? 2u : 0u);
        k.h.tapNode(k.corner->progress().startOverButtons[0]);
        EXPECT_EQ(k.corner->confirm().childAnimal != nullptr, two);
        k.h.keyBack();
        for (tw::Label* label : k.corner->progress().gameLabels) {
            (two ? twoChildren : oneChild).push_back(label->position().y);
        }
    }
    for (int g = 0; g < kGameCount; ++g) {
        EXPECT_FLOAT_EQ(oneChild[g], CornerProgressPage::rowY(g) + 28) << g;
        if (g + 1 < kGameCount) {
            EXPECT_LT(twoChildren[g], oneChild[g]) << g;
        }
    }
    EXPECT_FLOAT_EQ(twoChildren.back(), oneChild.back());
}

}  // namespace
