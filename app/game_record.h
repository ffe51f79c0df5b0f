// What the app knows about one game, told by the game itself: each minigame's MinigameInfo is a
// GameRecord, and registerAllMinigames hands it over under the game's index from app/game_list.h.
// The picker, the grown-ups' corner, the launch defaults and the hosts' picture requests read
// these records, so a game added to the list brings its name and progress with it.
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

struct GameRecord {
    int gameIndex = 0;
    // The key of the game's name as the grown-ups' corner shows it ("name.match_the_spelling":
    // "Match the Spelling") in the language's texts.
    const char* displayName = "";
    // The stored level that starts the game again at 0; -1 when the stored level is never read
    // (Maths writes it but all its levels are alike).
    int wrapValue = -1;
    // Whether the game steps over a level: ABC plays 23 of its 65 levels. nullptr for a game
    // that plays every level.
    bool (*stepsOver)(int level) = nullptr;
    // How far one finished level moves the stored level.
    int levelStep = 1;
    // A key the game keeps besides its stored level, set to 0 on the first launch and when the
    // game starts over (Match the Pair's board size, "MemoryLevel"); nullptr for none.
    const char* extraLevelKey = nullptr;
    // The game's own scene factory.
    SceneFactory createScene = nullptr;
    // The picker's icon of the game ("lel_5.png").
    const char* icon = "";
    // The picture behind the game's board.
    const char* background = "bg_3.png";
    // The pictures the game opens with; nullptr for a game without any.
    PicturesFactory picturesToOpen = nullptr;
};
