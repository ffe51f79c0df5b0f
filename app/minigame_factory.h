// One scene factory per game index, so the picker and the level-complete layer reach a
// minigame without depending on it. The minigames register themselves (registerAllMinigames);
// an index without a registered game yields nullptr and the caller goes back to the picker.
#pragma once

#include <string>
#include <vector>

#include "app/scene_factory.h"

// The catalogue pictures a game shows at the level it opens at next (need) and at the few
// levels after it (soon). Hosts that fetch pictures while the game runs are asked for them
// before the game opens, so it never opens onto placeholders.
struct MinigamePictures {
    std::vector<std::string> need;
    std::vector<std::string> soon;
};
using PicturesFactory = MinigamePictures (*)();

// An index outside 0..kGameCount-1 registers nothing and logs one error line to stderr.
void setMinigameFactory(int gameIndex, SceneFactory f);
// nullptr for an index out of range or without a registered game.
tw::RefPtr<tw::Scene> createMinigameScene(int gameIndex);
bool hasMinigameFactory(int gameIndex);
// What the game registered for its pictures; nothing for a game without (or an index out of range).
void setMinigamePictures(int gameIndex, PicturesFactory f);
MinigamePictures minigamePictures(int gameIndex);
// While a game's pictures are still on their way, screens ask again this often.
constexpr float kPictureCheckSeconds = 0.1f;
// True once the host has every picture the game opens with; until then it fetches them first.
bool minigamePicturesReady(int gameIndex);
// Asks the host to fetch the game's pictures next, without waiting for them.
void prefetchMinigamePictures(int gameIndex);
// Forgets every registration (tests start from a clean table).
void clearMinigameFactories();
