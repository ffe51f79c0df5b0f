// One record per game index, so the picker, the corner and the level-complete layer reach a
// minigame without depending on it. The minigames register themselves (registerAllMinigames);
// an index without a registered game yields nullptr and the caller goes back to the picker.
#pragma once

#include "app/game_record.h"

// An index outside 0..kGameCount-1 registers nothing and logs one error line to stderr.
void setGameRecord(int gameIndex, const GameRecord& record);
// The record registered under the index; an empty one (no name, no factories) for an index out
// of range or without a registered game.
const GameRecord& gameRecord(int gameIndex);
// Sets only the scene factory of the index's record (same range rule as setGameRecord).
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
