#include "minigames/all_minigames.h"

// Every game's header, one per line of game_list.h (written by minigames/CMakeLists.txt).
#include "all_minigame_headers.h"
#include "app/game_state.h"
#include "app/minigame_factory.h"

void registerAllMinigames() {
#define TW_GAME(index, constant, folder, Class) setGameRecord(constant, Class::gameRecord());
#include "app/game_list.h"
}
