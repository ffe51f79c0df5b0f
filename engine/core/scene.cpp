#include "engine/core/scene.h"

#include "engine/core/director.h"
#include "engine/core/engine.h"

namespace tw {

namespace {

// Before there is an engine (a unit test building nodes alone) screens still lay out on the
// design canvas.
Size screenSize() { return hasEngine() ? engine().director().winSize() : Size(768, 1024); }

}  // namespace

RefPtr<Scene> Scene::create() { return makeRef<Scene>(); }

Scene::Scene() {
    setContentSize(screenSize());
    setAnchorPoint({0.5f, 0.5f});
    setIgnoreAnchorPointForPosition(true);
}

Layer::Layer() {
    setAnchorPoint({0.5f, 0.5f});
    setIgnoreAnchorPointForPosition(true);
}

Layer::~Layer() = default;

bool Layer::init() {
    setContentSize(screenSize());
    setAnchorPoint({0.5f, 0.5f});
    setIgnoreAnchorPointForPosition(true);
    setPosition(0, 0);
    return true;
}

}  // namespace tw
