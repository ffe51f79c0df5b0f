// What a parent notices first on the phone: the header panel lying over the top row of a game,
// and names spilling out of their buttons. Measured on the pixels the game really draws (the
// opaque part of each picture, the extent of each label), on the 9:16 phone shape the layout is
// made for, over every level whose words differ.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/game_state.h"
#include "app/minigame_factory.h"
#include "engine/core/tarnwick_engine.h"
#include "engine/headless/software_rasterizer.h"
#include "minigames/abc/abc.h"
#include "minigames/fill_the_blank/fill_the_blank.h"
#include "minigames/find_the_name/find_the_name.h"
#include "minigames/framework/line_board.h"
#include "minigames/framework/minigame_frame.h"
#include "minigames/maths/maths.h"
#include "tests/support/game_harness.h"
#include "tests/support/seen_rect.h"

namespace {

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

// Maths writes its sums and results at size 90 on their buttons: each stands on one line inside
// its button, over enough deals to bring up the widest sums ("15 + 3").
TEST_F(PhoneLayout, EverySumFitsItsButton) {
    std::vector<std::string> spills;
    std::set<std::string> seen;
    for (int level = 0; level < 40; ++level) {
        auto* maths = dynamic_cast<Maths*>(enter(kGameMaths, level));
        ASSERT_NE(maths, nullptr);
        for (int k = 0; k < maths->rowCount; ++k) {
            for (tw::Sprite* item : {maths->leftItems[k], maths->rightItems[k]}) {
                for (const auto& child : item->children()) {
                    if (auto* label = dynamic_cast<const tw::Label*>(child.get())) {
                        EXPECT_EQ(label->fontSize(), 90);
                        seen.insert(label->string());
                        const std::string s = spill(item, label, level);
                        if (!s.empty()) spills.push_back("Maths " + s);
                    }
                }
            }
        }
    }
    // Enough deals that two-digit first numbers were among them.
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](const std::string& s) {
        return s.size() >= 6 && s.find('+') == 3;
    }));
    EXPECT_EQ(spills, std::vector<std::string>{});
}

// --- Letters and names a child must read stand out from what is behind them ---

// The frame as drawn now.
tw::Framebuffer drawnFrame(GameHarness& h) {
    tw::RenderList list;
    h.director().render(list);
    const tw::Size size = h.director().frameSize();
    tw::Framebuffer fb(static_cast<int>(size.width), static_cast<int>(size.height));
    tw::rasterize(list, fb);
    return fb;
}

double luminance(tw::Color4B c) {
    auto channel = [](uint8_t v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

// The contrast ratio of the letters' own colour, as drawn (`with`), to what the screen shows at
// the same pixels without them (`without`): the median over the inside of the strokes (image
// pixels that are opaque with an opaque neighbourhood, which leaves out the soft edge, a rim and
// a drop shadow's fringe). 0 when nothing of the node is drawn.
double contrastToBehind(GameHarness& h, const tw::Node& node, const tw::Image& image,
                        const tw::Framebuffer& with, const tw::Framebuffer& without) {
    auto alphaAt = [&](int col, int row) {
        if (col < 0 || row < 0 || col >= image.width || row >= image.height) return 0;
        return static_cast<int>(image.rgba[(static_cast<size_t>(row) * image.width + col) * 4 + 3]);
    };
    auto rgbAt = [&](int col, int row) {
        const uint8_t* p = &image.rgba[(static_cast<size_t>(row) * image.width + col) * 4];
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    // The inside of a stroke has the most common opaque colour of the image: the letters' fill,
    // not their darker rim or shadow.
    std::map<std::array<int, 3>, int> colours;
    const int reach = 1;
    std::vector<std::pair<int, int>> inside;
    for (int row = 0; row < image.height; ++row) {
        for (int col = 0; col < image.width; ++col) {
            bool solid = true;
            for (int dy = -reach; dy <= reach && solid; ++dy)
                for (int dx = -reach; dx <= reach && solid; ++dx)
                    solid = alphaAt(col + dx, row + dy) >= 250;
            if (solid) {
                inside.emplace_back(col, row);
                ++colours[rgbAt(col, row)];
            }
        }
    }
    if (inside.empty()) return 0;
    const auto fill = std::max_element(colours.begin(), colours.end(), [](auto& a, auto& b) {
                          return a.second < b.second;
                      })->first;
    const float kx = node.contentSize().width / static_cast<float>(image.width);
    const float ky = node.contentSize().height / static_cast<float>(image.height);
    const float ht = node.contentSize().height;
    std::vector<double> ratios;
    for (auto [col, row] : inside) {
        const auto c = rgbAt(col, row);
        if (std::abs(c[0] - fill[0]) + std::abs(c[1] - fill[1]) + std::abs(c[2] - fill[2]) > 24)
            continue;
        const tw::Vec2 px = h.toPixels(&node, {(col + 0.5f) * kx, ht - (row + 0.5f) * ky});
        const int x = static_cast<int>(px.x), y = static_cast<int>(px.y);
        if (x < 0 || y < 0 || x >= with.width || y >= with.height) continue;
        const double a = luminance(with.pixel(x, y)), b = luminance(without.pixel(x, y));
        ratios.push_back((std::max(a, b) + 0.05) / (std::min(a, b) + 0.05));
    }
    if (ratios.empty()) return 0;
    std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
    return ratios[ratios.size() / 2];
}

// The least contrast that lets a beginning reader pick out a letter (the usual rule for text).
constexpr double kReadableContrast = 4.5;

struct Reading {
    tw::Node* node;
    const tw::Image* image;
    std::string what;
};

// Measures every reading of one screen: the letters do not overlap one another, so one frame
// with all of them and one without any give each its background. Adds the faint ones to `faint`
// and returns how many were measured.
int measureReadings(GameHarness& h, const std::vector<Reading>& readings,
                    std::vector<std::string>& faint) {
    const tw::Framebuffer with = drawnFrame(h);
    std::vector<bool> visible;
    for (const Reading& r : readings) {
        visible.push_back(r.node->isVisible());
        r.node->setVisible(false);
    }
    const tw::Framebuffer without = drawnFrame(h);
    int measured = 0;
    for (size_t i = 0; i < readings.size(); ++i) {
        readings[i].node->setVisible(visible[i]);
        if (!readings[i].image) continue;
        const double ratio =
            contrastToBehind(h, *readings[i].node, *readings[i].image, with, without);
        if (ratio <= 0) continue;
        ++measured;
        if (ratio >= kReadableContrast) continue;
        char figure[16];
        std::snprintf(figure, sizeof figure, "%.2f", ratio);
        faint.push_back(readings[i].what + " " + figure + ":1");
    }
    return measured;
}

TEST_F(PhoneLayout, LettersAndNamesStandOutFromWhatIsBehindThem) {
    std::vector<std::string> faint;
    int measured = 0, expected = 0;
    // Fill the Blank: the word's letters and the four letter buttons, over a few words.
    for (int level : {0, 76, 207, 323}) {
        auto* game = dynamic_cast<FillTheBlank*>(enter(kGameFillTheBlank, level));
        ASSERT_NE(game, nullptr);
        std::vector<Reading> readings;
        const std::string at = "Fill the Blank level " + std::to_string(level);
        for (tw::Label* l : game->letterLabels) {
            // A space draws nothing and is not counted as measured.
            if (l && l->string() != " ")
                readings.push_back({l, l->image(), at + " letter \"" + l->string() + "\""});
        }
        for (tw::Label* l : game->answerLabels) {
            if (l) readings.push_back({l, l->image(), at + " button \"" + l->string() + "\""});
        }
        expected += static_cast<int>(readings.size());
        measured += measureReadings(*harness_, readings, faint);
    }
    // ABC: every letter picture on its tile (levels whose letters cover a to z).
    std::set<std::string> seen;
    for (int level = 0; level < 65 && seen.size() < 25; ++level) {
        auto* game = dynamic_cast<ABC*>(enter(kGameABC, level));
        ASSERT_NE(game, nullptr);
        std::vector<Reading> readings;
        for (int k = 0; k < game->rowCount; ++k) {
            auto* image = dynamic_cast<tw::Sprite*>(game->leftImages[k]);
            if (image && seen.insert(game->letters[k]).second)
                readings.push_back({image, image->image(), "ABC letter " + game->letters[k]});
        }
        expected += static_cast<int>(readings.size());
        measured += measureReadings(*harness_, readings, faint);
    }
    EXPECT_GE(seen.size(), 20u) << "the letters ABC shows";
    // Find the Name: the names on their buttons.
    for (int level : {0, 131, 234, 236}) {
        auto* game = dynamic_cast<FindTheName*>(enter(kGameFindTheName, level));
        ASSERT_NE(game, nullptr);
        std::vector<Reading> readings;
        for (tw::Label* l : game->answerLabels) {
            if (l) readings.push_back({l, l->image(), "Find the Name \"" + l->string() + "\""});
        }
        expected += static_cast<int>(readings.size());
        measured += measureReadings(*harness_, readings, faint);
    }
    // Match the Spelling's names and Maths' sums and answers: labels on the board's items.
    const std::pair<int, const char*> boards[] = {{kGameMatchTheSpelling, "Match the Spelling"},
                                                  {kGameMaths, "Maths"}};
    for (auto [gameIndex, name] : boards) {
        for (int level : {0, 26, 47}) {
            auto* board = dynamic_cast<LineBoard*>(enter(gameIndex, level));
            ASSERT_NE(board, nullptr) << name;
            std::vector<Reading> readings;
            for (int k = 0; k < board->rowCount; ++k) {
                for (tw::Sprite* item : {board->leftItems[k], board->rightItems[k]}) {
                    for (const auto& child : item->children()) {
                        if (auto* l = dynamic_cast<tw::Label*>(child.get()))
                            readings.push_back(
                                {l, l->image(), std::string(name) + " \"" + l->string() + "\""});
                    }
                }
            }
            expected += static_cast<int>(readings.size());
            measured += measureReadings(*harness_, readings, faint);
        }
    }
    // Without the font nothing is drawn and nothing could be judged.
    EXPECT_EQ(measured, expected);
    EXPECT_EQ(faint, std::vector<std::string>{});
}

}  // namespace
