#include "engine/sdl/desktop_host.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <string>

#include "engine/core/asset_folder.h"
#include "engine/core/director.h"
#include "engine/core/engine.h"
#include "engine/core/event_dispatcher.h"
#include "engine/core/host.h"
#include "engine/core/idle_sleep.h"
#include "engine/core/image.h"
#include "engine/core/log.h"
#include "engine/core/render.h"
#include "engine/core/scene.h"
#include "engine/core/scene_dump.h"
#include "engine/core/store.h"
#include "engine/headless/script.h"
#include "engine/sdl/desktop_input.h"
#include "engine/sdl/desktop_options.h"
#include "engine/sdl/mixer_audio_sink.h"
#include "engine/sdl/quit_prompt.h"
#include "engine/sdl/renderer_choice.h"
#include "engine/sdl/sdl_drawer.h"
#include "engine/sdl/xdg_url_opener.h"

namespace tw {

namespace {

constexpr double kMaxStepSeconds = 0.1;
// A scripted run steps the clock by whole frames of the headless host's rate.
constexpr double kScriptFrameSeconds = 1.0 / 60.0;
// How long the loop sleeps on the event queue at a time while in the background.
constexpr int kBackgroundWaitMs = 250;

// A child should meet new boards every time the game starts; only tests and scripted runs pin the
// seed with --seed.
uint64_t freshSeed() {
    std::random_device entropy;
    uint64_t seed = (static_cast<uint64_t>(entropy()) << 32) ^ entropy();
    return seed != 0 ? seed : 1;
}

std::string programDir() {
    char* base = SDL_GetBasePath();
    if (base == nullptr) return "./";
    std::string dir = base;
    SDL_free(base);
    return dir;
}

// Owns the SDL side of the program so every exit path tears it down in the right order.
struct SdlWindow {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    ~SdlWindow() {
        if (renderer != nullptr) SDL_DestroyRenderer(renderer);
        if (window != nullptr) SDL_DestroyWindow(window);
    }
};

class DesktopLoop {
public:
    DesktopLoop(Engine& engine, SdlWindow& sdl, bool partialRedraw)
        : engine_(engine),
          sdl_(sdl),
          drawer_(sdl.renderer, partialRedraw),
          input_(engine.director().eventDispatcher(), &engine.director().focus()) {
        updateFrameSize();
    }

    void requestQuit() { quit_ = true; }

    void run() {
        Director& director = engine_.director();
        const uint64_t frequency = SDL_GetPerformanceFrequency();
        uint64_t last = SDL_GetPerformanceCounter();
        double nextFrame = 0.0;  // seconds on the performance counter
        IdleSleep idle(director);
        while (!quit_) {
            SDL_Event event;
            if (!director.isAnimating()) {
                if (SDL_WaitEventTimeout(&event, kBackgroundWaitMs)) handle(event);
                while (!quit_ && SDL_PollEvent(&event)) handle(event);
                // The time spent asleep is not game time.
                last = SDL_GetPerformanceCounter();
                nextFrame = 0.0;
                continue;
            }
            while (!quit_ && SDL_PollEvent(&event)) handle(event);
            if (quit_) break;

            const uint64_t now = SDL_GetPerformanceCounter();
            double dt = static_cast<double>(now - last) / static_cast<double>(frequency);
            last = now;
            if (dt > kMaxStepSeconds) dt = kMaxStepSeconds;
            director.step(dt);

            list_.clear();
            director.render(list_);
            if (drawer_.drawIfChanged(list_)) drawer_.present();

            const double wait = idle.sleepSeconds();
            if (wait > 0.0) {
                const bool woke =
                    SDL_WaitEventTimeout(&event, static_cast<int>(std::floor(wait * 1000.0))) != 0;
                const uint64_t after = SDL_GetPerformanceCounter();
                // The clock steps through the time asleep before what woke the loop counts, so
                // a touch lands at its own moment and a timer set by it counts from there.
                idle.catchUp(static_cast<double>(after - last) / static_cast<double>(frequency));
                last = after;
                nextFrame = 0.0;
                if (woke) handle(event);
                continue;
            }
            pace(frequency, director.animationInterval(), nextFrame);
        }
    }

    // Plays a script (engine/headless/script.h) line by line as it arrives, each frame stepped by
    // exactly 1/60 s and drawn and presented like a played one but without waiting for the
    // clock; the window's own events (closing it) still count. Returns the exit code: 0 at the
    // script's end or when the window closed, 2 for a malformed line, 1 when a dump could not
    // be written or a shot was asked for (the window has no picture writer).
    int runScript(std::istream& in, const std::string& where) {
        std::string line;
        int lineNo = 0;
        ScriptCommand command;
        std::string reason;
        while (!quit_ && std::getline(in, line)) {
            ++lineNo;
            if (!parseScriptLine(line, command, reason)) {
                std::cerr << "tarnwick: " << where << " line " << lineNo << ": malformed \""
                          << EventLog::printable(line) << "\": " << EventLog::printable(reason)
                          << '\n';
                return 2;
            }
            std::string error;
            if (!play(command, error)) {
                std::cerr << "tarnwick: " << where << " line " << lineNo << ": " << error << '\n';
                return 1;
            }
        }
        return 0;
    }

private:
    void scriptFrames(int frames) {
        Director& director = engine_.director();
        for (int i = 0; i < frames && !quit_; ++i) {
            SDL_Event event;
            while (!quit_ && SDL_PollEvent(&event)) handle(event);
            director.step(kScriptFrameSeconds);
            list_.clear();
            director.render(list_);
            if (drawer_.drawIfChanged(list_)) drawer_.present();
        }
    }

    bool play(const ScriptCommand& c, std::string& error) {
        EventDispatcher& input = engine_.director().eventDispatcher();
        constexpr int kTouchId = 0;
        switch (c.op) {
            case ScriptOp::Nothing:
                break;
            case ScriptOp::Wait:
                scriptFrames(c.frames);
                break;
            case ScriptOp::Tap:
                input.touchBegan(kTouchId, c.point);
                scriptFrames(1);
                input.touchEnded(kTouchId, c.point);
                break;
            case ScriptOp::Down:
                input.touchBegan(kTouchId, c.point);
                break;
            case ScriptOp::Move:
                input.touchMoved(kTouchId, c.point);
                break;
            case ScriptOp::Up:
                input.touchEnded(kTouchId, c.point);
                break;
            case ScriptOp::Cancel:
                input.touchCancelled(kTouchId, c.point);
                break;
            case ScriptOp::Drag:
                input.touchBegan(kTouchId, c.point);
                for (int i = 1; i <= c.frames; ++i) {
                    scriptFrames(1);
                    const float t = static_cast<float>(i) / static_cast<float>(c.frames);
                    input.touchMoved(
                        kTouchId, i == c.frames ? c.endPoint
                                                : Vec2(c.point.x + (c.endPoint.x - c.point.x) * t,
                                                       c.point.y + (c.endPoint.y - c.point.y) * t));
                }
                input.touchEnded(kTouchId, c.endPoint);
                break;
            case ScriptOp::KeyBack:
                input.keyReleased(kKeyBack);
                break;
            case ScriptOp::Key:
                engine_.director().focus().keyPressed(c.key);
                break;
            case ScriptOp::Background:
                goBackground();
                break;
            case ScriptOp::Foreground:
                goForeground();
                break;
            case ScriptOp::Shot:
                error = "shot needs --headless";
                return false;
            case ScriptOp::Dump: {
                const std::string json = dumpSceneJson(engine_.director());
                if (c.file == "-") {
                    std::cout << json << '\n' << std::flush;
                    break;
                }
                std::ofstream f(c.file, std::ios::binary | std::ios::trunc);
                f << json << '\n';
                f.close();
                if (!f) {
                    error = "could not write the dump \"" + c.file + "\"";
                    return false;
                }
                break;
            }
        }
        return true;
    }

    // Vsync normally paces the loop; where it does not hold (a virtual display, a driver that
    // ignores it, a 144 Hz screen) sleeping to the frame interval keeps the CPU use bounded.
    void pace(uint64_t frequency, double interval, double& nextFrame) {
        if (!(interval > 0.0)) return;
        const double now =
            static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(frequency);
        if (nextFrame == 0.0 || now - nextFrame > interval * 4) nextFrame = now;
        nextFrame += interval;
        const double ahead = nextFrame - now;
        if (ahead > 0.002) SDL_Delay(static_cast<Uint32>((ahead - 0.001) * 1000.0));
    }

    void updateFrameSize() {
        int pw = 0, ph = 0, ww = 0, wh = 0;
        SDL_GetWindowSize(sdl_.window, &ww, &wh);
        if (SDL_GetRendererOutputSize(sdl_.renderer, &pw, &ph) != 0 || pw <= 0 || ph <= 0) return;
        const Size frame(static_cast<float>(pw), static_cast<float>(ph));
        engine_.director().setFrameSize(frame);
        const Vec2 scale{ww > 0 ? frame.width / ww : 1.0f, wh > 0 ? frame.height / wh : 1.0f};
        input_.setWindowScale(scale, frame);
    }

    void goBackground() {
        if (background_) return;
        background_ = true;
        input_.cancelAll();
        engine_.enterBackground();
    }

    void goForeground() {
        if (!background_) return;
        background_ = false;
        engine_.enterForeground();
    }

    void handleWindow(const SDL_WindowEvent& w) {
        switch (w.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                updateFrameSize();
                drawer_.invalidate();
                break;
            case SDL_WINDOWEVENT_EXPOSED:
                drawer_.invalidate();
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN:
                goBackground();
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SHOWN:
                drawer_.invalidate();
                goForeground();
                break;
            default:
                break;
        }
    }

    void handle(const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT:
                quit_ = true;
                break;
            case SDL_WINDOWEVENT:
                handleWindow(e.window);
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                goBackground();
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                goForeground();
                break;
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET:
                drawer_.invalidate();
                break;
            default:
                input_.handle(e);
                break;
        }
    }

    Engine& engine_;
    SdlWindow& sdl_;
    SdlDrawer drawer_;
    RenderList list_;
    bool quit_ = false;
    bool background_ = false;
    DesktopInput input_;
};

int fail(const char* what) {
    std::fprintf(stderr, "tarnwick: %s: %s\n", what, SDL_GetError());
    return 1;
}

bool assetsOptionUsable(const DesktopOptions& opt) {
    if (opt.assetsDir.empty()) return true;
    if (const std::string problem = folderProblem(opt.assetsDir); !problem.empty()) {
        const std::string why = "--assets \"" + opt.assetsDir + "\": " + problem;
        std::fputs(commandLineRefusal(why).c_str(), stderr);
        return false;
    }
    return true;
}

// Where progress is kept; empty when there is nowhere. A folder that cannot be made is only
// warned about: the game still plays, it just forgets.
std::string prepareStoreDir(const DesktopOptions& opt) {
    const std::string storeDir =
        !opt.storeDir.empty() ? opt.storeDir
                              : defaultStoreDir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    if (storeDir.empty()) {
        std::fprintf(stderr,
                     "tarnwick: no HOME or XDG_DATA_HOME to keep progress in; use --store DIR\n");
        return storeDir;
    }
    if (!makeUserOnlyDirs(storeDir)) {
        std::fprintf(stderr, "tarnwick: cannot create %s; progress will not be saved\n",
                     storeDir.c_str());
    }
    return storeDir;
}

// Returns 0 with SDL started and a display to draw on, else the exit code with SDL shut again.
int startSdl() {
    // Touches and the mouse arrive separately; neither may be echoed as the other, or every
    // tap on a touch screen would count twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail("cannot start SDL");
    // Game controllers are welcome but not needed: without them the keyboard still plays.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        std::fprintf(stderr, "tarnwick: no game controllers: %s\n", SDL_GetError());
    }
    // Without a display SDL falls back to drawing off screen, where nobody could see or touch
    // the game: say so instead of running invisibly (unless that was asked for by name).
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (driver != nullptr && (asked == nullptr || asked[0] == '\0') &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        std::fprintf(stderr, "tarnwick: no display to open a window on; run with --headless\n");
        SDL_Quit();
        return 1;
    }
    return 0;
}

// Opens the (still hidden) window and its renderer into sdl; returns 0 or the exit code. The
// window's size is left in w and h, and why that renderer was chosen in rendererWhy.
int openWindow(const DesktopOptions& opt, SdlWindow& sdl, int& w, int& h,
               std::string& rendererWhy) {
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    w = opt.width;
    h = opt.height;
    SDL_DisplayMode desktop;
    if (opt.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        // Made at the screen's size in its corner as well, so the window covers the screen
        // even where no window manager takes the fullscreen request (a kiosk, Xvfb).
        if (SDL_GetDesktopDisplayMode(0, &desktop) == 0 && desktop.w > 0 && desktop.h > 0) {
            x = y = 0;
            w = desktop.w;
            h = desktop.h;
        }
    }
    sdl.window = SDL_CreateWindow("Tarnwick", x, y, w, h, flags);
    if (sdl.window == nullptr) return fail("cannot open a window");
    const RendererChoice choice = createWindowRenderer(sdl.window);
    sdl.renderer = choice.renderer;
    rendererWhy = choice.why;
    if (sdl.renderer == nullptr) return fail("cannot draw in the window");
    return 0;
}

// Plays until the player quits, or the script when one was given; returns the exit code.
int runLoop(const DesktopOptions& opt, DesktopLoop& loop) {
    if (opt.scriptPath.empty()) {
        loop.run();
        return 0;
    }
    if (opt.scriptPath == "-") return loop.runScript(std::cin, "standard input");
    std::ifstream script(opt.scriptPath);
    if (!script) {
        const std::string why = "--script \"" + opt.scriptPath + "\": cannot read it";
        std::fputs(commandLineRefusal(why).c_str(), stderr);
        return 2;
    }
    return loop.runScript(script, opt.scriptPath);
}

// Makes the engine and the application for the open window, shows it and runs the loop;
// returns the exit code.
// The window's icon from the asset folder; a missing picture leaves SDL's default (nothing).
void setWindowIcon(SDL_Window* window, const std::string& assetsDir, const std::string& file,
                   EventLog& log) {
    std::error_code ec;
    if (file.empty() || !std::filesystem::is_regular_file(assetsDir + "/" + file, ec)) return;
    TextureCache pictures(assetsDir, &log);
    const std::shared_ptr<const Image> icon = pictures.acquire(file);
    if (icon->placeholder || icon->width <= 0 || icon->height <= 0) return;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(icon->rgba.data()), icon->width, icon->height, 32, icon->width * 4,
        SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) return;
    SDL_SetWindowIcon(window, surface);  // SDL copies the pixels
    SDL_FreeSurface(surface);
}

int playInWindow(const DesktopOptions& opt, const std::string& storeDir, SdlWindow& sdl, int w,
                 int h, const std::string& rendererWhy, const AppFactory& makeApp,
                 const WindowIdentity& identity) {
    int pw = w, ph = h;
    SDL_GetRendererOutputSize(sdl.renderer, &pw, &ph);

    EngineSetup setup;
    setup.assetsDir = !opt.assetsDir.empty() ? opt.assetsDir : findAssetsDir(programDir());
    setup.storage = std::make_unique<FileStorage>(storeDir);
    setup.audio = std::make_unique<MixerAudioSink>();
    setup.urlOpener = std::make_unique<XdgUrlOpener>();
    setup.seed = opt.seed != 0 ? opt.seed : freshSeed();
    setup.echoLog = opt.log;
    setup.frameSize = Size(static_cast<float>(pw), static_cast<float>(ph));
    const std::string assetsDir = setup.assetsDir;

    int status = 0;
    // The application outlives the engine: scenes and callbacks may point into it.
    std::unique_ptr<Application> app;
    Engine engine(std::move(setup));
    // --log shows which renderer draws and why.
    engine.log().event("renderer", rendererWhy);
    setWindowIcon(sdl.window, assetsDir, identity.iconFile, engine.log());
    DesktopLoop loop(engine, sdl, !opt.fullRedraw);
    registerDesktopActivity(engine, [&loop] { loop.requestQuit(); });

    HostInfo info;
    info.platform = "desktop";
    info.assetsDir = assetsDir;
    info.options = opt.extra;
    app = makeApp(info);
    if (!app) {
        std::fprintf(stderr, "tarnwick: the application could not be created\n");
        status = 1;
    } else if (!engine.launch(*app)) {
        std::fprintf(stderr, "tarnwick: the application did not start\n");
        status = 1;
    } else {
        const std::string& title = engine.director().windowTitle();
        if (!title.empty()) SDL_SetWindowTitle(sdl.window, title.c_str());
        SDL_ShowWindow(sdl.window);
        status = runLoop(opt, loop);
    }
    engine.bridge().unregisterAll();
    return status;
}

}  // namespace

int runDesktop(int argc, char** argv, const AppFactory& makeApp, const WindowIdentity& identity) {
    DesktopOptionsResult parsed = parseDesktopOptions(argc, argv);
    if (!parsed.ok) {
        std::fputs(commandLineRefusal(parsed.error).c_str(), stderr);
        return 2;
    }
    const DesktopOptions& opt = parsed.options;
    if (!assetsOptionUsable(opt)) return 2;
    const std::string storeDir = prepareStoreDir(opt);
    if (storeDir.empty()) return 2;
    // SDL reads the class when its video starts; one the user set in the environment wins.
    if (!identity.appId.empty()) {
        setenv("SDL_VIDEO_X11_WMCLASS", identity.appId.c_str(), 0);
        setenv("SDL_VIDEO_WAYLAND_WMCLASS", identity.appId.c_str(), 0);
    }
    if (const int started = startSdl(); started != 0) return started;

    int status = 0;
    {
        SdlWindow sdl;
        int w = 0, h = 0;
        std::string rendererWhy;
        status = openWindow(opt, sdl, w, h, rendererWhy);
        if (status == 0)
            status = playInWindow(opt, storeDir, sdl, w, h, rendererWhy, makeApp, identity);
    }
    SDL_Quit();
    return status;
}

}  // namespace tw
