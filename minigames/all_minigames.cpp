#include "all_minigames.h"

#include "abc.h"
#include "game_state.h"
#include "match_the_shape.h"
#include "match_the_spelling.h"
#include "maths.h"
#include "minigame_factory.h"

void registerAllMinigames() {
    setMinigameFactory(kGameMatchTheSpelling, &MatchTheSpelling::createScene);
    setMinigameFactory(kGameMatchTheShape, &MatchTheShape::createScene);
    setMinigameFactory(kGameABC, &ABC::createScene);
    setMinigameFactory(kGameMaths, &Maths::createScene);
}
