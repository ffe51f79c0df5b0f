#include "app/game_progress.h"

#include <algorithm>
#include <climits>

#include "app/children.h"
#include "app/game_state.h"
#include "app/minigame_factory.h"

namespace {

bool abcSteppedOver(int l) {
    return l == 2 || l == 4 || l == 5 || l == 8 || l == 10 || l == 12 || l == 14 ||
           (l >= 16 && l <= 24) || (l >= 27 && l <= 30) || (l >= 33 && l <= 37) || l == 39 ||
           l == 43 || l == 45 || l == 46 || l == 48 || l == 52 || (l >= 54 && l <= 64);
}

// A stored level the game would not play (the wrap value itself, or anything play never
// writes) opens the game at its first level; the corner says the same.
int levelIndex(int stored, int wrap) { return stored >= 0 && stored < wrap ? stored : 0; }

}  // namespace

int stepOverAbcLevels(int level) {
    while (abcSteppedOver(level)) ++level;
    return level;
}

int levelToOpen(int stored, int wrap, bool stepsOver) {
    return levelIndex(stepsOver ? stepOverAbcLevels(stored) : stored, wrap);
}

const char* gameDisplayName(int gameIndex) { return gameRecord(gameIndex).displayName; }

GameProgress gameProgress(int gameIndex, const tw::KeyValueStore& store, int child) {
    const GameRecord& game = gameRecord(gameIndex);
    if (child < 0) child = playingChild;
    const int stored = store.getInt(childKey(child, globleLevelKey(gameIndex)));
    GameProgress p;
    if (game.wrapValue < 0) {
        // Every level of such a game is alike; its stored level only counts the finished ones.
        p.levelCount = 0;
        p.level = std::max(stored, 0);
    } else if (game.stepsOverLevels) {
        // ABC plays 23 of its 65 levels: count the played ones below the level it opens at.
        const int opens = levelToOpen(stored, game.wrapValue, true);
        int count = 0, before = 0;
        for (int l = 0; l < game.wrapValue; l += game.levelStep) {
            if (abcSteppedOver(l)) continue;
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
    if (gameIndex < 0 || gameIndex >= kGameCount) return;
    if (child < 0) child = playingChild;
    store.setInt(childKey(child, globleLevelKey(gameIndex)), 0);
    const char* extra = gameRecord(gameIndex).extraLevelKey;
    if (extra != nullptr) store.setInt(childKey(child, extra), 0);
    store.save();
}
