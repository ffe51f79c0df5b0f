// GameApp: the application object the engine drives. On launch it writes the first-launch
// defaults, loads the sound settings, starts the push and review services, prepares the window
// and the 768 x 1024 design resolution, fixes the phone layout, starts the looping background
// music and runs the splash screen. Background and foreground only stop and start the frame loop.
#pragma once

#include "engine/core/application.h"

class GameApp : public tw::Application {
public:
    GameApp();
    ~GameApp() override;
    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};

// The native library's entry point as the platform host calls it: logs one debug line under
// the tag "main", makes a new GameApp and hands it to the process-wide owner (replacing and
// destroying any previous one).
void tarnwickNativeInit(void* hostEnvironment);
// The GameApp the process-wide owner holds (nullptr before the entry point ran).
GameApp* nativeGameApp();
// Destroys the owned GameApp (hosts call it when they shut down).
void releaseNativeGameApp();
