/*
 * Keeps one table of game records, through which screens start a minigame and ask for its
 * pictures. Registration writes a slot after a range check. Lookups go through gameRecord, which
 * answers an unknown index with an empty record, so callers test for a null factory and not for
 * the range.
 */
#include "app/minigame_factory.h"

#include <cstdio>
#include <vector>

#include "app/game_state.h"
#include "engine/core/engine.h"

namespace {
// Built on the first call, so a registration finds the table whatever order static objects are
// initialised in.
std::vector<GameRecord>& records() {
    static std::vector<GameRecord> table(static_cast<size_t>(kGameCount));
    return table;
}
bool inRange(int gameIndex) { return gameIndex >= 0 && gameIndex < gameCount(); }

bool checkRange(int gameIndex) {
    if (inRange(gameIndex)) return true;
    // A game registered without its line in game_list.h would never show in the picker.
    std::fprintf(stderr,
                 "E/minigames: no game index %d in app/game_list.h (0..%d); not registered\n",
                 gameIndex, gameCount() - 1);
    return false;
}
}  // namespace

int gameCount() { return static_cast<int>(records().size()); }

int addGameToList(const GameRecord& record) {
    records().push_back(record);
    // The index the caller's record carried is replaced by its slot: the first added game gets
    // kGameCount. Growing the table may move it, so references from gameRecord do not outlast this
    // call.
    records().back().gameIndex = gameCount() - 1;
    return gameCount() - 1;
}

void setGameRecord(int gameIndex, const GameRecord& record) {
    if (!checkRange(gameIndex)) return;
    records()[gameIndex] = record;
    records()[gameIndex].gameIndex = gameIndex;
}

const GameRecord& gameRecord(int gameIndex) {
    // Static, so the returned reference stays valid after the call.
    static const GameRecord none{};
    return inRange(gameIndex) ? records()[gameIndex] : none;
}

void setMinigameFactory(int gameIndex, SceneFactory f) {
    if (checkRange(gameIndex)) records()[gameIndex].createScene = f;
}

bool hasMinigameFactory(int gameIndex) { return gameRecord(gameIndex).createScene != nullptr; }

tw::RefPtr<tw::Scene> createMinigameScene(int gameIndex) {
    if (!hasMinigameFactory(gameIndex)) return nullptr;
    return gameRecord(gameIndex).createScene();
}

void setMinigamePictures(int gameIndex, PicturesFactory f) {
    // An index out of range is dropped here without the error line.
    if (inRange(gameIndex)) records()[gameIndex].picturesToOpen = f;
}

MinigamePictures minigamePictures(int gameIndex) {
    const PicturesFactory f = gameRecord(gameIndex).picturesToOpen;
    return f == nullptr ? MinigamePictures{} : f();
}

bool minigamePicturesReady(int gameIndex) {
    const MinigamePictures p = minigamePictures(gameIndex);
    return tw::engine().assetFetcher().ready(p.need, p.soon);
}

void prefetchMinigamePictures(int gameIndex) {
    MinigamePictures p = minigamePictures(gameIndex);
    // Needed pictures go ahead of the later ones. The first list is passed empty and the answer
    // dropped, as nothing waits here.
    p.soon.insert(p.soon.begin(), p.need.begin(), p.need.end());
    tw::engine().assetFetcher().ready({}, p.soon);
}

// Shrinks the table back to kGameCount, so indexes of added games fall out of range.
void clearMinigameFactories() { records().assign(static_cast<size_t>(kGameCount), GameRecord{}); }
