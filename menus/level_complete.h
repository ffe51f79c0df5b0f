// The level-complete layer a minigame lays over itself every few levels (z-order 1000 in its
// game layer, sharing its squash): a backdrop, a panel, a random praise text and two buttons
// popping in, with clapping. Button 0 leads to the picker, button 1 continues the minigame of
// whichLevel; the Back key goes to the picker at once. All input is off for the first 1.0 s.
//
//   auto layer = LevelComplete::create();
//   gameLayer->addChild(layer, 1000);
#pragma once

#include <array>

#include "engine/core/tarnwick_engine.h"

class LevelComplete : public tw::Layer {
public:
    // Made and set up the way a scene factory makes its layer; the set-up always succeeds.
    static tw::RefPtr<LevelComplete> create();
    bool init() override;
    std::string className() const override { return "LevelComplete"; }
    void onKeyReleased(int keyCode) override;
    bool onTouchBegan(const tw::Touch& touch);
    void onTouchMoved(const tw::Touch& touch);
    void onTouchEnded(const tw::Touch& touch);

    // Lets keys and touches in again after the opening lock.
    void keyBackStart();

    tw::Sprite* backdrop = nullptr;
    tw::Sprite* popupPanel = nullptr;
    tw::Label* praiseLabel = nullptr;
    std::array<tw::Sprite*, 2> choiceButtons{};

private:
    void pressButton(tw::Sprite* button);
    void continueWhenReady();
};

// The praise texts and their sizes.
constexpr const char* kPraiseWellDone = "praise.well_done";
constexpr const char* kPraiseCongratulations = "praise.congratulations";
constexpr const char* kPraiseKeepPlaying = "praise.keep_playing";
