// One record per game index, so the picker, the corner and the level-complete layer reach a
// minigame without depending on it. The minigames register themselves (registerAllMinigames);
// an index without a registered game yields nullptr and the caller goes back to the picker.
#pragma once

#include "app/game_record.h"

// How many games the list holds: the lines of app/game_list.h (kGameCount) and any game a
// test build added after them. Every screen that lists the games reads this.
int gameCount();
// Adds a game after the last of the list and returns its index (a test build's fixture game;
// the shipped games are all in app/game_list.h).
int addGameToList(const GameRecord& record);
// An index outside 0..gameCount()-1 registers nothing and logs one error line to stderr.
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
// Forgets every registration and every added game (tests start from a clean table).
void clearMinigameFactories();
