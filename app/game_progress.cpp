/*
 * Turns the level numbers in the store into the level a game opens at and its place in the run,
 * and sets them back to the start. Levels are stored from 0 and reported from 1, and a value
 * outside a game's range counts as its first level. ABC's numbers pass through the step-over rule
 * before that range check, and its progress counts played levels with the same rule, so the two
 * agree.
 */
#include "app/game_progress.h"

#include <algorithm>
#include <climits>

#include "app/game_state.h"

namespace {

bool abcSteppedOver(int l) {
    return l == 2 || l == 4 || l == 5 || l == 8 || l == 10 || l == 12 || l == 14 ||
           (l >= 16 && l <= 24) || (l >= 27 && l <= 30) || (l >= 33 && l <= 37) || l == 39 ||
           l == 43 || l == 45 || l == 46 || l == 48 || l == 52 || (l >= 54 && l <= 64);
}

// Each wrap is one past the last stored level, so 64 is the last valid value here and 65 means the
// first level again.
constexpr int kLineGameWrap = 65;
constexpr int kWordGameWrap = 324;
constexpr int kPairWrap = 320;
// Stored pair levels advance in tens, so 320 / 10 gives 32 levels, and a stored 20 is shown as 20
// / 10 + 1 = 3.
constexpr int kPairLevelStep = 10;

// A stored level the game would not play (the wrap value itself, or anything play never
// writes) opens the game at its first level; the corner says the same.
int levelIndex(int stored, int wrap) { return stored >= 0 && stored < wrap ? stored : 0; }

}  // namespace

// The loop ends at 65 at the latest, because no value above 64 is stepped over.
int stepOverAbcLevels(int level) {
    while (abcSteppedOver(level)) ++level;
    return level;
}

// Stepping comes before the range check: a stored 54 runs on to 65, which the check turns into 0.
// Checked first, 54 would pass and then come out as 65, past the last level.
int levelToOpen(int stored, int wrap, bool stepsOver) {
    return levelIndex(stepsOver ? stepOverAbcLevels(stored) : stored, wrap);
}

const char* gameDisplayName(int gameIndex) {
    switch (gameIndex) {
        case kGameMatchTheSpelling:
            return "Match the Spelling";
        case kGameFillTheBlank:
            return "Fill the Blank";
        case kGameMatchTheShape:
            return "Match the Shape";
        case kGameFindTheName:
            return "Find the Name";
        case kGameABC:
            return "ABC";
        case kGameMatchThePair:
            return "Match the Pair";
        case kGameMaths:
            return "Maths";
        default:
            return "";
    }
}

GameProgress gameProgress(int gameIndex, const tw::KeyValueStore& store) {
    const int stored = store.getInt(globleLevelKey(gameIndex));
    GameProgress p;
    switch (gameIndex) {
        case kGameMatchTheSpelling:
        case kGameMatchTheShape:
            p.levelCount = kLineGameWrap;
            p.level = levelIndex(stored, kLineGameWrap) + 1;
            break;
        case kGameFillTheBlank:
        case kGameFindTheName:
            p.levelCount = kWordGameWrap;
            p.level = levelIndex(stored, kWordGameWrap) + 1;
            break;
        case kGameABC: {
            // ABC plays 23 of its 65 levels: count the played ones below the level it opens at.
            const int opens = levelToOpen(stored, kLineGameWrap, true);
            // With 4 stored, ABC opens at 6; levels 0, 1 and 3 are played below it, so before is 3
            // and the result is level 4 of 23.
            int count = 0, before = 0;
            for (int l = 0; l < kLineGameWrap; ++l) {
                if (abcSteppedOver(l)) continue;
                if (l < opens) ++before;
                ++count;
            }
            p.levelCount = count;
            p.level = before + 1;
            break;
        }
        case kGameMatchThePair:
            p.levelCount = kPairWrap / kPairLevelStep;
            p.level = levelIndex(stored, kPairWrap) / kPairLevelStep + 1;
            break;
        case kGameMaths:
            // Every Maths level is alike; its stored level only counts the finished ones.
            p.levelCount = 0;
            p.level = std::max(stored, 0);
            break;
        default:
            break;
    }
    return p;
}

void startGameOver(int gameIndex, tw::KeyValueStore& store) {
    // An unknown index returns before any write, so no key is made for a game that does not exist.
    if (gameIndex < 0 || gameIndex >= kGameCount) return;
    store.setInt(globleLevelKey(gameIndex), 0);
    if (gameIndex == kGameMatchThePair) store.setInt(kKeyMemoryLevel, 0);
    store.save();
}
