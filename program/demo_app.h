// A small application that shows each engine feature in a few lines: a sprite, a label with a
// shadow, a particle burst, a button that fades to a second scene, music, an effect and the Back
// key. The program runs it until the game's own screens are built in, or with --demo.
#pragma once

#include <memory>

#include "engine/core/application.h"
#include "engine/core/host.h"

namespace demo {

// Where the demo button sits, in design units (origin bottom left); in the default 768 x 1024
// window its centre is the pixel (384, 774), which scripts tap.
constexpr float kButtonX = 384.0f;
constexpr float kButtonY = 250.0f;

std::unique_ptr<tw::Application> createDemoApp(const tw::HostInfo& host);

}  // namespace demo
