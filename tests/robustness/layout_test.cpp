// What a parent notices first on the phone: the header panel lying over the top row of a game,
// and names spilling out of their buttons. Measured on the pixels the game really draws (the
// opaque part of each picture, the extent of each label), on the 9:16 phone shape the layout is
// made for, over every level whose words differ.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "find_the_name.h"
#include "game_harness.h"
#include "game_state.h"
#include "line_board.h"
#include "minigame_factory.h"
#include "minigame_frame.h"
#include "tarnwick_engine.h"

namespace {

constexpr uint8_t kSeenAlpha = 32;

// Where a node's picture holds pixels a child can see, in world (design) units; empty when the
// picture is blank. The picture covers the node's content size, its top row at the top.
tw::Rect seenRect(const tw::Node& node, const tw::Image& image) {
    int minCol = image.width, maxCol = -1, minRow = image.height, maxRow = -1;
    for (int row = 0; row < image.height; ++row) {
        for (int col = 0; col < image.width; ++col) {
            if (image.rgba[(static_cast<size_t>(row) * image.width + col) * 4 + 3] > kSeenAlpha) {
                minCol = std::min(minCol, col);
                maxCol = std::max(maxCol, col);
                minRow = std::min(minRow, row);
                maxRow = std::max(maxRow, row);
            }
        }
    }
    if (maxCol < 0) return {};
    const float kx = node.contentSize().width / static_cast<float>(image.width);
    const float ky = node.contentSize().height / static_cast<float>(image.height);
    const float h = node.contentSize().height;
    const tw::Vec2 a = node.convertToWorldSpace({minCol * kx, h - (maxRow + 1) * ky});
    const tw::Vec2 b = node.convertToWorldSpace({(maxCol + 1) * kx, h - minRow * ky});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

class PhoneLayout : public testing::Test {
protected:
    void SetUp() override {
        HarnessOptions o;
        o.frameSize = {450, 800};
        harness_ = std::make_unique<GameHarness>(o);
        ASSERT_TRUE(harness_->launch());
        const bool built =
            std::filesystem::exists(std::filesystem::path(harness_->assetsDir()) / "bg_1.png");
        if (!built) GTEST_SKIP() << "needs the built assets: their pixels are what is measured";
    }

    MinigameFrame* enter(int game, int level) {
        harness_->engine().store().setInt(globleLevelKey(game), level);
        harness_->show(createMinigameScene(game));
        // Past the set-up's delays and the cards' turning in.
        harness_->runSeconds(1.0);
        return harness_->screen<MinigameFrame>();
    }

    std::unique_ptr<GameHarness> harness_;
};

// Everything of the game's own that is drawn on screen, with the frame's parts left out.
std::vector<const tw::Sprite*> gameSprites(const MinigameFrame& frame, float screenHeight) {
    std::vector<const tw::Sprite*> out;
    for (const auto& child : frame.children()) {
        auto* s = dynamic_cast<const tw::Sprite*>(child.get());
        if (!s || !s->isVisible() || !s->image() || s->opacity() == 0) continue;
        if (s == frame.bgSprite || s == frame.headerPanel || s == frame.backButton ||
            s == frame.soundButton) {
            continue;
        }
        // Sprites parked far off screen (unused lines, the hidden finger marker) are not seen.
        const tw::Rect box = s->boundingBox();
        const tw::Vec2 centre = frame.convertToWorldSpace({box.midX(), box.midY()});
        if (centre.y < 0 || centre.y > screenHeight * 2 || box.size.width <= 0) continue;
        out.push_back(s);
    }
    return out;
}

TEST_F(PhoneLayout, TheHeaderPanelCoversNothingAndHoldsItsTitle) {
    for (int game = 0; game < kGameCount; ++game) {
        SCOPED_TRACE("game " + std::to_string(game));
        MinigameFrame* frame = enter(game, 0);
        ASSERT_NE(frame, nullptr);
        ASSERT_NE(frame->headerPanel, nullptr);
        const tw::Rect panel = seenRect(*frame->headerPanel, *frame->headerPanel->image());
        ASSERT_GT(panel.size.height, 0);

        // The title stays on the panel, clear of the back and sound buttons beside it.
        if (frame->titleLabel && frame->titleLabel->image()) {
            const tw::Rect title = seenRect(*frame->titleLabel, *frame->titleLabel->image());
            const tw::Rect back = seenRect(*frame->backButton, *frame->backButton->image());
            const tw::Rect sound = seenRect(*frame->soundButton, *frame->soundButton->image());
            EXPECT_TRUE(title.size.width <= 0 ||
                        (title.minY() >= panel.minY() && title.maxY() <= panel.maxY() &&
                         title.minX() >= back.maxX() && title.maxX() <= sound.minX()))
                << frame->titleLabel->string() << " leaves its place between the buttons";
        }

        const auto sprites = gameSprites(*frame, harness_->director().winSize().height);
        EXPECT_FALSE(sprites.empty());
        for (const tw::Sprite* s : sprites) {
            const tw::Rect seen = seenRect(*s, *s->image());
            if (seen.size.height <= 0) continue;
            EXPECT_LE(seen.maxY(), panel.minY())
                << s->textureName() << " reaches " << seen.maxY() - panel.minY()
                << " design units into the header panel";
        }
    }
}

// A name drawn outside its button or broken onto a second line, in the level's words, or
// nothing when it fits.
std::string spill(const tw::Sprite* button, const tw::Label* label, int level) {
    const tw::Rect b = seenRect(*button, *button->image());
    const tw::Rect l = seenRect(*label, *label->image());
    if (l.size.width <= 0) return {};  // no font: nothing drawn
    if (label->lineCount() != 1) {
        // How wide the name is on one line, against the width it was given.
        auto oneLine =
            tw::Label::createWithTTF(label->string(), label->fontFile(), label->fontSize());
        return "level " + std::to_string(level) + ": \"" + label->string() + "\" takes " +
               std::to_string(label->lineCount()) + " lines (" +
               std::to_string(oneLine->contentSize().width) + " wide in " +
               std::to_string(label->dimensions().width) + ")";
    }
    if (l.minX() >= b.minX() && l.maxX() <= b.maxX() && l.minY() >= b.minY() &&
        l.maxY() <= b.maxY()) {
        return {};
    }
    return "level " + std::to_string(level) + ": \"" + label->string() + "\" spills out";
}

// Find the Name and Match the Spelling between them put every name of the catalogue on a
// button: each stands on one line inside it, at the font sizes the games give by length.
TEST_F(PhoneLayout, EveryNameFitsItsButton) {
    std::vector<std::string> spills;
    for (int level = 0; level < 324; ++level) {
        auto* game = dynamic_cast<FindTheName*>(enter(kGameFindTheName, level));
        ASSERT_NE(game, nullptr);
        for (int k = 0; k < 3; ++k) {
            ASSERT_TRUE(game->answerButtons[k] && game->answerLabels[k]);
            const std::string s = spill(game->answerButtons[k], game->answerLabels[k], level);
            if (!s.empty()) spills.push_back("Find the Name " + s);
        }
    }
    for (int level = 0; level < 65; ++level) {
        auto* board = dynamic_cast<LineBoard*>(enter(kGameMatchTheSpelling, level));
        ASSERT_NE(board, nullptr);
        int words = 0;
        for (int k = 0; k < board->rowCount; ++k) {
            // The words are the items that carry a label.
            for (tw::Sprite* item : {board->leftItems[k], board->rightItems[k]}) {
                for (const auto& child : item->children()) {
                    if (auto* label = dynamic_cast<const tw::Label*>(child.get())) {
                        ++words;
                        const std::string s = spill(item, label, level);
                        if (!s.empty()) spills.push_back("Match the Spelling " + s);
                    }
                }
            }
        }
        EXPECT_EQ(words, board->rowCount) << "level " << level;
    }
    EXPECT_EQ(spills, std::vector<std::string>{});
}

}  // namespace
