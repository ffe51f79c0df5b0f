// Renders the README's pictures of the launch and the menus with the real assets:
//   tw_menu_shots OUT_DIR
// writes splash.png, main_menu.png, picker_page1.png, picker_page2.png, level_complete.png,
// and the grown-ups' side: gate.png, corner_progress.png, corner_settings.png, corner_about.png;
// with three children corner_children.png, corner_progress_children.png, main_menu_children.png
// and children_row.png.
// Same seed, same script, same assets: the same bytes every time.
#include <cstdio>
#include <string>

#include "app/children.h"
#include "app/game_state.h"
#include "app/minigame_factory.h"
#include "menus/child_chooser.h"
#include "menus/grown_ups_corner.h"
#include "menus/level_complete.h"
#include "menus/level_scene.h"
#include "menus/main_screen.h"
#include "menus/parental_gate.h"
#include "tests/support/game_harness.h"
#include "tests/support/gate_driver.h"
#include "tests/support/harness_shot.h"
#include "tests/support/test_scenes.h"

namespace {

bool shot(GameHarness& h, const std::string& dir, const char* name) {
    return writeHarnessShot(h, dir + "/" + name, "tw_menu_shots");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tw_menu_shots OUT_DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    GameHarness h(shotOptions());
    if (!h.launch()) return 1;
    bool ok = true;

    h.runSeconds(1.0);
    ok &= shot(h, dir, "splash.png");

    // The menu arrives at 2.0 s; its last buttons are in place 3.3 s later.
    h.runSeconds(1.0 + 3.5);
    ok &= shot(h, dir, "main_menu.png");

    auto* menu = h.screen<MainScreen>();
    if (!menu) return 1;
    h.tapNode(menu->playButton);
    h.runSeconds(0.3 + 1.0 + 0.5);
    ok &= shot(h, dir, "picker_page1.png");

    auto* picker = h.screen<LevelScene>();
    if (!picker) return 1;
    h.tapNode(picker->nextButton);
    h.runSeconds(1.5);
    ok &= shot(h, dir, "picker_page2.png");

    // Over ABC when it is built in, else over an empty game layer.
    whichLevel = 4;
    tw::Layer* gameLayer = nullptr;
    if (auto game = createMinigameScene(whichLevel)) {
        h.show(game);
        h.runSeconds(1.0);
        gameLayer = h.runningLayer();
    } else {
        h.show(makeSquashedGameScene(&gameLayer));
    }
    if (!gameLayer) return 1;
    gameLayer->addChild(LevelComplete::create(), 1000);
    h.runSeconds(2.5);
    ok &= shot(h, dir, "level_complete.png");

    // The parental gate over the settled menu, then the corner's three pages.
    h.show(MainScreen::createScene());
    h.runSeconds(3.5);
    menu = h.screen<MainScreen>();
    if (!menu) return 1;
    h.tapNode(menu->cornerButton);
    h.runSeconds(0.5);
    ok &= shot(h, dir, "gate.png");
    answerGate(h, menu->gate);
    h.runSeconds(1.5);
    auto* corner = h.screen<GrownUpsCorner>();
    if (!corner) return 1;
    ok &= shot(h, dir, "corner_progress.png");
    corner->showPage(GrownUpsCorner::Page::Settings);
    ok &= shot(h, dir, "corner_settings.png");
    corner->showPage(GrownUpsCorner::Page::About);
    ok &= shot(h, dir, "corner_about.png");

    // Two more children: the corner's children page and its progress with their animals, and
    // the menu's row to choose who plays.
    addChild(h.engine().store(), 3, "MIA");
    addChild(h.engine().store(), 9, "");
    corner->showPage(GrownUpsCorner::Page::Children);
    ok &= shot(h, dir, "corner_children.png");
    corner->showPage(GrownUpsCorner::Page::Progress);
    ok &= shot(h, dir, "corner_progress_children.png");
    h.show(MainScreen::createScene());
    h.runSeconds(3.5);
    menu = h.screen<MainScreen>();
    if (!menu || !menu->chooser) return 1;
    ok &= shot(h, dir, "main_menu_children.png");
    h.tapNode(menu->chooser->cornerAnimal);
    ok &= shot(h, dir, "children_row.png");
    return ok ? 0 : 1;
}
