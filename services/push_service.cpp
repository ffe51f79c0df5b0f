/*
 * Turns each push call into a single "service" event in the engine's log through record(), with
 * switches spelt out by flag(). It keeps no state, and the engine is looked up anew on each call.
 */
#include "services/push_service.h"

#include <string>

#include "engine/core/engine.h"

namespace {
void record(const std::string& call) { tw::engine().log().event("service", "push " + call); }
const char* flag(bool on) { return on ? "true" : "false"; }
}  // namespace

void PushNotificationService::init() { record("init"); }
void PushNotificationService::setSubscription(bool on) {
    record(std::string("setSubscription ") + flag(on));
}
void PushNotificationService::idsAvailable() { record("idsAvailable"); }
void PushNotificationService::enableInAppAlerts(bool on) {
    record(std::string("enableInAppAlerts ") + flag(on));
}
void PushNotificationService::promptLocation() { record("promptLocation"); }
