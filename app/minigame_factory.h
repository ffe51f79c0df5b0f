// One scene factory per game index, so the picker and the level-complete layer reach a
// minigame without depending on it. The minigames register themselves (registerAllMinigames);
// an index without a registered game yields nullptr and the caller goes back to the picker.
#pragma once

#include "app/scene_factory.h"

// An index outside 0..kGameCount-1 registers nothing and logs one error line to stderr.
void setMinigameFactory(int gameIndex, SceneFactory f);
// nullptr for an index out of range or without a registered game.
tw::RefPtr<tw::Scene> createMinigameScene(int gameIndex);
bool hasMinigameFactory(int gameIndex);
// Forgets every registration (tests start from a clean table).
void clearMinigameFactories();
