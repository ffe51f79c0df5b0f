// The application object a game derives from. The host calls it at three moments: launch
// finished, entering the background, returning to the foreground; and once before the window
// is made, for the drawing-surface attributes.
#pragma once

namespace tw {

class Application {
public:
    virtual ~Application() = default;
    virtual void initGLContextAttrs() {}
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
};

}  // namespace tw
