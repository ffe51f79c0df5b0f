// Plays line-board games in scenario tests the way a child does: presses on an item, drags the
// finger over the board frame by frame and lets go, all through the engine's touch entry points.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "minigames/framework/line_board.h"
#include "tests/support/game_harness.h"

// A store in which the first launch already happened, with one game's stored level set.
std::string storeWithLevel(int gameIndex, long long level);
// Every sound the frame and the line games play (a missing sound leaves no record).
extern const std::vector<std::string> kGameSounds;
// Options for a game test: that store, the game sounds present, the given seed.
HarnessOptions gameOptions(int gameIndex, long long level, uint64_t seed = 1);
// A random source for Engine::random().inject that hands out the listed draws first and then 0,
// 1, 2, ... (so random orders come out in their natural order at the first try).
std::function<uint32_t()> scriptedDraws(std::vector<uint32_t> first);
// The praise sounds among some effects.
int countPraise(const std::vector<std::string>& effects);

// Launches the game on `h` and replaces the splash at once with a new scene of the game; runs
// the 0.5 s until touches are on. Returns the game layer (nullptr if it is not a LineBoard).
LineBoard* enterGame(GameHarness& h, tw::RefPtr<tw::Scene> (*createScene)());

// Enters the game again on a running harness with its stored level set first (a fresh level
// each time; the harness keeps its pictures loaded, which keeps long loops fast).
LineBoard* enterAtLevel(GameHarness& h, tw::RefPtr<tw::Scene> (*createScene)(), int gameIndex,
                        long long level);

class BoardDriver {
public:
    explicit BoardDriver(GameHarness& h) : h_(h) {}
    LineBoard* board() const { return h_.screen<LineBoard>(); }
    tw::Sprite* item(int side, int k) const;
    // Index in the other column of the partner of item k of `side` (tags, or Maths' sums).
    int partnerOf(int side, int k) const;
    // Press on `from`, drag in `frames` frames to `to` (layer coordinates), release there.
    void dragTo(tw::Sprite* from, tw::Vec2 to, int frames = 6);
    // Drags item k of `side` onto item `target` of the other column.
    void join(int side, int k, int target, int frames = 6);
    // Joins item k of `side` to its partner.
    void joinWithPartner(int side, int k, int frames = 6);
    // Joins every pair from the left column, waiting `gapFrames` frames between drops.
    void playLevel(int gapFrames = 1);

private:
    GameHarness& h_;
};

// Texture names of the images on a column's items, by pair index.
std::vector<std::string> imageTextures(const LineBoard* board, int side);
