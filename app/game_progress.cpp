#include "app/game_progress.h"

#include <algorithm>
#include <climits>

#include "app/children.h"
#include "app/game_state.h"
#include "app/minigame_factory.h"
#include "app/texts.h"

namespace {

// A stored level the game would not play (the wrap value itself, or anything play never
// writes) opens the game at its first level; the corner says the same.
int levelIndex(int stored, int wrap) { return stored >= 0 && stored < wrap ? stored : 0; }

}  // namespace

int stepOverLevels(const GameRecord& game, int level) {
    if (game.stepsOver == nullptr) return level;
    while (game.stepsOver(level)) ++level;
    return level;
}

int levelToOpen(int stored, const GameRecord& game) {
    return levelIndex(stepOverLevels(game, stored), game.wrapValue);
}

std::string gameDisplayName(int gameIndex) {
    const char* key = gameRecord(gameIndex).displayName;
    return *key ? text(key) : std::string();
}

GameProgress gameProgress(int gameIndex, const tw::KeyValueStore& store, int child) {
    const GameRecord& game = gameRecord(gameIndex);
    if (child < 0) child = playingChild;
    const int stored = store.getInt(childKey(child, globleLevelKey(gameIndex)));
    GameProgress p;
    if (game.wrapValue < 0) {
        // Every level of such a game is alike; its stored level only counts the finished ones.
        p.levelCount = 0;
        p.level = std::max(stored, 0);
    } else if (game.stepsOver != nullptr) {
        // ABC plays 23 of its 65 levels: count the played ones below the level it opens at.
        const int opens = levelToOpen(stored, game);
        int count = 0, before = 0;
        for (int l = 0; l < game.wrapValue; l += game.levelStep) {
            if (game.stepsOver(l)) continue;
            if (l < opens) ++before;
            ++count;
        }
        p.levelCount = count;
        p.level = before + 1;
    } else {
        const int step = std::max(game.levelStep, 1);
        p.levelCount = game.wrapValue / step;
        p.level = levelIndex(stored, game.wrapValue) / step + 1;
    }
    return p;
}

void startGameOver(int gameIndex, tw::KeyValueStore& store, int child) {
    if (gameIndex < 0 || gameIndex >= gameCount()) return;
    if (child < 0) child = playingChild;
    store.setInt(childKey(child, globleLevelKey(gameIndex)), 0);
    const char* extra = gameRecord(gameIndex).extraLevelKey;
    if (extra != nullptr) store.setInt(childKey(child, extra), 0);
    store.save();
}
