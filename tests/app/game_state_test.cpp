// The shared state's one helper: every screen's touch handlers store the touch point through it.
#include "app/game_state.h"

#include <gtest/gtest.h>

#include "engine/core/tarnwick_engine.h"

namespace {

TEST(GameState, StoreLocationConvertsTheTouchIntoTheLayersCoordinates) {
    resetGameState();
    auto layer = tw::makeRef<tw::Node>();
    layer->setAnchorPoint({0, 0});
    layer->setPosition(100, 50);
    layer->setScale(2.0f, 0.5f);
    tw::Touch touch;
    touch.location = {300, 100};
    storeLocation(*layer, touch);
    EXPECT_EQ(location, tw::Vec2(100, 100));
}

}  // namespace
