// How far a child has come in each game, read from the stored levels the way the games read
// them, and starting a game over. The grown-ups' corner shows and resets progress through here;
// the games keep reading and advancing their own keys (the frame's level bookkeeping).
//
//   GameProgress p = gameProgress(kGameABC, tw::engine().store());
//   // p.level 3, p.levelCount 23: "level 3 of 23"
#pragma once

#include <string>

#include "app/game_record.h"
#include "engine/core/store.h"

// `level` moved past the levels the game steps over (ABC: 2 -> 3, 4 -> 6, 54 -> 65); a game
// that plays every level keeps it.
int stepOverLevels(const GameRecord& game, int level);
// The level a stored value opens a game at: its stepped-over levels stepped over, and anything
// outside 0..wrap-1 (the wrap value itself included) its first.
int levelToOpen(int stored, const GameRecord& game);

struct GameProgress {
    // The level the game opens at next, counted from 1; for a game without an end (Maths,
    // which never reads its level) the number of levels finished.
    int level = 1;
    // How many levels the game plays before it starts again; 0 for a game without an end.
    int levelCount = 0;
};

// The game's name as the grown-ups' corner shows it ("Match the Spelling"), its record's key in
// the language's texts; "" for a game index without one.
std::string gameDisplayName(int gameIndex);
// Progress of one game from its stored level and its record's wrap and step; the store is only
// read.
// `child` is whose progress (1 to 8, see children.h); the playing child's by default.
GameProgress gameProgress(int gameIndex, const tw::KeyValueStore& store, int child = -1);
// Writes the game's first level (and its record's extra key: Match the Pair's board size back
// to 8 pairs) and saves the store once, so a cut-off save keeps either the old progress or the
// new.
void startGameOver(int gameIndex, tw::KeyValueStore& store, int child = -1);
