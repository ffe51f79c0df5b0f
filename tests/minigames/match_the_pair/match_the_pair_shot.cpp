// Renders docs/screens/match_the_pair.png from the real game with the real assets:
//   tw_match_the_pair_shot OUT.png
// A first 16-card board with one pair found and one card waiting face up. Same seed and
// assets: the same bytes.
#include <cstdio>

#include "minigames/match_the_pair/match_the_pair.h"
#include "tests/support/game_harness.h"
#include "tests/support/harness_shot.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tw_match_the_pair_shot OUT.png\n");
        return 2;
    }
    HarnessOptions options;
    options.storeJson = R"({"Launch": true, "MusicOnOff": true, "SFXOnOff": true})";
    GameHarness h(shotOptions(options));
    if (!h.launch()) return 1;
    h.show(MemoryView::createScene());
    h.runSeconds(0.5);
    auto* game = h.screen<MemoryView>();
    if (!game) return 1;
    const int found = game->randOrder[0];
    h.tapNode(game->back(1, found));
    h.tapNode(game->back(2, found));
    h.runSeconds(1.0);
    h.tapNode(game->back(1, game->randOrder[1]));
    h.runSeconds(0.8);

    return writeHarnessShot(h, argv[1], "tw_match_the_pair_shot") ? 0 : 1;
}
