#include "all_minigames.h"

#include "abc.h"
#include "fill_the_blank.h"
#include "find_the_name.h"
#include "game_state.h"
#include "match_the_pair.h"
#include "match_the_shape.h"
#include "match_the_spelling.h"
#include "maths.h"
#include "minigame_factory.h"

void registerAllMinigames() {
    setMinigameFactory(kGameMatchTheSpelling, &MatchTheSpelling::createScene);
    setMinigameFactory(kGameFillTheBlank, &FillTheBlank::createScene);
    setMinigameFactory(kGameMatchTheShape, &MatchTheShape::createScene);
    setMinigameFactory(kGameFindTheName, &FindTheName::createScene);
    setMinigameFactory(kGameABC, &ABC::createScene);
    setMinigameFactory(kGameMatchThePair, &MemoryView::createScene);
    setMinigameFactory(kGameMaths, &Maths::createScene);
}
