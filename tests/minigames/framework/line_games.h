// The four line games as the framework's tests play them, one table for the frame and the line
// board tests: the layer's class name, game index, scene factory, hand-over threshold and the x
// of the left column's items.
#pragma once

#include "app/game_state.h"
#include "minigames/abc/abc.h"
#include "minigames/match_the_shape/match_the_shape.h"
#include "minigames/match_the_spelling/match_the_spelling.h"
#include "minigames/maths/maths.h"

struct LineGameCase {
    const char* name;
    int gameIndex;
    tw::RefPtr<tw::Scene> (*createScene)();
    int threshold;
    float leftX;
};

inline const LineGameCase kLineGames[] = {
    {"MatchTheSpelling", kGameMatchTheSpelling, &MatchTheSpelling::createScene, 5, 160},
    {"MatchTheShape", kGameMatchTheShape, &MatchTheShape::createScene, 5, 120},
    {"ABC", kGameABC, &ABC::createScene, 5, 120},
    {"Maths", kGameMaths, &Maths::createScene, 3, 160},
};
