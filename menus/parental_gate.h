// The parental gate: a small layer over the main menu that stands between a child and
// anything that leaves the game or changes its settings. It asks, in words, for five different
// numbers tapped in order on ten number keys laid out at random ("Tap these numbers in order:
// four, nine, one, seven, two"). A reading adult passes in seconds; a child tapping at random
// does not: any tap that is not the next right key closes the gate with nothing opened, as do
// the close button and the Back key (routed here by the screen that owns the gate). The gate
// takes every touch while it is open, so nothing underneath reacts, and leaves the screen
// exactly as it was when it closes.
//
//   gate = ParentalGate::create();
//   addChild(gate, kGateZ);                       // hidden until opened
//   gate->open([] { openTheCorner(); });          // onPass runs after the fifth right key
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/tarnwick_engine.h"

class ParentalGate : public tw::Layer {
public:
    static constexpr int kAnswerLength = 5;
    static constexpr int kKeyCount = 10;

    static tw::RefPtr<ParentalGate> create();
    // The pictures the gate is made of, for a host that decodes them ahead.
    static std::vector<std::string> pictures();
    bool init() override;
    std::string className() const override { return "ParentalGate"; }

    // Shows the gate with a fresh question and key layout; `onPass` runs once, after the last
    // right key. Does nothing while the gate is already open.
    void open(std::function<void()> onPass);
    // Hides the gate with nothing opened.
    void close();
    bool isOpen() const { return isOpen_; }

    bool onTouchBegan(const tw::Touch& touch);

    // The numbers asked for, in order, and the key that shows a digit (0..9).
    const std::array<int, kAnswerLength>& answer() const { return answer_; }
    tw::Sprite* keyFor(int digit) const;
    // How many right keys have been tapped since the gate opened.
    int rightTaps() const { return rightTaps_; }

    tw::Sprite* backdrop = nullptr;
    tw::Sprite* panel = nullptr;
    tw::Sprite* closeButton = nullptr;
    tw::Label* titleLabel = nullptr;
    tw::Label* askLabel = nullptr;
    tw::Label* numbersLabel = nullptr;
    std::array<tw::Sprite*, kKeyCount> keys{};  // keys[d] shows the digit d
    std::array<tw::Sprite*, kAnswerLength> progressDots{};

private:
    void drawQuestion();
    void pass();

    bool isOpen_ = false;
    int rightTaps_ = 0;
    std::array<int, kAnswerLength> answer_{};
    // The widest the numbers may be drawn, in the gate's units.
    float numbersRoom_ = 0;
    std::function<void()> onPass_;
};

// The numbers the gate asks for, as words ("zero" to "nine").
std::string gateNumberWord(int digit);
