// The hand that shows the way: the first time a child opens a game, a cartoon hand plays the
// first right move on the real board (it draws the line from an item to its partner, points at
// the right letter or name, or turns a card and its pair up and back again). After 10 s in a
// level without a touch it shows a move that is still open again and the game says what to do.
//
// It is only a picture over the board: every touch goes on to the game as before, the first
// touch hides the hand, and it joins, counts and stores nothing but the game's "HandShown_%d"
// (missing: not shown yet). Each game tells it the move through MinigameFrame::firstRightMove.
//
// The frame attaches it after building the board and tells it when setTouchOn let touches in;
// it shows on the first frame that begins with touches on and no fade running (a touch before
// then puts the first showing off until the app starts again).
#pragma once

#include <string>
#include <vector>

#include "engine/core/tarnwick_engine.h"

class MinigameFrame;

// One right move, in the game layer's coordinates.
struct HintMove {
    enum class Kind {
        Line,   // drag from `from` to `to`; `lineFile` is the line picture the ghost line uses
        Point,  // tap at `from`
        Cards,  // turn the cards at `from` and `to` up and back: `cardFile` with `picture` on it
    };
    Kind kind = Kind::Point;
    tw::Vec2 from;
    tw::Vec2 to;
    std::string lineFile;
    std::string cardFile;
    std::string picture;
};

class HandHint : public tw::Node {
public:
    // Seconds without a touch before the hand shows again.
    static constexpr double kIdleSeconds = 10.0;
    // Above the board, its lines and stars; below the level-complete layer and its confetti.
    static constexpr int kZOrder = 900;

    // Adds a hand to `frame` (hidden until it is due) with its own touch listener.
    static HandHint* attach(MinigameFrame& frame);
    explicit HandHint(MinigameFrame& frame);

    // The store key of a game's flag, "HandShown_%d".
    static std::string shownKey(int gameIndex);

    // The frame's setTouchOn ran.
    void inputOn();
    // Whether the hand is on screen, and what it shows.
    bool isShowing() const { return showing_; }
    const HintMove& move() const { return move_; }
    // How many times it has shown in this level.
    int timesShown() const { return timesShown_; }
    // The hand picture, the ghost line (Line moves) and the two overlay cards (Cards moves);
    // nullptr while not showing.
    tw::Sprite* hand() const { return hand_; }
    tw::Sprite* ghostLine() const { return ghost_; }
    tw::Sprite* overlayCard(int i) const { return cards_[i]; }

    // Takes the hand away at once.
    void hide();

    void stepContent(float dtSeconds) override;
    // While it shows or waits for the board to be ready, every frame; then until ten quiet
    // seconds are up.
    tw::Ticks contentTicksUntilChange() const override;
    std::string className() const override { return "HandHint"; }

private:
    bool mayShow() const;
    bool show();
    void showLine();
    void showPoint();
    void showCards();
    tw::Sprite* addCard(tw::Vec2 at);
    void noteTouch();

    MinigameFrame& frame_;
    // When setTouchOn ran (-1: not yet).
    tw::Ticks inputOnAt_ = -1;
    bool ready_ = false;
    bool touchedEarly_ = false;
    bool showing_ = false;
    int timesShown_ = 0;
    tw::Ticks quietSince_ = 0;
    std::vector<int> fingersDown_;
    HintMove move_;
    tw::Sprite* hand_ = nullptr;
    tw::Sprite* ghost_ = nullptr;
    tw::Sprite* cards_[2] = {};
};
