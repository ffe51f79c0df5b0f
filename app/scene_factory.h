// A screen's scene factory (its static createScene), by which one library hands over to a
// screen of another without depending on it: the splash to the main menu, the menus to the
// minigames. Set at launch by the program, which links them all.
#pragma once

#include "engine/core/ref.h"
#include "engine/core/scene.h"

using SceneFactory = tw::RefPtr<tw::Scene> (*)();
