#include "engine/web/web_host.h"

#include <GLES2/gl2.h>
#include <emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/engine.h"
#include "engine/core/event_dispatcher.h"
#include "engine/core/focus_manager.h"
#include "engine/core/frame_damage.h"
#include "engine/core/idle_sleep.h"
#include "engine/core/image.h"
#include "engine/core/render.h"
#include "engine/core/scene.h"
#include "engine/core/scene_dump.h"
#include "engine/web/web_js.h"
#include "engine/web/web_platform.h"
#include "engine/web/webgl_drawer.h"

namespace tw {

namespace {

constexpr const char* kCanvas = "#canvas";
// The hidden canvas that holds the WebGL context when frames are copied into the 2D canvas.
constexpr const char* kGlCanvas = "#tw-gl";
constexpr const char* kAssetsDir = "/assets";
constexpr const char* kStoreKey = "tarnwick.store";
// A stalled tab (a long garbage collection, a slow frame) must not make the game jump.
constexpr double kMaxStepSeconds = 0.1;
// A frame that took less than this leaves room to decode one picture ahead: half a 60 Hz frame.
constexpr double kWarmWithinMs = 8.0;
// ... but only when the last few frames came on time (each within a 60 Hz frame and a bit of
// the one before): after a long frame the browser is still catching up for a frame or two (the
// copies to the canvas, its own commit), and a decode then would make a frame over 50 ms.
constexpr double kOnTimeMs = 20.0;
constexpr int kOnTimeFramesToWarm = 3;
// The splash replaces itself at 2.0 s; the clock stops just short of that while the main
// menu's pictures are still on their way.
constexpr double kSplashHoldSeconds = 1.9;
// A screen is calm this long after its start or the last input: its entrance is over.
constexpr double kCalmMs = 4000.0;
constexpr int kMouseTouchId = 0;

// The class name the event log gives a scene: its first Layer child's.
std::string screenClass(const Scene* scene) {
    if (scene == nullptr) return "";
    for (const auto& child : scene->children()) {
        if (dynamic_cast<const Layer*>(child.get()) != nullptr) return child->className();
    }
    return "Scene";
}

class WebLoop {
public:
    explicit WebLoop(std::unique_ptr<Engine> engine)
        : engine_(std::move(engine)), idle_(engine_->director()) {}

    Engine& engine() { return *engine_; }
    bool initDrawer() { return drawer_.init(); }
    void setApp(std::unique_ptr<Application> app) { app_ = std::move(app); }
    void presentInto2dCanvas(bool check) {
        toCanvas2d_ = true;
        presentCheck_ = check;
    }

    void installInput() {
        emscripten_set_touchstart_callback(kCanvas, this, true, &WebLoop::onTouch);
        emscripten_set_touchmove_callback(kCanvas, this, true, &WebLoop::onTouch);
        emscripten_set_touchend_callback(kCanvas, this, true, &WebLoop::onTouch);
        emscripten_set_touchcancel_callback(kCanvas, this, true, &WebLoop::onTouch);
        emscripten_set_mousedown_callback(kCanvas, this, true, &WebLoop::onMouse);
        emscripten_set_mousemove_callback(kCanvas, this, true, &WebLoop::onMouse);
        emscripten_set_mouseup_callback(kCanvas, this, true, &WebLoop::onMouse);
        emscripten_set_mouseleave_callback(kCanvas, this, true, &WebLoop::onMouse);
        emscripten_set_visibilitychange_callback(this, true, &WebLoop::onVisibility);
        const char* gl = toCanvas2d_ ? kGlCanvas : kCanvas;
        emscripten_set_webglcontextlost_callback(gl, this, true, &WebLoop::onContextLost);
        emscripten_set_webglcontextrestored_callback(gl, this, true, &WebLoop::onContextRestored);
        emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true,
                                       &WebLoop::onResize);
    }

    void updateFrameSize() {
        int w = 0, h = 0;
        emscripten_get_canvas_element_size(kCanvas, &w, &h);
        if (w <= 0 || h <= 0 || (w == width_ && h == height_)) return;
        width_ = w;
        height_ = h;
        engine_->director().setFrameSize(Size(static_cast<float>(w), static_cast<float>(h)));
        // The page blanked the canvas as it resized it: the new frame is shown at once.
        resized_ = true;
    }

    void frame() {
        if (quit_) return;
        const double now = emscripten_get_now();
        double dt = last_ > 0.0 ? (now - last_) / 1000.0 : 0.0;
        onTimeFrames_ = last_ > 0.0 && now - last_ < kOnTimeMs ? onTimeFrames_ + 1 : 0;
        last_ = now;
        if (dt > kMaxStepSeconds) dt = kMaxStepSeconds;
        if (dt < 0.0) dt = 0.0;
        copyDrawnFrame();
        updateFrameSize();

        Director& director = engine_->director();
        // Another tab of the game saved: take in its finished levels before this tab's next
        // save, so neither tab writes back what the other has moved on from.
        if (tw_web_store_changed(kStoreKey) != 0) {
            engine_->store().refresh();
            engine_->log().event("store", "load another tab's save");
        }
        // Once a set is in it stays in; the page is asked only until then.
        if (!menusReady_) menusReady_ = tw_web_asset_set_ready("menus") != 0;
        if (!gamesReady_) gamesReady_ = tw_web_asset_set_ready("games") != 0;
        const bool hold =
            screen_ == "SplaceScreen" && !menusReady_ && director.time() + dt >= kSplashHoldSeconds;
        // The picker and the games' frames make their sprites as they open, so the main menu
        // leads nowhere before their pictures are in. The catalogue pictures come in packs
        // that the picker asks for itself (AssetFetcher) as a game opens.
        const bool menuWaits = screen_ == "MainScreen" && !gamesReady_;
        gateTouches_ = menuWaits;
        // The tap the menu heard while it waited is the child's choice: it counts now.
        if (!gateTouches_ && heardTap_) replayHeardTap();
        const char* waiting = hold ? "menus" : menuWaits ? "games" : nullptr;
        if (waiting != waitingFor_) {
            waitingFor_ = waiting;
            tw_web_waiting_for(waiting);
        }

        if (!hold) director.step(dt);
        // Where every frame shown is read back from WebGL (the 2D canvas), a screen left alone
        // for a while shows its idle loops on every other frame: the clock and every action
        // still step at the display's rate, and the next touch or key brings every frame back.
        const bool calm =
            toCanvas2d_ && now - calmSince_ >= kCalmMs && fingers_.empty() && !mouseDown_;
        skipped_ = calm && !skipped_;
        if (!skipped_) drawFrame();
        // With most of the frame still free, one picture the next screen likely shows is decoded
        // now, and its texture made in the next such frame, so opening that screen neither
        // decodes nor uploads its pictures in one long frame (on a slow phone either alone takes
        // a good part of a frame for a full-screen picture).
        if (onTimeFrames_ >= kOnTimeFramesToWarm && emscripten_get_now() - now < kWarmWithinMs) {
            if (warmed_ && !contextLost_) {
                drawer_.prepare(*warmed_);
                warmed_.reset();
            } else {
                engine_->textures().warmOne(&warmed_);
            }
        }
        if (!drawnOnce_) {
            drawnOnce_ = true;
            tw_web_mark("first frame");
        }
        // The screen on show after this frame; the next frame's waiting rules go by it.
        std::string shown = screenClass(director.runningScene());
        if (shown != screen_) {
            calmSince_ = now;
            screen_ = std::move(shown);
            heardTap_ = false;
            tw_web_mark(("scene " + screen_).c_str());
            tw_web_screen(screen_.c_str());
        }
        // The focused item's name for a screen reader; empty while the ring is hidden.
        FocusManager& focus = director.focus();
        std::string named = focus.ringShown() ? focus.focusedName() : std::string();
        if (named != focusName_) {
            focusName_ = std::move(named);
            tw_web_focus_name(focusName_.c_str());
        }
        if (!hold && !gateTouches_ && menusReady_ && gamesReady_) sleepIfIdle();
    }

    // A frame like the last is not drawn: the canvas keeps showing what it shows.
    void drawFrame() {
        list_.clear();
        engine_->director().render(list_);
        if (damage_.update(list_, width_, height_) != DamageKind::None && !contextLost_) present();
    }

    // Straight onto the canvas, a changed frame is drawn whole: keeping WebGL's drawing buffer
    // to redraw only the damage (preserveDrawingBuffer) cost the page more than it saved,
    // measured on the menu. Into the 2D canvas, only the damaged rectangles are drawn off
    // screen and copied at the start of the next frame: with WebGL 2 they are read back into
    // buffers meanwhile, beside the page, where reading them at once would wait for the
    // browser's rasteriser to draw them.
    void present() {
        if (!toCanvas2d_) {
            drawer_.draw(list_, width_, height_);
            return;
        }
        copyDrawnFrame();
        drawn_ = damage_.rects();
        drawer_.draw(list_, width_, height_, DrawTarget::Kept, &drawn_);
        if (presentCheck_) drawer_.draw(list_, width_, height_, DrawTarget::Check);
        readingLater_ = drawer_.readLater(drawn_);
        glFlush();
        if (resized_) copyDrawnFrame();
        resized_ = false;
    }

    void copyDrawnFrame() {
        if (contextLost_) {
            drawn_.clear();
            tw_web_present_drop();
        }
        if (drawn_.empty()) return;
        if (readingLater_) {
            tw_web_present_copy();
        } else {
            for (const PixelRect& r : drawn_) {
                if (drawer_.read(DrawTarget::Kept, r, pixels_)) {
                    tw_web_present_rect(pixels_.data(), r.x, r.y, r.width, r.height);
                }
            }
        }
        drawn_.clear();
        if (presentCheck_) checkPresented();
    }

    // What the 2D canvas shows against the same frame drawn whole: the first differing pixel.
    void checkPresented() {
        const PixelRect window{0, 0, width_, height_};
        if (!drawer_.read(DrawTarget::Check, window, expected_)) return;
        const size_t bytes = static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4;
        shown_.resize(bytes);
        if (tw_web_present_read(shown_.data(), width_, height_) == 0) return;
        const auto end = expected_.begin() + static_cast<std::ptrdiff_t>(bytes);
        const auto at = std::mismatch(expected_.begin(), end, shown_.begin());
        const long pixel = (at.first - expected_.begin()) / 4;
        const bool differs = at.first != end;
        tw_web_present_checked(differs ? 1 : 0, differs ? static_cast<int>(pixel % width_) : 0,
                               differs ? static_cast<int>(pixel / width_) : 0);
    }

    // While nothing moves the page asks for no animation frames: the loop pauses until the
    // next timer, or until input, a resize or the page's visibility wakes it.
    void sleepIfIdle() {
        if (asleep_ || background_ || quit_) return;
        const double wait = idle_.sleepSeconds();
        if (wait <= 0.0) return;
        // The last frame is shown before the loop sleeps, not when it wakes.
        if (skipped_) drawFrame();
        skipped_ = false;
        copyDrawnFrame();
        asleep_ = true;
        emscripten_pause_main_loop();
        wakeTimer_ = emscripten_set_timeout(&WebLoop::onWakeTimer, wait * 1000.0, this);
    }

    static void onWakeTimer(void* self) {
        WebLoop* loop = static_cast<WebLoop*>(self);
        loop->wakeTimer_ = 0;
        loop->wake();
    }

    void wake() {
        if (!asleep_) return;
        asleep_ = false;
        if (wakeTimer_ != 0) emscripten_clear_timeout(wakeTimer_);
        wakeTimer_ = 0;
        // The clock steps through the time asleep before what woke the loop counts, so a touch
        // lands at its own moment and every timer keeps its time.
        const double now = emscripten_get_now();
        if (last_ > 0.0 && now > last_) idle_.catchUp((now - last_) / 1000.0);
        last_ = now;
        emscripten_resume_main_loop();
    }

    // A touch, a click, a key or Back: the loop wakes, and a calm screen shows every frame again.
    void heardInput() {
        wake();
        calmSince_ = emscripten_get_now();
    }

    static EM_BOOL onResize(int, const EmscriptenUiEvent*, void* self) {
        static_cast<WebLoop*>(self)->wake();
        return EM_FALSE;
    }

    // Escape and the browser's Back: a started line lets go, else the Back key.
    void back() {
        heardInput();
        if (!quit_) engine_->director().focus().keyPressed(InputKey::Escape);
    }

    void key(int code) {
        if (quit_ || code < 0 || code > static_cast<int>(InputKey::PadDown)) return;
        heardInput();
        engine_->director().focus().keyPressed(static_cast<InputKey>(code));
    }

    void quit() {
        if (quit_) return;
        copyDrawnFrame();
        cancelTouches();
        goBackground();
        quit_ = true;
        if (wakeTimer_ != 0) emscripten_clear_timeout(wakeTimer_);
        wakeTimer_ = 0;
        asleep_ = false;
        emscripten_cancel_main_loop();
    }

    std::string dump() { return dumpSceneJson(engine_->director()); }

private:
    Vec2 toPixels(long cssX, long cssY) const {
        double cw = 0.0, ch = 0.0;
        emscripten_get_element_css_size(kCanvas, &cw, &ch);
        const double sx = cw > 0.0 ? width_ / cw : 1.0;
        const double sy = ch > 0.0 ? height_ / ch : 1.0;
        return {static_cast<float>(cssX * sx), static_cast<float>(cssY * sy)};
    }

    int touchIdFor(long identifier, bool create) {
        auto it = fingers_.find(identifier);
        if (it != fingers_.end()) return it->second.id;
        if (!create) return -1;
        int id = kMouseTouchId + 1;
        for (bool taken = true; taken;) {
            taken = false;
            for (const auto& f : fingers_) {
                if (f.second.id == id) {
                    taken = true;
                    ++id;
                    break;
                }
            }
        }
        fingers_[identifier] = Finger{id, {}};
        return id;
    }

    static EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* self) {
        static_cast<WebLoop*>(self)->touch(type, *e);
        return EM_TRUE;  // no scrolling, zooming or mouse events made up from the touch
    }

    void touch(int type, const EmscriptenTouchEvent& e) {
        if (quit_) return;
        heardInput();
        EventDispatcher& input = engine_->director().eventDispatcher();
        for (int i = 0; i < e.numTouches; ++i) {
            const EmscriptenTouchPoint& t = e.touches[i];
            if (!t.isChanged) continue;
            const Vec2 point = toPixels(t.targetX, t.targetY);
            if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
                // While the game waits for pictures a new touch is not taken; one already down
                // still moves and ends normally. The page shows that the tap was heard, and
                // the last one counts once the pictures are in.
                if (gateTouches_) {
                    hearTap(point, t.targetX, t.targetY);
                    continue;
                }
                const int id = touchIdFor(t.identifier, true);
                fingers_[t.identifier].point = point;
                input.touchBegan(id, point);
                continue;
            }
            const int id = touchIdFor(t.identifier, false);
            if (id < 0) continue;
            fingers_[t.identifier].point = point;
            if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
                input.touchMoved(id, point);
            } else {
                fingers_.erase(t.identifier);
                if (type == EMSCRIPTEN_EVENT_TOUCHEND) {
                    input.touchEnded(id, point);
                } else {
                    input.touchCancelled(id, point);
                }
            }
        }
    }

    static EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* self) {
        return static_cast<WebLoop*>(self)->mouse(type, *e) ? EM_TRUE : EM_FALSE;
    }

    bool mouse(int type, const EmscriptenMouseEvent& e) {
        if (quit_) return false;
        // A pointer passing over the canvas is no input: the loop sleeps on.
        if (type != EMSCRIPTEN_EVENT_MOUSEMOVE || mouseDown_) heardInput();
        EventDispatcher& input = engine_->director().eventDispatcher();
        const Vec2 point = toPixels(e.targetX, e.targetY);
        switch (type) {
            case EMSCRIPTEN_EVENT_MOUSEDOWN:
                if (e.button != 0 || mouseDown_) return false;
                if (gateTouches_) {
                    hearTap(point, e.targetX, e.targetY);
                    return true;
                }
                mouseDown_ = true;
                lastMouse_ = point;
                input.touchBegan(kMouseTouchId, point);
                return true;
            case EMSCRIPTEN_EVENT_MOUSEMOVE:
                if (!mouseDown_) return false;
                lastMouse_ = point;
                input.touchMoved(kMouseTouchId, point);
                return true;
            case EMSCRIPTEN_EVENT_MOUSEUP:
                if (e.button != 0 || !mouseDown_) return false;
                mouseDown_ = false;
                input.touchEnded(kMouseTouchId, point);
                return true;
            case EMSCRIPTEN_EVENT_MOUSELEAVE:
                // A button let go outside the canvas is never seen; the press is called off.
                if (!mouseDown_) return false;
                mouseDown_ = false;
                input.touchCancelled(kMouseTouchId, lastMouse_);
                return true;
            default:
                return false;
        }
    }

    void hearTap(Vec2 point, long cssX, long cssY) {
        heardTap_ = true;
        heardPoint_ = point;
        tw_web_heard(static_cast<int>(cssX), static_cast<int>(cssY));
    }

    void replayHeardTap() {
        heardTap_ = false;
        int id = kMouseTouchId + 1;
        for (const auto& f : fingers_) id = std::max(id, f.second.id + 1);
        EventDispatcher& input = engine_->director().eventDispatcher();
        input.touchBegan(id, heardPoint_);
        input.touchEnded(id, heardPoint_);
    }

    // Phones take the GPU from pages in the background now and then. The game goes on; once the
    // context is back, shaders, buffers and every texture are made again from the images.
    static EM_BOOL onContextLost(int, const void*, void* self) {
        WebLoop* loop = static_cast<WebLoop*>(self);
        loop->contextLost_ = true;
        loop->drawn_.clear();  // its pixels went with the context
        tw_web_present_drop();
        return EM_TRUE;  // asks the browser to give the context back
    }

    static EM_BOOL onContextRestored(int, const void*, void* self) {
        WebLoop* loop = static_cast<WebLoop*>(self);
        loop->drawer_ = WebGLDrawer();
        loop->contextLost_ = !loop->drawer_.init();
        loop->damage_.invalidate();
        loop->wake();
        return EM_TRUE;
    }

    static EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
        WebLoop* loop = static_cast<WebLoop*>(self);
        loop->wake();
        if (e->hidden) {
            loop->goBackground();
        } else {
            loop->goForeground();
        }
        return EM_FALSE;
    }

    void cancelTouches() {
        EventDispatcher& input = engine_->director().eventDispatcher();
        if (mouseDown_) {
            mouseDown_ = false;
            input.touchCancelled(kMouseTouchId, lastMouse_);
        }
        for (auto& finger : fingers_) input.touchCancelled(finger.second.id, finger.second.point);
        fingers_.clear();
    }

    void goBackground() {
        if (background_ || quit_) return;
        background_ = true;
        cancelTouches();
        tw_web_pause_audio(1);
        engine_->enterBackground();
    }

    void goForeground() {
        if (!background_ || quit_) return;
        background_ = false;
        // The time spent hidden is not game time.
        last_ = 0.0;
        tw_web_pause_audio(0);
        engine_->enterForeground();
    }

    struct Finger {
        int id = 0;
        Vec2 point;
    };

    // The page keeps both until it is closed; were the loop ever destroyed, the application
    // would outlive the engine, as on the other hosts (scenes and callbacks may point into it).
    std::unique_ptr<Application> app_;
    std::unique_ptr<Engine> engine_;
    WebGLDrawer drawer_;
    RenderList list_;
    std::shared_ptr<const Image> warmed_;  // decoded ahead, its texture not yet made
    int onTimeFrames_ = 0;                 // frames in a row that came on time
    // What changed since the last frame drawn.
    FrameDamage damage_;
    // Frames are copied into the page's 2D canvas (a software-compositing browser).
    bool toCanvas2d_ = false;
    bool presentCheck_ = false;
    std::vector<PixelRect> drawn_;  // drawn off screen, not yet copied to the canvas
    bool readingLater_ = false;     // ... and being read back by the browser meanwhile
    bool resized_ = false;          // the canvas changed size since the last frame drawn
    double calmSince_ = 0.0;        // the last input or new screen (ms of the page's clock)
    bool skipped_ = false;          // the last frame was not shown (a calm screen)
    std::vector<uint8_t> pixels_;
    std::vector<uint8_t> expected_;
    std::vector<uint8_t> shown_;
    IdleSleep idle_;
    bool asleep_ = false;
    long wakeTimer_ = 0;
    int width_ = 0;
    int height_ = 0;
    double last_ = 0.0;
    bool quit_ = false;
    bool background_ = false;
    bool gateTouches_ = false;
    bool contextLost_ = false;
    const char* waitingFor_ = nullptr;  // the set the loading bar shows, or none
    bool menusReady_ = false;
    bool gamesReady_ = false;
    bool drawnOnce_ = false;
    std::string focusName_;
    std::string screen_;
    bool mouseDown_ = false;
    Vec2 lastMouse_;
    bool heardTap_ = false;
    Vec2 heardPoint_;
    std::map<long, Finger> fingers_;
};

WebLoop* theLoop = nullptr;
std::string lastDump;

void frameCallback(void* loop) { static_cast<WebLoop*>(loop)->frame(); }

}  // namespace

int runWeb(const AppFactory& makeApp) {
    char query[2048] = {0};
    tw_web_query(query, static_cast<int>(sizeof query));
    const WebOptions opt = parseWebQuery(query);

    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    // tw_web_present_choose makes the hidden canvas's context with the same attributes.
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_FALSE;
    attrs.stencil = EM_FALSE;
    attrs.antialias = EM_FALSE;
    attrs.premultipliedAlpha = EM_FALSE;
    attrs.majorVersion = 1;
    attrs.minorVersion = 0;
    const int choice = opt.present == WebPresent::WebGL    ? 1
                       : opt.present == WebPresent::Canvas ? 2
                                                           : 0;
    const bool toCanvas2d = tw_web_present_choose(choice) != 0;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE gl =
        emscripten_webgl_create_context(toCanvas2d ? kGlCanvas : kCanvas, &attrs);
    if (gl <= 0) {
        std::fprintf(stderr, "tarnwick: this browser cannot draw with WebGL\n");
        return 1;
    }
    emscripten_webgl_make_context_current(gl);

    int w = 0, h = 0;
    emscripten_get_canvas_element_size(kCanvas, &w, &h);

    EngineSetup setup;
    setup.assetsDir = kAssetsDir;
    setup.storage = std::make_unique<LocalStorage>(kStoreKey);
    setup.audio = std::make_unique<WebAudioSink>();
    setup.urlOpener = std::make_unique<NewTabUrlOpener>();
    setup.assetFetcher = std::make_unique<PageAssets>();
    // New boards at every visit; ?seed=N pins them for tests.
    if (opt.seed != 0) {
        setup.seed = opt.seed;
    } else {
        std::random_device entropy;
        setup.seed = ((static_cast<uint64_t>(entropy()) << 32) ^ entropy()) | 1u;
    }
    setup.frameSize =
        Size(static_cast<float>(w > 0 ? w : 768), static_cast<float>(h > 0 ? h : 1024));
    auto engine = std::make_unique<Engine>(std::move(setup));
    if (opt.log) {
        // The engine logs from its constructor on (a corrupt store, for one): those lines first.
        for (const LogRecord& r : engine->log().records()) {
            tw_web_log_line(EventLog::formatLine(r).c_str());
        }
        engine->log().setLineSink([](const std::string& line) { tw_web_log_line(line.c_str()); });
    }

    theLoop = new WebLoop(std::move(engine));
    WebLoop& loop = *theLoop;
    if (toCanvas2d) loop.presentInto2dCanvas(opt.presentCheck);
    if (!loop.initDrawer()) {
        std::fprintf(stderr, "tarnwick: the WebGL shaders could not be made\n");
        return 1;
    }
    loop.updateFrameSize();
    loop.engine().bridge().registerStaticMethod(kActivityClassPath, "popup1", "()V",
                                                [] { tw_web_show_exit_prompt(); });
    tw_web_init(opt.log ? 1 : 0);

    HostInfo info;
    info.platform = "web";
    info.assetsDir = kAssetsDir;
    info.options = opt.options;
    std::unique_ptr<Application> app = makeApp(info);
    if (!app) {
        std::fprintf(stderr, "tarnwick: the application could not be created\n");
        return 1;
    }
    Application& appRef = *app;
    loop.setApp(std::move(app));
    if (!loop.engine().launch(appRef)) {
        std::fprintf(stderr, "tarnwick: the application did not start\n");
        return 1;
    }
    loop.installInput();
    // The browser paces the loop with the display (requestAnimationFrame).
    emscripten_set_main_loop_arg(&frameCallback, &loop, 0, 0);
    return 0;
}

}  // namespace tw

// Entry points the page calls.
extern "C" {

EMSCRIPTEN_KEEPALIVE void tw_web_back() {
    if (tw::theLoop != nullptr) tw::theLoop->back();
}

// A key or controller button for the focus ring, by its tw::InputKey number (keys.js).
EMSCRIPTEN_KEEPALIVE void tw_web_key(int code) {
    if (tw::theLoop != nullptr) tw::theLoop->key(code);
}

// The exit prompt's Yes: the game stops for good; the page says goodbye.
EMSCRIPTEN_KEEPALIVE void tw_web_quit() {
    if (tw::theLoop != nullptr) tw::theLoop->quit();
}

// The running scene as JSON (window pixels of the canvas), for tests and debugging.
EMSCRIPTEN_KEEPALIVE const char* tw_web_dump() {
    if (tw::theLoop == nullptr) return "{}";
    tw::lastDump = tw::theLoop->dump();
    return tw::lastDump.c_str();
}
}
