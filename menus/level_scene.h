// The game picker: one icon per game on pages of a 2 x 2 grid (two pages for the seven shipped
// games), page buttons, a page indicator and a back button. A tap on icon i stores i in whichLevel,
// locks input and, 1.0 s later, fades to that minigame, once the host has the game's pictures
// (until then the icon breathes and the picker takes touches again). Opening the picker resets
// levelUp.
#pragma once

#include <string>
#include <vector>

#include "app/game_state.h"
#include "engine/core/tarnwick_engine.h"

class LevelScene : public tw::Layer {
public:
    static tw::RefPtr<tw::Scene> createScene();
    // The pictures the picker shows as it opens, then those the games open with, for the
    // screens before it to have decoded ahead.
    static std::vector<std::string> picturesSoon();
    bool init() override;
    std::string className() const override { return "LevelScene"; }
    void onKeyReleased(int keyCode) override;
    bool onTouchBegan(const tw::Touch& touch);
    void onTouchMoved(const tw::Touch& touch);
    void onTouchEnded(const tw::Touch& touch);

    // Fades (1.0 s) to the minigame of whichLevel; goes nowhere for an index outside the game
    // list. An index with no registered minigame comes back to a fresh picker.
    void playLvl();

    tw::Sprite* bgSprite = nullptr;
    tw::Sprite* titleSprite = nullptr;
    tw::Sprite* backButton = nullptr;
    tw::Sprite* nextButton = nullptr;
    tw::Sprite* prevButton = nullptr;
    // One icon per game of the game list, by game index, from each game's record; page p
    // holds games 4p to 4p + 3.
    std::vector<tw::Sprite*> gameIcons;
    // One dot per page.
    std::vector<tw::Sprite*> pageDots;
    tw::Sprite* pageMarker = nullptr;
    tw::ParticleSystem* pickerParticles = nullptr;

private:
    void runPulse(tw::Sprite* button, bool pageButton);
    void addFocusItems();
    int pageCount() const { return static_cast<int>(pageDots.size()); }
    void slidePages(bool forward);
    void waitForPictures();
    void stopWaiting();

    int page_ = 0;                     // the page shown, or being slid to
    int waitingGame_ = -1;             // the game whose pictures the picker waits for, or -1
    tw::Action* waitPulse_ = nullptr;  // its icon's breathing, owned by the icon
};
