// The main menu: an animated picture scene with the title, the play button (to the game
// picker), the sound switch, the more-games and the rate buttons. Locked for its first 1.0 s;
// each button ignores taps for 0.9 s after one. The Back key opens the exit prompt. "More
// games", "Rate" and the grown-ups' corner button open the parental gate first; while the gate
// is open it takes the touches and the Back key closes it.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/tarnwick_engine.h"

class ChildChooser;
class ParentalGate;

class MainScreen : public tw::Layer {
public:
    static tw::RefPtr<tw::Scene> createScene();
    // The pictures the menu opens with (its gate's included), for a host that decodes them ahead.
    static std::vector<std::string> picturesSoon();
    bool init() override;
    std::string className() const override { return "MainScreen"; }
    void onKeyReleased(int keyCode) override;
    bool onTouchBegan(const tw::Touch& touch);
    void onTouchMoved(const tw::Touch& touch);
    void onTouchEnded(const tw::Touch& touch);

    // Fades to the game picker in 1.0 s.
    void newGame();
    // Lets keys and touches in again after the opening lock.
    void keyBackStart();

    tw::Sprite* bgSprite = nullptr;
    std::array<tw::Sprite*, 5> menuObjects{};
    tw::Sprite* titleSprite = nullptr;
    tw::Sprite* playButton = nullptr;
    tw::Sprite* playGlow = nullptr;
    tw::Sprite* soundButton = nullptr;
    tw::Sprite* moreButton = nullptr;
    tw::Sprite* rateButton = nullptr;
    tw::ParticleSystem* menuParticles = nullptr;
    // The small button in the top right corner that leads, through the gate, to the
    // grown-ups' corner; and the gate in front of it, of "More games" and of "Rate".
    tw::Sprite* cornerButton = nullptr;
    ParentalGate* gate = nullptr;
    // Who plays, with two or more children (nullptr with one).
    ChildChooser* chooser = nullptr;

private:
    // (sx, sy * Scale_XY): each picture squashed for the phone layout.
    float menuScaleX() const;
    float menuScaleY() const;
    // The steps of init, in the order they run: the order of addChild is the draw order of
    // equal z.
    void addBackground();
    void addMenuObjects();
    void addSoundButton();
    void addTitleAndPlay();
    void addSideButtons();
    void addParticles();
    void addCornerAndGate();
    void runPress(tw::Sprite* button);
    void addFocusItems();
    static bool isReady(const tw::Sprite* button);
    void toggleSound();
    // What "More games" and "Rate" do once the gate is passed: the addresses when a build sets
    // them, else the grown-ups' corner (its about page for "Rate").
    void moreGamesPassed();
    void ratePassed();
};
