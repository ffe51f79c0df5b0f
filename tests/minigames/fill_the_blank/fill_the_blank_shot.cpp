// Renders docs/screens/fill_the_blank.png from the real game with the real assets:
//   tw_fill_the_blank_shot OUT.png
// "APPLE" with one of its two letters already in. Same seed and assets: the same bytes.
#include <cstdio>

#include "minigames/fill_the_blank/fill_the_blank.h"
#include "tests/support/game_harness.h"
#include "tests/support/harness_shot.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tw_fill_the_blank_shot OUT.png\n");
        return 2;
    }
    HarnessOptions options;
    options.storeJson = R"({"Launch": true, "MusicOnOff": true, "SFXOnOff": true})";
    GameHarness h(shotOptions(options));
    if (!h.launch()) return 1;
    h.show(FillTheBlank::createScene());
    h.runSeconds(0.5);
    auto* game = h.screen<FillTheBlank>();
    if (!game) return 1;
    h.tapNode(game->answerButtons[0]);
    h.runSeconds(1.5);

    return writeHarnessShot(h, argv[1], "tw_fill_the_blank_shot") ? 0 : 1;
}
