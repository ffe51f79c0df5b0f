/*
 * Builds one factory function per game index at compile time, each bumping its own slot in a
 * counter array shared by the whole process, so counts carry over between tests until reset.
 */
#include "tests/support/test_scenes.h"

#include <array>
#include <utility>

#include "app/game_state.h"
#include "app/layout.h"
#include "app/minigame_factory.h"

namespace {
std::array<int, kGameCount> creations{};

template <int I>
tw::RefPtr<tw::Scene> makeTestGame() {
    // Counted before init, so a scene left empty by a failed init counts too.
    ++creations[I];
    auto scene = tw::Scene::create();
    auto layer = tw::makeRef<TestGameLayer>(I);
    if (layer->init()) scene->addChild(layer);
    return scene;
}

template <int... I>
void registerAll(std::integer_sequence<int, I...>) {
    (setMinigameFactory(I, &makeTestGame<I>), ...);
}
}  // namespace

void registerTestMinigames() { registerAll(std::make_integer_sequence<int, kGameCount>{}); }

int testMinigameCreations(int gameIndex) {
    return gameIndex >= 0 && gameIndex < kGameCount ? creations[gameIndex] : 0;
}

void resetTestMinigameCreations() { creations.fill(0); }

tw::RefPtr<tw::Scene> makeSquashedGameScene(tw::Layer** layerOut) {
    auto scene = tw::Scene::create();
    // -1 lies outside the game indices: the layer is named "TestGame-1" and no creation is
    // counted.
    auto layer = tw::makeRef<TestGameLayer>(-1);
    layer->init();
    layer->setScaleY(layer->scaleY() * kPhoneSquash);
    scene->addChild(layer);
    if (layerOut) *layerOut = layer.get();
    return scene;
}
