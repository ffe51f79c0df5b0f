// Renders the README's pictures of the four line games with the real assets:
//   tw_line_game_shots OUT_DIR
// writes match_the_spelling.png, match_the_shape.png, abc.png and maths.png. Each game is
// opened the way a child opens it (play button, picker icon) and two pairs are joined by drags.
// Same seed, same script, same assets: the same bytes every time.
#include <cstdio>
#include <string>

#include "menus/level_scene.h"
#include "menus/main_screen.h"
#include "tests/minigames/framework/board_driver.h"
#include "tests/support/harness_shot.h"

namespace {

bool shot(GameHarness& h, const std::string& path) {
    return writeHarnessShot(h, path, "tw_line_game_shots");
}

struct Shot {
    int gameIndex;
    int storedLevel;
    const char* file;
};

bool shootGame(const Shot& s, const std::string& dir) {
    HarnessOptions options;
    options.storeJson = storeWithLevel(s.gameIndex, s.storedLevel);
    options.seed = 7;
    GameHarness h(shotOptions(options));
    if (!h.launch()) return false;
    h.runSeconds(2.0 + 3.5);  // splash, then the menu's buttons settle
    auto* menu = h.screen<MainScreen>();
    if (!menu) return false;
    h.tapNode(menu->playButton);
    h.runSeconds(0.3 + 1.0 + 0.5);
    auto* picker = h.screen<LevelScene>();
    if (!picker) return false;
    if (s.gameIndex >= 4) {
        h.tapNode(picker->nextButton);
        h.runSeconds(1.5);
    }
    h.tapNode(picker->gameIcons[s.gameIndex]);
    h.runSeconds(1.0 + 1.0 + 0.6);
    BoardDriver driver(h);
    if (!driver.board()) return false;
    driver.joinWithPartner(LineBoard::kSideLeft, 0, 20);
    h.runSeconds(0.5);
    driver.joinWithPartner(LineBoard::kSideRight, 2, 20);
    h.runSeconds(0.3);
    return shot(h, dir + "/" + s.file);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tw_line_game_shots OUT_DIR\n");
        return 2;
    }
    const Shot shots[] = {
        {0, 3, "match_the_spelling.png"},
        {2, 0, "match_the_shape.png"},
        {4, 0, "abc.png"},
        {6, 0, "maths.png"},
    };
    bool ok = true;
    for (const Shot& s : shots) ok &= shootGame(s, argv[1]);
    return ok ? 0 : 1;
}
