// Renders docs/screens/find_the_name.png from the real game with the real assets:
//   tw_find_the_name_shot OUT.png
// The first level's picture with its three names, one wrong name in mid-shake. Same seed and
// assets: the same bytes.
#include <cstdio>

#include "minigames/find_the_name/find_the_name.h"
#include "tests/support/game_harness.h"
#include "tests/support/harness_shot.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tw_find_the_name_shot OUT.png\n");
        return 2;
    }
    HarnessOptions options;
    options.storeJson = R"({"Launch": true, "MusicOnOff": true, "SFXOnOff": true})";
    GameHarness h(shotOptions(options));
    if (!h.launch()) return 1;
    h.show(FindTheName::createScene());
    h.runSeconds(0.5);
    auto* game = h.screen<FindTheName>();
    if (!game) return 1;
    h.tapNode(game->answerButtons[1]);
    h.runSeconds(0.5);

    return writeHarnessShot(h, argv[1], "tw_find_the_name_shot") ? 0 : 1;
}
