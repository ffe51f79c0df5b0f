// The game's calls out to the platform beyond the scene machinery: the activity's exit prompt
// and opening a web address (the maker's store page). Stateless.
#pragma once

#include <string>

class ServiceBridge {
public:
    // Shows the platform's exit prompt ("popup1" "()V" on the activity); does nothing when the
    // host has no such method.
    static void exitGame();
    // Hands the address to the engine's opener (http and https only); the result is ignored.
    static void MoreGameLink(std::string url);
};
