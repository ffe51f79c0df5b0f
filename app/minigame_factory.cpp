/*
 * Keeps two tables indexed by game, one of scene factories and one of picture lists, and answers
 * the screens from them. Lookups check the range and the empty slot before calling through a
 * pointer, so an unregistered game gives a null scene or empty lists.
 */
#include "app/minigame_factory.h"

#include <array>
#include <cstdio>

#include "app/game_state.h"
#include "engine/core/engine.h"

namespace {
// Built on the first call, with every slot null, so it exists whenever a registration arrives.
std::array<SceneFactory, kGameCount>& factories() {
    static std::array<SceneFactory, kGameCount> table{};
    return table;
}
std::array<PicturesFactory, kGameCount>& pictureLists() {
    static std::array<PicturesFactory, kGameCount> table{};
    return table;
}
bool inRange(int gameIndex) { return gameIndex >= 0 && gameIndex < kGameCount; }
}  // namespace

void setMinigameFactory(int gameIndex, SceneFactory f) {
    if (!inRange(gameIndex)) {
        // A game registered without its line in game_list.h would never show in the picker.
        std::fprintf(stderr,
                     "E/minigames: no game index %d in app/game_list.h (0..%d); not registered\n",
                     gameIndex, kGameCount - 1);
        return;
    }
    factories()[gameIndex] = f;
}

bool hasMinigameFactory(int gameIndex) {
    return inRange(gameIndex) && factories()[gameIndex] != nullptr;
}

tw::RefPtr<tw::Scene> createMinigameScene(int gameIndex) {
    if (!hasMinigameFactory(gameIndex)) return nullptr;
    return factories()[gameIndex]();
}

void setMinigamePictures(int gameIndex, PicturesFactory f) {
    if (inRange(gameIndex)) pictureLists()[gameIndex] = f;
}

MinigamePictures minigamePictures(int gameIndex) {
    if (!inRange(gameIndex) || pictureLists()[gameIndex] == nullptr) return {};
    return pictureLists()[gameIndex]();
}

bool minigamePicturesReady(int gameIndex) {
    const MinigamePictures p = minigamePictures(gameIndex);
    // The lists are built anew on each check, so they follow the level stored at that moment if
    // the registered function reads it.
    return tw::engine().assetFetcher().ready(p.need, p.soon);
}

void prefetchMinigamePictures(int gameIndex) {
    MinigamePictures p = minigamePictures(gameIndex);
    // The needed pictures go in front of the later ones. The call below passes nothing as needed
    // and drops the answer, so the caller is not held up.
    p.soon.insert(p.soon.begin(), p.need.begin(), p.need.end());
    tw::engine().assetFetcher().ready({}, p.soon);
}

void clearMinigameFactories() {
    factories().fill(nullptr);
    pictureLists().fill(nullptr);
}
