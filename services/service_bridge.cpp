#include "services/service_bridge.h"

#include "engine/core/engine.h"
#include "engine/core/host.h"

void ServiceBridge::exitGame() {
    tw::ActivityBridge& bridge = tw::engine().bridge();
    // A host without the prompt: the lookup fails (the bridge logs it) and the game runs on.
    auto info = bridge.getStaticMethodInfo(tw::kActivityClassPath, "popup1", "()V");
    if (!info) return;
    bridge.callStaticVoidMethod(*info);
}

void ServiceBridge::MoreGameLink(std::string url) { tw::engine().openURL(url); }
