// Every screen drawn in the pseudo-language: texts about 40 % longer than English and spelt in
// accented letters must still stay inside the button or panel they sit on and inside the
// screen, no word may be broken across lines, and no label may show plain ASCII letters (a text
// that did not come from the language's tables). This is how a second language is checked.
#include "tests/support/pseudo_language.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_state.h"
#include "app/minigame_factory.h"
#include "app/texts.h"
#include "menus/grown_ups_corner.h"
#include "menus/level_complete.h"
#include "menus/level_scene.h"
#include "menus/main_screen.h"
#include "menus/parental_gate.h"
#include "minigames/framework/hand_hint.h"
#include "minigames/framework/minigame_frame.h"
#include "tests/support/game_harness.h"
#include "tests/support/gate_driver.h"
#include "tests/support/seen_rect.h"

namespace {

// Half a design unit: the soft edge of a glyph may touch its panel's edge.
constexpr float kSlack = 0.5f;

bool inside(const tw::Rect& inner, const tw::Rect& outer) {
    return inner.minX() >= outer.minX() - kSlack && inner.maxX() <= outer.maxX() + kSlack &&
           inner.minY() >= outer.minY() - kSlack && inner.maxY() <= outer.maxY() + kSlack;
}

// Drawn at all: visible with its parents, not faded out and not scaled to nothing.
bool shows(const tw::Node* node) {
    for (const tw::Node* n = node; n; n = n->parent()) {
        if (!n->isVisible() || n->opacity() == 0 || n->scaleX() == 0 || n->scaleY() == 0)
            return false;
    }
    return true;
}

// The labels and pictures in the order they are drawn: children by z, those below zero under
// their parent.
void collect(tw::Node* node, std::vector<const tw::Node*>& drawn) {
    const std::vector<tw::Node*> children = node->sortedChildren();
    auto it = children.begin();
    for (; it != children.end() && (*it)->localZOrder() < 0; ++it) collect(*it, drawn);
    if (shows(node) &&
        (dynamic_cast<const tw::Label*>(node) || (dynamic_cast<const tw::Sprite*>(node) &&
                                                  static_cast<const tw::Sprite*>(node)->image()))) {
        drawn.push_back(node);
    }
    for (; it != children.end(); ++it) collect(*it, drawn);
}

std::string describe(const tw::Rect& r) {
    std::ostringstream out;
    out << "(" << r.minX() << ", " << r.minY() << ") to (" << r.maxX() << ", " << r.maxY() << ")";
    return out.str();
}

// What is wrong with the screen's texts, one line each; empty when nothing is.
// Licence texts are shown as they were published, in no language of ours: they must stay on
// their page like any text but need not be marked, and their addresses may break.
std::vector<std::string> textFaults(GameHarness& h, const std::string& screen,
                                    const std::string& asPublished = "") {
    std::vector<const tw::Node*> drawn;
    collect(h.runningScene(), drawn);
    const tw::Size win = h.director().winSize();
    const tw::Rect window{0, 0, win.width, win.height};
    std::vector<std::string> faults;
    const auto fault = [&](const tw::Label* label, const std::string& what) {
        faults.push_back(screen + ": \"" + label->string() + "\" " + what);
    };
    const auto isBackdrop = [&](const tw::Rect& r) {
        return r.size.width >= win.width * 0.98f && r.size.height >= win.height * 0.5f;
    };
    for (size_t i = 0; i < drawn.size(); ++i) {
        const auto* label = dynamic_cast<const tw::Label*>(drawn[i]);
        if (!label || label->string().empty()) continue;
        if (label->string() != asPublished && !isPseudoText(label->string()))
            fault(label, "is not in the language's tables");
        const tw::Image* image = label->image();
        if (!image) continue;
        const tw::Rect seen = seenRect(*label, *image);
        if (seen.size.width <= 0) continue;
        if (!inside(seen, window)) fault(label, "leaves the screen: " + describe(seen));
        // The pictures drawn under it since the last backdrop as large as the screen (a veil
        // hides what was before it); of them, the panel or button it lies on is the smallest
        // under its middle.
        std::vector<std::pair<const tw::Sprite*, tw::Rect>> near;
        for (size_t j = 0; j < i; ++j) {
            const auto* s = dynamic_cast<const tw::Sprite*>(drawn[j]);
            if (!s) continue;
            const tw::Rect r = seenRect(*s, *s->image());
            if (r.size.width <= 0) continue;
            if (isBackdrop(r)) {
                near.clear();
                continue;
            }
            near.emplace_back(s, r);
        }
        const size_t below = near.size();
        // And what is drawn over it until the next veil: a button placed beside it.
        for (size_t j = i + 1; j < drawn.size(); ++j) {
            const auto* s = dynamic_cast<const tw::Sprite*>(drawn[j]);
            if (!s) continue;
            const tw::Rect r = seenRect(*s, *s->image());
            if (r.size.width <= 0) continue;
            if (isBackdrop(r)) break;
            near.emplace_back(s, r);
        }
        const tw::Vec2 middle{seen.midX(), seen.midY()};
        const tw::Sprite* under = nullptr;
        tw::Rect underRect;
        for (size_t k = 0; k < below; ++k) {
            const auto& [s, r] = near[k];
            if (!r.containsPoint(middle)) continue;
            if (!under ||
                r.size.width * r.size.height < underRect.size.width * underRect.size.height) {
                under = s;
                underRect = r;
            }
        }
        if (under && !inside(seen, underRect)) {
            fault(label, "spills out of " + under->textureName() + ": " + describe(seen) + " on " +
                             describe(underRect));
        }
        // Nor may it run over a smaller picture on the same panel: a button beside it.
        for (const auto& [s, r] : near) {
            if (s == under || !r.intersectsRect(seen)) continue;
            if (under &&
                r.size.width * r.size.height >= underRect.size.width * underRect.size.height)
                continue;
            if (r.containsPoint(middle)) continue;
            fault(label,
                  "runs over " + s->textureName() + ": " + describe(seen) + " on " + describe(r));
        }
        // A word wider than the label's lines is broken between its letters (a licence's long
        // addresses have nowhere else to break).
        const float width = label->dimensions().width;
        if (width > 0 && label->string() != asPublished) {
            std::istringstream words(label->string());
            std::string word;
            while (words >> word) {
                auto alone = tw::Label::createWithTTF(word, label->fontFile(), label->fontSize());
                if (alone->contentSize().width > width) fault(label, "breaks \"" + word + "\"");
            }
        }
    }
    return faults;
}

class PseudoLanguage : public testing::Test {
protected:
    void SetUp() override {
        HarnessOptions o;
        o.frameSize = {450, 800};
        harness_ = std::make_unique<GameHarness>(o);
        if (!std::filesystem::exists(std::filesystem::path(harness_->assetsDir()) / "calibrib.ttf"))
            GTEST_SKIP() << "needs the built assets: the drawn letters are what is measured";
        ASSERT_TRUE(harness_->launch());
    }

    void check(const std::string& screen, const std::string& asPublished = "") {
        const auto faults = textFaults(*harness_, screen, asPublished);
        ++screensChecked_;
        for (const std::string& f : faults) ADD_FAILURE() << f;
    }

    PseudoLanguageGuard language_;
    std::unique_ptr<GameHarness> harness_;
    int screensChecked_ = 0;
};

TEST_F(PseudoLanguage, EveryScreenKeepsItsTextsInsideTheirPlaces) {
    GameHarness& h = *harness_;
    h.runSeconds(1.0);
    check("splash");
    h.runSeconds(1.0 + 3.5);
    auto* menu = h.screen<MainScreen>();
    ASSERT_NE(menu, nullptr);
    check("main menu");

    h.tapNode(menu->playButton);
    h.runSeconds(0.3 + 1.0 + 0.5);
    auto* picker = h.screen<LevelScene>();
    ASSERT_NE(picker, nullptr);
    check("picker page 1");
    h.tapNode(picker->nextButton);
    h.runSeconds(1.5);
    check("picker page 2");

    for (int game = 0; game < kGameCount; ++game) {
        // The boards as a child plays them, without the hand lying over them on a first visit.
        h.engine().store().setBool(HandHint::shownKey(game), true);
        for (int level : {0, 7}) {
            h.engine().store().setInt(globleLevelKey(game), level);
            h.show(createMinigameScene(game));
            h.runSeconds(1.5);
            ASSERT_NE(h.screen<MinigameFrame>(), nullptr) << "game " << game;
            check("game " + std::to_string(game) + " level " + std::to_string(level));
        }
    }
    whichLevel = 0;
    h.show(createMinigameScene(whichLevel));
    h.runSeconds(1.0);
    // Each of the three praises, by the draws that pick them.
    for (const std::vector<uint32_t>& draws : {std::vector<uint32_t>{0u, 1u}, {1u, 0u}, {1u, 1u}}) {
        size_t used = 0;
        tw::engine().random().inject([&] { return draws[used++ % draws.size()]; });
        auto layer = LevelComplete::create();
        tw::engine().random().inject(nullptr);
        h.runningLayer()->addChild(layer, 1000);
        h.runSeconds(2.5);
        check("level complete");
        h.runningLayer()->removeChild(layer.get());
    }

    h.show(MainScreen::createScene());
    h.runSeconds(3.5);
    menu = h.screen<MainScreen>();
    ASSERT_NE(menu, nullptr);
    h.tapNode(menu->cornerButton);
    h.runSeconds(0.5);
    check("gate");

    answerGate(h, menu->gate);
    h.runSeconds(1.5);
    auto* corner = h.screen<GrownUpsCorner>();
    ASSERT_NE(corner, nullptr);
    check("corner progress");
    h.tapNode(corner->progress().startOverButtons[0]);
    h.runSeconds(0.5);
    check("corner start-over question");
    h.tapNode(corner->confirm().noButton);
    h.runSeconds(0.5);
    corner->showPage(GrownUpsCorner::Page::Settings);
    check("corner settings");
    // Each switch shows its other word.
    for (tw::Sprite* button : corner->settings().switchButtons) h.tapNode(button);
    h.runSeconds(0.5);
    check("corner settings switched");
    corner->showPage(GrownUpsCorner::Page::About);
    CornerAboutPage& about = corner->about();
    const std::string credits = cornerCreditsText();
    int creditPages = 0;
    for (int i = 0; i < static_cast<int>(about.pages().size()); ++i) {
        about.showPage(i);
        const std::string& page = about.pages()[static_cast<size_t>(i)];
        // The credits come first, from the tables; the licences follow as published.
        const bool fromTables = credits.find(page.substr(0, 24)) != std::string::npos;
        creditPages += fromTables ? 1 : 0;
        check("corner about page " + std::to_string(i + 1), fromTables ? "" : page);
    }
    EXPECT_GE(creditPages, 1);
    EXPECT_GE(screensChecked_, 5 + 2 * kGameCount + 4);
}

// The test's own yardstick: English passes the letter check only where it has none, and the
// pseudo-language turns every table text into marked, longer text.
TEST(PseudoLanguageTexts, EveryTextIsMarkedLongerAndAccented) {
    const Language pseudo = pseudoLanguage();
    const Language& english = englishLanguage();
    ASSERT_EQ(pseudo.texts.size(), english.texts.size());
    for (size_t i = 0; i < english.texts.size(); ++i) {
        const auto& [key, text] = english.texts[i];
        SCOPED_TRACE(key);
        ASSERT_EQ(pseudo.texts[i].first, key);
        const std::string& marked = pseudo.texts[i].second;
        EXPECT_TRUE(isPseudoText(marked)) << marked;
        EXPECT_EQ(marked.front(), '[');
        EXPECT_EQ(marked.back(), ']');
        const bool hasLetter =
            std::any_of(text.begin(), text.end(), [](char c) { return std::isalpha(c) != 0; });
        if (hasLetter) {
            EXPECT_FALSE(isPseudoText(text)) << text;
        }
    }
    setLanguage(pseudo);
    EXPECT_EQ(::text("gate.ask"), "[ŤáṗŤá ťĥéšéťĥ ñüḿḃéŕšñüḿ íñí öŕďéŕöŕ:]");
    setLanguage(englishLanguage());
    ASSERT_EQ(pseudo.alphabet.size(), english.alphabet.size());
    EXPECT_EQ(pseudo.alphabet[0].capital, "Á");
    EXPECT_EQ(pseudo.alphabet[0].clip, english.alphabet[0].clip);
}

}  // namespace
