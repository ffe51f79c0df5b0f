// Entering a game from the picker, right answers for whichever of the seven games is running, and
// the seven games' scenes in game index order, for the tests that play through all of them.
#pragma once

#include <iterator>

#include "app/game_state.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "minigames/abc/abc.h"
#include "minigames/fill_the_blank/fill_the_blank.h"
#include "minigames/find_the_name/find_the_name.h"
#include "minigames/match_the_pair/match_the_pair.h"
#include "minigames/match_the_shape/match_the_shape.h"
#include "minigames/match_the_spelling/match_the_spelling.h"
#include "minigames/maths/maths.h"
#include "tests/support/game_harness.h"

using SceneFactory = tw::RefPtr<tw::Scene> (*)();

struct GameScene {
    const char* name;
    int gameIndex;
    SceneFactory createScene;
};

inline constexpr GameScene kGameScenes[] = {
    {"MatchTheSpelling", 0, &MatchTheSpelling::createScene},
    {"FillTheBlank", 1, &FillTheBlank::createScene},
    {"MatchTheShape", 2, &MatchTheShape::createScene},
    {"FindTheName", 3, &FindTheName::createScene},
    {"ABC", 4, &ABC::createScene},
    {"MemoryView", 5, &MemoryView::createScene},
    {"Maths", 6, &Maths::createScene},
};
static_assert(std::size(kGameScenes) == kGameCount, "a game of app/game_list.h is missing here");

struct AnswerPace {
    int framesBetweenAnswers = 1;
    // Between found pairs of cards; the last pair waits 3.0 s instead, so that it comes after
    // the earlier pairs' checks (each 2.7 s after its pair) and the level ends 2.7 s after it.
    double secondsBetweenPairs = 0.2;
};

// The picker on the page of `game`, its icon tapped; returns when the game's scene starts.
void openFromPicker(GameHarness& h, int game);

// Gives every right answer of the running level; returns right after the last one.
void finishLevel(GameHarness& h, AnswerPace pace = {});
