// Opens a web address with the desktop's opener (xdg-open). The address is handed over as one
// argument through fork and exec, never through a shell, so nothing in it can run as a command.
// The opener runs in a grandchild that is reparented at once, so the game never waits for the
// browser and leaves no zombie behind.
#pragma once

#include <string>

#include "engine/core/platform.h"

namespace tw {

class XdgUrlOpener : public UrlOpener {
public:
    // program: what to exec (looked up on PATH); tests put a stand-in there.
    explicit XdgUrlOpener(std::string program = "xdg-open") : program_(std::move(program)) {}
    // False for anything but http/https (checked again here, not only by the engine) and when
    // no process could be started.
    bool open(const std::string& url) override;

private:
    std::string program_;
};

}  // namespace tw
