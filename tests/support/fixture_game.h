// A game the tests add after the shipped ones, to show that every screen that lists the games
// takes one more from its record alone: "Tap the Star", one star to tap per level, three
// levels, the level-complete layer after every second level. It is built into the tests only.
//
//   HarnessOptions o;
//   o.addFixtureGame = true;  // launch() adds it as game kFixtureGameIndex
#pragma once

#include "app/game_state.h"
#include "minigames/framework/minigame_frame.h"

// The index the fixture takes: right after the shipped games.
constexpr int kFixtureGameIndex = kGameCount;

class FixtureGame : public FrameGame<FixtureGame> {
public:
    static const MinigameInfo& gameInfo();
    FixtureGame() : FrameGame() {}
    bool onTouchBegan(const tw::Touch& touch) override;
    // The hand points at the star until it is tapped.
    bool firstRightMove(HintMove& out) const override;

    tw::Sprite* star = nullptr;

protected:
    void buildContent() override;
    bool levelDoneCondition() const override { return tapped_; }

private:
    bool tapped_ = false;
};

// Adds the fixture to the game list (as kFixtureGameIndex) with its factories.
void addFixtureGame();
// Adds the fixture `count` times: the first as kFixtureGameIndex, the copies after it. Each
// copy's record is the fixture's, so it shows its icon and name and opens the fixture.
void addFixtureGames(int count);
