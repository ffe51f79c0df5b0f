// Stand-in minigames for menu tests: a scene per game index whose layer names itself
// "TestGame<i>" in the event log, counting how often each was made.
#pragma once

#include <string>

#include "engine/core/tarnwick_engine.h"

class TestGameLayer : public tw::Layer {
public:
    explicit TestGameLayer(int gameIndex) : gameIndex_(gameIndex) {}
    std::string className() const override { return "TestGame" + std::to_string(gameIndex_); }
    int gameIndex() const { return gameIndex_; }

private:
    int gameIndex_;
};

// Registers the stand-in for every game index (replacing real games).
void registerTestMinigames();
// How many scenes of the stand-in for `gameIndex` were made since the last reset.
int testMinigameCreations(int gameIndex);
void resetTestMinigameCreations();
// A scene holding a plain layer, for laying the level-complete layer over (squashed like a game).
tw::RefPtr<tw::Scene> makeSquashedGameScene(tw::Layer** layerOut);
