/*
 * Hands made-up SDL events to DesktopInput and checks which touches, key codes and focus moves
 * come out. Events go through the engine's dispatcher to a layer that appends what it receives to
 * a list shared with the fixture, and the tests compare that list in order. A second fixture adds
 * a focus manager with two items, for keyboard, stick and controller buttons. The last test takes
 * its events from SDL's own queue through a virtual controller.
 */
#include "engine/sdl/desktop_input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/tarnwick_engine.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

// One thing the layer was told, in a form that can be compared and printed. Key entries leave the
// position at its default.
struct Seen {
    std::string what;  // began, moved, ended, cancelled, key
    int id = 0;        // touch id or key code
    Vec2 view;
    // Positions match within 0.001 because finger coordinates are fractions multiplied by the
    // window size, and such products need not be exact in float.
    bool operator==(const Seen& o) const {
        return what == o.what && id == o.id && std::abs(view.x - o.view.x) < 1e-3f &&
               std::abs(view.y - o.view.y) < 1e-3f;
    }
};

// GoogleTest finds this operator through the namespace of Seen and uses it to print the lists when
// a comparison fails.
std::ostream& operator<<(std::ostream& out, const Seen& s) {
    return out << s.what << " " << s.id << " (" << s.view.x << ", " << s.view.y << ")";
}

// Writes touches and released keys into a list owned by the fixture, which has to outlive the
// layer.
class RecordingLayer : public Layer {
public:
    explicit RecordingLayer(std::vector<Seen>& seen) : seen_(seen) {}
    bool init() override {
        if (!Layer::init()) return false;
        // Key releases are recorded as well, so the layer asks for the keyboard besides its touch
        // listener.
        setKeyboardEnabled(true);
        TouchListener l;
        // The callbacks capture this, so they may run only while the layer exists. They store the
        // view position, which is what the tests compute from window coordinates.
        l.onTouchBegan = [this](const Touch& t) {
            seen_.push_back({"began", t.id, t.locationInView});
            return true;
        };
        l.onTouchMoved = [this](const Touch& t) {
            seen_.push_back({"moved", t.id, t.locationInView});
        };
        l.onTouchEnded = [this](const Touch& t) {
            seen_.push_back({"ended", t.id, t.locationInView});
        };
        l.onTouchCancelled = [this](const Touch& t) {
            seen_.push_back({"cancelled", t.id, t.locationInView});
        };
        engine().director().eventDispatcher().addTouchListener(this, l);
        return true;
    }
    // Only the release is overridden, so a back key that arrives in the list was sent as a
    // release.
    void onKeyReleased(int code) override { seen_.push_back({"key", code, {}}); }

private:
    std::vector<Seen>& seen_;
};

// Runs an engine with one recording layer and a DesktopInput that has no focus manager. The static
// helpers build zeroed SDL events with just the fields a test needs, and feed passes them on in
// order.
class DesktopInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path dir = fs::path(TW_TEST_TMP_DIR) / "tmp" / "desktop_input";
        fs::create_directories(dir / "store");
        EngineSetup setup;
        setup.assetsDir = dir.string();
        setup.storage = std::make_unique<FileStorage>((dir / "store").string());
        setup.frameSize = Size(450, 800);
        engine_ = std::make_unique<Engine>(std::move(setup));
        // The 768 x 1024 design size differs from the 450 x 800 window, so a design position
        // passed off as a view position would show up in the comparisons.
        engine_->director().setDesignResolution(Size(768, 1024), ResolutionPolicy::ExactFit);
        auto scene = Scene::create();
        auto layer = makeRef<RecordingLayer>(seen_);
        layer->init();
        scene->addChild(layer);
        engine_->director().runWithScene(scene);
        input_ = std::make_unique<DesktopInput>(engine_->director().eventDispatcher());
        // One window unit equals one pixel here, so mouse positions reach the list unchanged
        // unless a test sets another scale.
        input_->setWindowScale(Vec2{1.0f, 1.0f}, Size(450, 800));
    }

    // The which field tells a real mouse from SDL's emulated one: SDL_TOUCH_MOUSEID marks mouse
    // events that SDL makes from a finger.
    static SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT,
                                 Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.button = button;
        e.button.which = which;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    static SDL_Event mouseMotion(int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.which = which;
        e.motion.x = x;
        e.motion.y = y;
        return e;
    }
    // Finger positions are fractions of the window from 0 to 1, unlike mouse positions, which are
    // in window units.
    static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    static SDL_Event key(Uint32 type, SDL_Keycode sym) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        return e;
    }
    void feed(std::initializer_list<SDL_Event> events) {
        for (const SDL_Event& e : events) input_->handle(e);
    }

    // Members are destroyed in reverse order: first the input, which was given the engine's
    // dispatcher, then the engine with its layer, and last the list that layer refers to. Keep
    // this order.
    std::vector<Seen> seen_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<DesktopInput> input_;
};

TEST_F(DesktopInputTest, LeftMouseButtonIsTouchZeroInWindowPixels) {
    // Mouse positions are multiplied by the scale, so the press at (10, 20) begins at (20, 40) and
    // the release at (30, 40) ends at (60, 80).
    input_->setWindowScale(Vec2{2.0f, 2.0f}, Size(900, 1600));  // a high-density screen
    feed({
        mouseMotion(1, 1),  // no button: not a touch
        mouseButton(SDL_MOUSEBUTTONDOWN, 5, 6, SDL_BUTTON_RIGHT),
        mouseButton(SDL_MOUSEBUTTONDOWN, 10, 20),
        mouseButton(SDL_MOUSEBUTTONDOWN, 11, 21),  // already down
        mouseMotion(15, 25),
        mouseMotion(16, 26, SDL_TOUCH_MOUSEID),  // made up from a finger
        mouseButton(SDL_MOUSEBUTTONUP, 30, 40, SDL_BUTTON_RIGHT),
        mouseButton(SDL_MOUSEBUTTONUP, 30, 40),
        mouseButton(SDL_MOUSEBUTTONUP, 31, 41),  // already up
        mouseButton(SDL_MOUSEBUTTONDOWN, 50, 50, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
    });
    // Ten events leave three entries. The right button, a motion without a button, a repeated down
    // or up and anything from SDL_TOUCH_MOUSEID must add nothing, otherwise a finger would count
    // twice.
    const std::vector<Seen> want = {
        {"began", 0, {20, 40}},
        {"moved", 0, {30, 50}},
        {"ended", 0, {60, 80}},
    };
    EXPECT_EQ(seen_, want);
    EXPECT_EQ(input_->touchesDown(), 0);
}

TEST_F(DesktopInputTest, EachFingerIsItsOwnTouchBesideTheMouse) {
    feed({
        mouseButton(SDL_MOUSEBUTTONDOWN, 1, 2),
        finger(SDL_FINGERDOWN, 1000, 0.5f, 0.25f),
        finger(SDL_FINGERDOWN, 77, 0.1f, 0.1f),
        finger(SDL_FINGERMOTION, 1000, 0.6f, 0.25f),
        finger(SDL_FINGERMOTION, 555, 0.2f, 0.2f),  // never went down here
        finger(SDL_FINGERUP, 1000, 0.7f, 0.5f),
        finger(SDL_FINGERDOWN, 5, 1.0f, 1.0f),  // takes the free id again
        finger(SDL_FINGERUP, 77, 0.0f, 0.0f),
        finger(SDL_FINGERUP, 5, 1.0f, 1.0f),
        mouseButton(SDL_MOUSEBUTTONUP, 3, 4),
    });
    // The mouse holds id 0, and fingers take the lowest free id from 1 up. Finger 1000 gets 1 and
    // finger 77 gets 2; once 1000 lifts, finger 5 receives 1. Fractions scale with the window:
    // (0.5, 0.25) becomes (0.5 * 450, 0.25 * 800) = (225, 200).
    const std::vector<Seen> want = {
        {"began", 0, {1, 2}},     {"began", 1, {225, 200}}, {"began", 2, {45, 80}},
        {"moved", 1, {270, 200}}, {"ended", 1, {315, 400}}, {"began", 1, {450, 800}},
        {"ended", 2, {0, 0}},     {"ended", 1, {450, 800}}, {"ended", 0, {3, 4}},
    };
    EXPECT_EQ(seen_, want);
}

TEST_F(DesktopInputTest, TouchesStillDownAreCancelledWhenTheWindowGoes) {
    feed({mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10), finger(SDL_FINGERDOWN, 9, 0.5f, 0.5f),
          mouseMotion(12, 12)});
    EXPECT_EQ(input_->touchesDown(), 2);
    seen_.clear();
    input_->cancelAll();
    // A cancel carries the last known position, so the mouse reports (12, 12) from its motion and
    // not (10, 10) from its press.
    const std::vector<Seen> want = {{"cancelled", 0, {12, 12}}, {"cancelled", 1, {225, 400}}};
    EXPECT_EQ(seen_, want);
    EXPECT_EQ(input_->touchesDown(), 0);
    // Their later ups are not touches any more.
    seen_.clear();
    feed({mouseButton(SDL_MOUSEBUTTONUP, 10, 10), finger(SDL_FINGERUP, 9, 0.5f, 0.5f)});
    EXPECT_TRUE(seen_.empty());
}

TEST_F(DesktopInputTest, EscapeAndBackAreTheBackKeyOnRelease) {
    feed({
        key(SDL_KEYDOWN, SDLK_ESCAPE),
        key(SDL_KEYUP, SDLK_ESCAPE),
        key(SDL_KEYUP, SDLK_AC_BACK),
        key(SDL_KEYUP, SDLK_a),
        key(SDL_KEYUP, SDLK_BACKSPACE),
    });
    // Five events give two back keys: the release of Escape and that of the system back key. The
    // press adds nothing, and without a focus manager Backspace adds nothing either.
    const std::vector<Seen> want = {{"key", kKeyBack, {}}, {"key", kKeyBack, {}}};
    EXPECT_EQ(seen_, want);
    SDL_Event other{};
    other.type = SDL_QUIT;
    EXPECT_FALSE(input_->handle(other)) << "not input: left to the host";
}

// Checks the two static lookups that turn SDL keys and controller buttons into focus keys. They
// return whether there is a match and deliver the key through the second argument.
TEST(DesktopFocusKeys, KeysAndControllerButtonsNameTheirFocusKey) {
    const struct {
        SDL_Keycode sym;
        Uint16 mod;
        InputKey key;
    } keys[] = {
        {SDLK_TAB, KMOD_NONE, InputKey::Tab},      {SDLK_TAB, KMOD_LSHIFT, InputKey::ShiftTab},
        {SDLK_RETURN, KMOD_NONE, InputKey::Enter}, {SDLK_KP_ENTER, KMOD_NONE, InputKey::Enter},
        {SDLK_SPACE, KMOD_NONE, InputKey::Space},  {SDLK_LEFT, KMOD_NONE, InputKey::Left},
        {SDLK_RIGHT, KMOD_NONE, InputKey::Right},  {SDLK_UP, KMOD_NONE, InputKey::Up},
        {SDLK_DOWN, KMOD_NONE, InputKey::Down},
    };
    for (const auto& k : keys) {
        SDL_Keysym sym{};
        sym.sym = k.sym;
        sym.mod = k.mod;
        // No row expects Escape, so a lookup that returns true without setting the result still
        // fails.
        InputKey got = InputKey::Escape;
        EXPECT_TRUE(DesktopInput::focusKeyFor(sym, got)) << k.sym;
        EXPECT_EQ(got, k.key) << k.sym;
    }
    SDL_Keysym letter{};
    letter.sym = SDLK_a;
    InputKey unused = InputKey::Escape;
    EXPECT_FALSE(DesktopInput::focusKeyFor(letter, unused));

    // Several buttons may share a key: A, X and the right shoulder all choose, as PadA.
    const std::pair<Uint8, InputKey> buttons[] = {
        {SDL_CONTROLLER_BUTTON_A, InputKey::PadA},
        {SDL_CONTROLLER_BUTTON_X, InputKey::PadA},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, InputKey::PadA},
        {SDL_CONTROLLER_BUTTON_B, InputKey::PadB},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, InputKey::PadLeft},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, InputKey::PadRight},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, InputKey::PadUp},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, InputKey::PadDown},
    };
    for (const auto& [button, key] : buttons) {
        InputKey got = InputKey::Escape;
        EXPECT_TRUE(DesktopInput::focusKeyForButton(button, got)) << int(button);
        EXPECT_EQ(got, key) << int(button);
    }
}

// Extends the fixture with a focus manager and two focusable items side by side, so that a move
// between them can be read from focused().
class DesktopFocusTest : public DesktopInputTest {
protected:
    void SetUp() override {
        DesktopInputTest::SetUp();
        // Replaces the input made by the base class, which had no focus manager. The new object
        // knows nothing of the earlier scale, so it has to be set again.
        input_ = std::make_unique<DesktopInput>(engine_->director().eventDispatcher(),
                                                &engine_->director().focus());
        input_->setWindowScale(Vec2{1.0f, 1.0f}, Size(450, 800));
        // The base fixture adds the recording layer as the scene's first child, so the items
        // become its children.
        Node* layer = engine_->director().runningScene()->children().front().get();
        for (float x : {200.0f, 500.0f}) {
            auto item = Node::create();
            item->setContentSize({100, 100});
            item->setPosition(x, 500);
            layer->addChild(item);
            focus().addItem(item, Focusable{});
            // Plain pointers for comparison only; they stay valid as long as the layer keeps its
            // children.
            items_.push_back(item.get());
        }
    }
    FocusManager& focus() { return engine_->director().focus(); }
    static SDL_Event pressed(SDL_Keycode sym, Uint8 repeat = 0) {
        SDL_Event e = key(SDL_KEYDOWN, sym);
        e.key.repeat = repeat;
        return e;
    }
    // Here which selects the axis, not the controller; the controller's own id stays zero.
    static SDL_Event axis(Uint8 which, Sint16 value) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.axis = which;
        e.caxis.value = value;
        return e;
    }
    std::vector<Node*> items_;
};

TEST_F(DesktopFocusTest, KeysMoveAndChooseOncePerPressAndEscapeIsBackOnRelease) {
    // The first Tab puts the focus on the first item and the second moves it on. The third event
    // is marked as a repeat and must be ignored.
    feed({pressed(SDLK_TAB), pressed(SDLK_TAB), pressed(SDLK_TAB, 1)});
    EXPECT_EQ(focus().focused(), items_[1]) << "a held Tab moves once";
    feed({pressed(SDLK_RETURN), pressed(SDLK_RETURN, 1), key(SDL_KEYUP, SDLK_RETURN)});
    // The second item starts at (500, 500) and is 100 wide and high, so its middle is (550, 550)
    // in design units. The list holds view positions, hence the conversion.
    const Vec2 centre = engine_->director().convertToView({550, 550});
    const std::vector<Seen> chosen = {{"began", kFocusTouchId, centre},
                                      {"ended", kFocusTouchId, centre}};
    EXPECT_EQ(seen_, chosen);
    seen_.clear();
    // With a focus manager, Backspace is a back key too, so two releases give two entries.
    feed({pressed(SDLK_ESCAPE), key(SDL_KEYUP, SDLK_ESCAPE), key(SDL_KEYUP, SDLK_BACKSPACE)});
    const std::vector<Seen> back = {{"key", kKeyBack, {}}, {"key", kKeyBack, {}}};
    EXPECT_EQ(seen_, back);
}

TEST_F(DesktopFocusTest, TheStickCountsAPushOnceUntilItComesBack) {
    feed({pressed(SDLK_TAB)});
    ASSERT_EQ(focus().focused(), items_[0]);
    const Uint8 x = SDL_CONTROLLER_AXIS_LEFTX;
    // The first value counts as a push and moves to the second item; the larger one only continues
    // it.
    feed({axis(x, 20000), axis(x, 30000)});
    EXPECT_EQ(focus().focused(), items_[1]);
    // Back under the push but not yet near the middle: still the same push.
    feed({axis(x, 12000), axis(x, 20000), axis(x, -9000)});
    EXPECT_EQ(focus().focused(), items_[1]);
    // A push to the other side counts at once, although no event reported the stick at rest in
    // between. The -9000 before it was too small to count.
    feed({axis(x, -20000)});
    EXPECT_EQ(focus().focused(), items_[0]);
    // The right stick and the triggers steer nothing.
    feed({axis(SDL_CONTROLLER_AXIS_RIGHTX, 30000), axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 30000)});
    EXPECT_EQ(focus().focused(), items_[0]);
}

// SDL's virtual controller stands in for one plugged in and out while the game runs.
TEST_F(DesktopFocusTest, AControllerPluggedInWhileRunningPlaysAndIsLetGoWhenUnplugged) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    // Gathers what SDL has pending and passes it to the input, as a host's event loop would.
    const auto pump = [this] {
        SDL_PumpEvents();
        SDL_Event e;
        while (SDL_PollEvent(&e)) input_->handle(e);
    };
    pump();
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    // SDL maps a virtual joystick of this type as a game controller, so its buttons arrive as
    // controller events.
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    const int device = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(device, 0) << SDL_GetError();
    pump();
    EXPECT_EQ(input_->controllersOpen(), 1);
    // Attaching returned a device index, which has to be turned into an instance id first. SDL
    // finds a joystick by that id only once it is open, so this must come after the pump in which
    // the input opened it.
    SDL_Joystick* stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
    ASSERT_NE(stick, nullptr);
    // Setting a virtual button only stores its state, and SDL reports the change when it next
    // updates. Without a pump between the two calls the press would be overwritten unseen.
    const auto press = [&](int button) {
        SDL_JoystickSetVirtualButton(stick, button, SDL_PRESSED);
        pump();
        SDL_JoystickSetVirtualButton(stick, button, SDL_RELEASED);
        pump();
    };
    press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);  // the first press shows the ring
    press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    EXPECT_EQ(focus().focused(), items_[1]);
    press(SDL_CONTROLLER_BUTTON_A);
    const Vec2 centre = engine_->director().convertToView({550, 550});
    const std::vector<Seen> chosen = {{"began", kFocusTouchId, centre},
                                      {"ended", kFocusTouchId, centre}};
    EXPECT_EQ(seen_, chosen);

    ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0) << SDL_GetError();
    pump();
    EXPECT_EQ(input_->controllersOpen(), 0);
    // SDL counts subsystem starts, so this balances the start at the top of the test.
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

}  // namespace
}  // namespace tw
