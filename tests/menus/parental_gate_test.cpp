// The parental gate in front of "More games", "Rate" and the grown-ups' corner: its question,
// the right answer passing, and Back, a wrong key, a miss or the close button closing it with
// nothing opened. (The monkey's random taps against it: tests/robustness.)
#include "menus/parental_gate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>

#include "app/game_state.h"
#include "menus/grown_ups_corner.h"
#include "menus/main_screen.h"
#include "tests/support/game_harness.h"
#include "tests/support/gate_driver.h"

namespace {

// 3.5 s at 60 frames a second: all buttons have arrived and the opening lock is over.
constexpr int kSettledFrames = 210;

// Launches the game and waits until the menu has settled, so a test can tap a gated button
// straight away. By default it uses the gate options, under which More games has a store address
// to open.
struct GatedMenu {
    explicit GatedMenu(HarnessOptions o = gateOptions()) : h(std::move(o)) {
        EXPECT_TRUE(h.launch());
        h.runSeconds(2.0);
        menu = h.screen<MainScreen>();
        h.runFrames(kSettledFrames);
    }
    ParentalGate* gate() const { return menu->gate; }
    GameHarness h;
    MainScreen* menu = nullptr;
};

// Picks out the records that show something was opened or left: addresses, service calls and scene
// changes, in log order, as "kind detail". Sounds, saves and the gate's own records are passed
// over, so an empty result means the gate held.
std::vector<std::string> leavingSince(GameHarness& h, size_t mark) {
    std::vector<std::string> out;
    for (const auto& r : h.recordsSince(mark)) {
        if (r.kind == "url" || r.kind == "service" || r.kind == "scene") {
            out.push_back(r.kind + " " + r.detail);
        }
    }
    return out;
}

TEST(ParentalGate, AsksForFiveDifferentNumbersInWordsOnShuffledKeys) {
    GatedMenu m;
    ParentalGate* gate = m.gate();
    EXPECT_FALSE(gate->isOpen());
    EXPECT_FALSE(gate->isVisible());
    std::set<std::string> questions;
    // Each entry lists the x and y of the keys in digit order, so two rounds give equal entries
    // just when the keys lie in the same places.
    std::set<std::vector<float>> layouts;
    for (int round = 0; round < 12; ++round) {
        m.h.tapNode(m.menu->cornerButton);
        ASSERT_TRUE(gate->isOpen());
        EXPECT_TRUE(gate->isVisible());
        const auto& answer = gate->answer();
        std::string words;
        for (size_t i = 0; i < answer.size(); ++i) {
            // Builds the question from the answer's digits, with a comma before each word but the
            // first, to compare with the label.
            words += (i ? ", " : "") + std::string(gateNumberWord(answer[i]));
        }
        EXPECT_EQ(gate->numbersLabel->string(), words);
        // A set drops duplicates, so equal sizes prove that no number is asked twice. The test
        // with a repeated right number relies on this.
        EXPECT_EQ(std::set<int>(answer.begin(), answer.end()).size(), answer.size());
        questions.insert(words);
        // Every key shows its digit, lies on the panel and has a place of its own.
        const tw::Rect panel = gate->panel->boundingBox();
        std::vector<float> places;
        std::set<std::pair<float, float>> seen;
        for (int d = 0; d < ParentalGate::kKeyCount; ++d) {
            tw::Sprite* key = gate->keyFor(d);
            // The digit is the key's first child. The cast gives null for any other kind of node,
            // and the ASSERT stops the test before it is used.
            auto* digit = dynamic_cast<tw::Label*>(key->children().front().get());
            ASSERT_NE(digit, nullptr);
            EXPECT_EQ(digit->string(), std::to_string(d));
            const tw::Rect box = key->boundingBox();
            // Two opposite corners are enough: a box with upright sides lies inside the panel if
            // both of them do.
            EXPECT_TRUE(panel.containsPoint({box.minX(), box.minY()}) &&
                        panel.containsPoint({box.maxX(), box.maxY()}));
            seen.insert({key->position().x, key->position().y});
            places.push_back(key->position().x);
            places.push_back(key->position().y);
        }
        EXPECT_EQ(seen.size(), static_cast<size_t>(ParentalGate::kKeyCount));
        layouts.insert(places);
        // Checked in each round, so progress dots must start unlit at each opening.
        for (tw::Sprite* dot : gate->progressDots)
            EXPECT_EQ(dot->textureName(), "n_round_back.png");
        m.h.keyBack();
        // 60 frames outlast the corner button's lock of 54; sooner, the next tap would be refused
        // and the gate would stay shut.
        m.h.runFrames(60);
    }
    // A fresh question and key order each time.
    EXPECT_GE(questions.size(), 10u);
    EXPECT_GE(layouts.size(), 10u);
}

TEST(ParentalGate, TheRightNumbersInOrderPassOnlyAfterTheLast) {
    GatedMenu m;
    ParentalGate* gate = m.gate();
    m.h.tapNode(m.menu->moreButton);
    // Marked after the gate has opened, so that what follows is due to the keys alone.
    const size_t mark = m.h.mark();
    for (int i = 0; i < ParentalGate::kAnswerLength; ++i) {
        EXPECT_TRUE(leavingSince(m.h, mark).empty()) << "after " << i << " right keys";
        EXPECT_TRUE(gate->isOpen());
        m.h.tapNode(gate->keyFor(gate->answer()[static_cast<size_t>(i)]));
        // The last right key closes the gate, so tap count and dot are checked just for the keys
        // before it.
        if (i + 1 < ParentalGate::kAnswerLength) {
            EXPECT_EQ(gate->rightTaps(), i + 1);
            EXPECT_EQ(gate->progressDots[static_cast<size_t>(i)]->textureName(), "n_round_up.png");
        }
    }
    EXPECT_FALSE(gate->isOpen());
    EXPECT_FALSE(gate->isVisible());
    // The address opens with the last key itself, before another frame is run, and it opens once.
    EXPECT_EQ(leavingSince(m.h, mark), std::vector<std::string>{"url https://store.example/dev"});
    // Passed through the corner button, the gate leads to the grown-ups' corner.
    m.h.runFrames(60);
    m.h.tapNode(m.menu->cornerButton);
    answerGate(m.h, gate);
    m.h.runSeconds(1.1);
    EXPECT_NE(m.h.screen<GrownUpsCorner>(), nullptr);
}

TEST(ParentalGate, BackAWrongKeyAMissAndTheCloseButtonCloseItWithNothingOpened) {
    struct Case {
        const char* name;
        int rightFirst;  // right keys tapped before the closing act
        std::function<void(GatedMenu&)> act;
    };
    // The key after the right one, wrapping to 0 past the last digit, is sure to be wrong.
    // rightTaps is the index of the number asked next, so the helper also works after some right
    // keys.
    const auto wrongKey = [](GatedMenu& m) {
        ParentalGate* g = m.gate();
        const int right = g->answer()[static_cast<size_t>(g->rightTaps())];
        m.h.tapNode(g->keyFor((right + 1) % ParentalGate::kKeyCount));
    };
    // With two right keys tapped, the first number has been used up. As all the numbers differ it
    // can't be the third one, so it counts as wrong although it belongs to the answer.
    const auto keyAskedBefore = [](GatedMenu& m) {
        ParentalGate* g = m.gate();
        m.h.tapNode(g->keyFor(g->answer()[0]));
    };
    const Case cases[] = {
        {"back key", 0, [](GatedMenu& m) { m.h.keyBack(); }},
        {"back key after three right", 3, [](GatedMenu& m) { m.h.keyBack(); }},
        {"wrong key", 0, wrongKey},
        {"wrong key after four right", 4, wrongKey},
        {"a right number again", 2, keyAskedBefore},
        {"close button", 1, [](GatedMenu& m) { m.h.tapNode(m.gate()->closeButton); }},
        {"the title", 0, [](GatedMenu& m) { m.h.tapNode(m.gate()->titleLabel); }},
        {"beside the panel", 0,
         [](GatedMenu& m) {
             m.h.tapPx({10, 10});
         }},
        {"where play lies under it", 0,
         [](GatedMenu& m) { m.h.tapPx(m.h.centreInPixels(m.menu->playButton)); }},
    };
    for (const Case& c : cases) {
        // Nine closing acts from three buttons make 27 runs, each with a new menu, so no lock or
        // progress is carried over.
        for (int which = 0; which < 3; ++which) {
            SCOPED_TRACE(std::string(c.name) + " / button " + std::to_string(which));
            GatedMenu m;
            tw::Sprite* button = which == 0   ? m.menu->moreButton
                                 : which == 1 ? m.menu->rateButton
                                              : m.menu->cornerButton;
            m.h.tapNode(button);
            ASSERT_TRUE(m.gate()->isOpen());
            for (int i = 0; i < c.rightFirst; ++i) {
                m.h.tapNode(m.gate()->keyFor(m.gate()->answer()[static_cast<size_t>(i)]));
            }
            // Set after the opening tap and the right keys, whose sounds would otherwise break the
            // check for silence.
            const size_t mark = m.h.mark();
            c.act(m);
            EXPECT_FALSE(m.gate()->isOpen());
            EXPECT_FALSE(m.gate()->isVisible());
            // Two seconds leave time for anything started with a delay or a fade to appear.
            m.h.runSeconds(2.0);
            // Nothing opened, nothing left the game, the menu stays; quietly.
            EXPECT_EQ(leavingSince(m.h, mark), std::vector<std::string>{});
            EXPECT_TRUE(m.h.effectsSince(mark).empty());
            EXPECT_TRUE(m.h.storeRecordsSince(mark).empty());
            EXPECT_EQ(m.h.exitPromptCalls(), 0);
            EXPECT_EQ(m.h.screen<MainScreen>(), m.menu);
            // And the menu under it plays on as before.
            const bool sfx = SFX;
            m.h.tapNode(m.menu->soundButton);
            EXPECT_NE(SFX, sfx);
            // With the gate gone Back reaches the menu again. The count of exactly 1 also shows
            // that no earlier Back, used to close the gate, went through to the prompt.
            m.h.keyBack();
            EXPECT_EQ(m.h.exitPromptCalls(), 1);
        }
    }
}

// Checks that the gate is a layer over a living menu and no pause: animations run on beneath it,
// and a half-given answer outlasts the background.
TEST(ParentalGate, StaysThroughATripToTheBackgroundAndNeverHoldsTheMenuBack) {
    GatedMenu m;
    m.h.tapNode(m.menu->cornerButton);
    ParentalGate* gate = m.gate();
    m.h.tapNode(gate->keyFor(gate->answer()[0]));
    // The menu's own animations run on under the gate.
    const float angle = m.menu->playGlow->rotation();
    m.h.runFrames(30);
    EXPECT_NE(m.menu->playGlow->rotation(), angle);
    m.h.engine().enterBackground();
    // Frames are run while the game is in the background, so the gate would have the chance to
    // close or reset if it reacted to that.
    m.h.runFrames(30);
    m.h.engine().enterForeground();
    EXPECT_TRUE(gate->isOpen());
    EXPECT_EQ(gate->rightTaps(), 1);
    // Starts at 1 because the first key was tapped before the trip. If the progress had been lost,
    // the second number would count as wrong and close the gate.
    for (int i = 1; i < ParentalGate::kAnswerLength; ++i) {
        m.h.tapNode(gate->keyFor(gate->answer()[static_cast<size_t>(i)]));
    }
    m.h.runSeconds(1.1);
    EXPECT_NE(m.h.screen<GrownUpsCorner>(), nullptr);
}

}  // namespace
