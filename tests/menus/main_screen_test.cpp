// The main menu: entry animations, the opening lock, the 0.9 s button lock, the sound switch,
// the way to the picker, the exit prompt, and the store page and the review prompt behind the
// parental gate.
#include "menus/main_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

#include "app/game_state.h"
#include "app/sound_settings.h"
#include "engine/core/host.h"
#include "menus/grown_ups_corner.h"
#include "menus/level_scene.h"
#include "tests/support/game_harness.h"
#include "tests/support/gate_driver.h"
#include "tests/support/test_scenes.h"

namespace {

// Frames from the menu's creation until every button has arrived (3.3 s) and a bit.
constexpr int kSettledFrames = 210;
// At 60 frames a second 0.9 s is 54 frames. Tests tap at frame 53, still refused, and at frame 54,
// taken again, so a changed lock time must change this number too.
constexpr int kButtonLockFrames = 54;  // 0.9 s

HarnessOptions menuOptions() {
    HarnessOptions o;
    o.ensureAssets = kMenuAssets;
    return o;
}

// Launches the game and runs 2.0 s, which ends on the frame the menu is created. Nothing has moved
// yet, so every frame count in the tests starts from the end of this constructor. The options are
// taken by value, so a test can alter its own copy first.
struct Menu {
    explicit Menu(HarnessOptions o = menuOptions()) : h(std::move(o)) {
        EXPECT_TRUE(h.launch());
        h.runSeconds(2.0);
        menu = h.screen<MainScreen>();
        EXPECT_NE(menu, nullptr);
    }
    // 210 frames are 3.5 s, past both the opening lock (60 frames) and the last button's arrival
    // (198). Tests that tap buttons call this first, since before it a button may still be moving
    // or deaf.
    void settle() { h.runFrames(kSettledFrames); }
    GameHarness h;
    // Borrowed from the harness, which owns the screen. It is good only while the menu is alive,
    // so tests that leave the menu ask the harness for the new screen instead.
    MainScreen* menu = nullptr;
};

int countOf(const std::vector<std::string>& v, const std::string& s) {
    return static_cast<int>(std::count(v.begin(), v.end(), s));
}

// Each case gets a fresh menu because running frames for one node moves all the others as well.
// The frames are 60 to the second: 120 is 2.0 s, 150 is 2.5 s, 186 is 3.1 s and 198 is 3.3 s.
TEST(MainMenu, EntryAnimationsArriveOnTime) {
    struct Case {
        const char* name;
        std::function<tw::Sprite*(MainScreen*)> node;
        int arrivalFrame;
        tw::Vec2 start, end;
    };
    const Case cases[] = {
        {"title", [](MainScreen* m) { return m->titleSprite; }, 120, {384, 1500}, {384, 850}},
        {"play", [](MainScreen* m) { return m->playButton; }, 150, {950, 512}, {384, 512}},
        {"rate", [](MainScreen* m) { return m->rateButton; }, 186, {340, -100}, {340, 200}},
        {"sound", [](MainScreen* m) { return m->soundButton; }, 198, {-100, 630}, {50, 630}},
        {"more", [](MainScreen* m) { return m->moreButton; }, 198, {868, 630}, {718, 630}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Menu m;
        tw::Sprite* node = c.node(m.menu);
        EXPECT_EQ(node->position(), c.start);
        m.h.runFrames(c.arrivalFrame - 1);
        // Away from the end one frame early and exactly on it the next: the two checks together
        // pin the arrival to a single frame, so an animation that is too fast fails as surely as a
        // slow one.
        EXPECT_NE(node->position(), c.end);
        m.h.runFrames(1);
        EXPECT_EQ(node->position(), c.end);
    }
}

TEST(MainMenu, PicturesUseTheSquashedMenuScaleAndTheirLayers) {
    Menu m;
    MainScreen* s = m.menu;
    EXPECT_EQ(s->bgSprite->textureName(), "main_bg.png");
    EXPECT_FLOAT_EQ(s->bgSprite->scaleY(), 1.0f);
    EXPECT_EQ(s->bgSprite->position(), tw::Vec2(384, 512));
    const tw::Vec2 objects[5] = {
        {569.5f, 306}, {60.5f, 530.5f}, {446, 324.5f}, {125.5f, 285}, {651, 95}};
    // The array counts from 0 and the picture names from 1, so menuObjects[2] shows
    // main_obj_3.png. The object numbers in the comments further down are array indexes.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(s->menuObjects[i]->textureName(), "main_obj_" + std::to_string(i + 1) + ".png");
        EXPECT_EQ(s->menuObjects[i]->position(), objects[i]);
        EXPECT_FLOAT_EQ(s->menuObjects[i]->scaleY(), 0.76f);
    }
    EXPECT_EQ(s->menuObjects[1]->anchorPoint(), tw::Vec2(0.23f, 0.75f));
    EXPECT_EQ(s->menuObjects[4]->numberOfRunningActions(), 0);
    for (tw::Sprite* b :
         {s->titleSprite, s->playButton, s->soundButton, s->moreButton, s->rateButton}) {
        // Only the height is squashed; the width stays at 1.0. The background above is the
        // exception, with its height at full scale.
        EXPECT_FLOAT_EQ(b->scaleX(), 1.0f);
        EXPECT_FLOAT_EQ(b->scaleY(), 0.76f);
    }
    EXPECT_EQ(s->titleSprite->localZOrder(), 1);
    EXPECT_EQ(s->playButton->localZOrder(), 1);
    EXPECT_EQ(s->moreButton->localZOrder(), 1);
    EXPECT_EQ(s->rateButton->localZOrder(), 0);
    EXPECT_EQ(s->playGlow->parent(), s->playButton);
    EXPECT_EQ(s->playGlow->localZOrder(), -1);
    EXPECT_EQ(s->menuParticles->localZOrder(), 1000);
    EXPECT_FALSE(s->menuParticles->isActive());
    // The glow turns a full circle every 3.0 s.
    m.h.runFrames(45);
    // 45 frames are 0.75 s, a quarter of the 3.0 s turn, hence 90 degrees.
    EXPECT_NEAR(s->playGlow->rotation(), 90.0f, 1e-3);
    // Object 1 sways to 5 degrees in 0.3 s; object 2 starts breathing only after 2 s.
    m.h.runFrames(100 - 45);
    // Frame 100 is about 1.7 s after the menu's creation, still short of the 2 s at which the
    // breathing starts, so the scale must be untouched.
    EXPECT_FLOAT_EQ(s->menuObjects[2]->scaleY(), 0.76f);
    m.h.runFrames(150);
    // Frame 250 is a little over 2 s into the breathing. This samples one moment of a repeating
    // motion, so a new breathing period may need another frame, one where the object is not back
    // at its resting size.
    EXPECT_GT(s->menuObjects[2]->scaleY(), 0.76f);
}

TEST(MainMenu, NothingReactsDuringTheFirstSecond) {
    Menu m;
    const size_t mark = m.h.mark();
    // The switch is a global loaded from the store, so the test remembers its value and looks for
    // a change rather than assuming on or off.
    const bool sfx = SFX;
    m.h.runFrames(59);
    EXPECT_FALSE(m.h.director().eventDispatcher().isEnabled());
    for (tw::Sprite* b :
         {m.menu->playButton, m.menu->soundButton, m.menu->moreButton, m.menu->rateButton}) {
        m.h.tapNode(b);
    }
    m.h.keyBack();
    EXPECT_EQ(SFX, sfx);
    EXPECT_EQ(m.h.exitPromptCalls(), 0);
    EXPECT_TRUE(m.h.effectsSince(mark).empty());
    EXPECT_TRUE(m.h.urlsSince(mark).empty());
    // A tap that was merely held back would show up now: Play leads to the picker 0.3 s after its
    // tap, so a whole further second on the menu proves the early taps were dropped, not delayed.
    m.h.runSeconds(1.0);
    EXPECT_NE(m.h.screen<MainScreen>(), nullptr);

    m.h.runFrames(1);
    m.h.keyBack();
    EXPECT_EQ(m.h.exitPromptCalls(), 1);
}

// Touches and keys are switched separately, through the event dispatcher and the menu's own
// keyboard flag, so both are checked on either side of frame 60.
TEST(MainMenu, OpensTheInputAtExactlyOneSecond) {
    Menu m;
    m.h.runFrames(59);
    EXPECT_FALSE(m.h.director().eventDispatcher().isEnabled());
    EXPECT_FALSE(m.menu->isKeyboardEnabled());
    m.h.runFrames(1);
    EXPECT_TRUE(m.h.director().eventDispatcher().isEnabled());
    EXPECT_TRUE(m.menu->isKeyboardEnabled());
}

TEST(MainMenu, EachButtonIgnoresTapsForPointNineSeconds) {
    struct Case {
        const char* name;
        std::function<tw::Sprite*(MainScreen*)> button;
        // How many accepted taps the game shows since the mark.
        std::function<int(GameHarness&, size_t)> accepted;
        // Whether the button opens the parental gate (closed again by Back after each tap).
        bool gated;
    };
    // Counts the gate's "open" log entries. The gated buttons do nothing else at once that could
    // be counted, and closing the gate does not add to this number.
    const auto gateOpenings = [](GameHarness& h, size_t mk) {
        return countOf(h.detailsSince(mk, "gate"), "open");
    };
    const Case cases[] = {
        {"sound", [](MainScreen* s) { return s->soundButton; },
         [](GameHarness& h, size_t mk) {
             int n = 0;
             // Matches on the start of the record, so switching to true and to false both count,
             // while the "save" that follows each write does not.
             for (const auto& d : h.storeRecordsSince(mk)) n += d.rfind("set SFXOnOff", 0) == 0;
             return n;
         },
         false},
        {"more", [](MainScreen* s) { return s->moreButton; }, gateOpenings, true},
        {"rate", [](MainScreen* s) { return s->rateButton; }, gateOpenings, true},
        {"corner", [](MainScreen* s) { return s->cornerButton; }, gateOpenings, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Menu m;
        m.settle();
        tw::Sprite* button = c.button(m.menu);
        const auto tap = [&] {
            m.h.tapNode(button);
            // An open gate has to be closed before the same button can be tapped again. Back is
            // pressed only if the gate did open: after a refused tap it would reach the menu and
            // call the exit prompt, which the last check of the loop forbids.
            if (c.gated && m.menu->gate->isOpen()) m.h.keyBack();
        };
        const size_t mark = m.h.mark();
        tap();
        EXPECT_EQ(c.accepted(m.h, mark), 1);
        // The lock can be read from the opacity: 254 from the accepted tap on, and 255 again once
        // frame 54 has run.
        EXPECT_EQ(button->opacity(), 254);
        m.h.runFrames(kButtonLockFrames - 1);
        // This tap at frame 53 must be refused and must also not restart the lock, for the next
        // one is taken a single frame later, 54 frames after the first tap.
        tap();
        EXPECT_EQ(c.accepted(m.h, mark), 1);
        m.h.runFrames(1);
        EXPECT_EQ(button->opacity(), 255);
        tap();
        EXPECT_EQ(c.accepted(m.h, mark), 2);
        // Back only closed the gate: the exit prompt never opened.
        EXPECT_EQ(m.h.exitPromptCalls(), 0);
    }
}

TEST(MainMenu, SoundButtonSwitchesTheEffectsAloneAndKeepsTheOtherSettings) {
    // Every stored state of the three switches ("VoiceOnOff" missing counts as on), tapped
    // twice: only "SFXOnOff" is written, and music and words are heard exactly while the sound
    // and their own switch are both on.
    struct Case {
        bool sfx, music;
        std::optional<bool> voice;
    };
    // Two states of sound, two of music and three of voice (missing, off, on) give 12 cases.
    std::vector<Case> cases;
    for (bool sfx : {false, true}) {
        for (bool music : {false, true}) {
            for (std::optional<bool> voice :
                 {std::optional<bool>{}, std::optional<bool>{false}, std::optional<bool>{true}}) {
                cases.push_back({sfx, music, voice});
            }
        }
    }
    for (const Case& c : cases) {
        const bool voiceStored = c.voice.value_or(true);
        SCOPED_TRACE(std::to_string(c.sfx) + std::to_string(c.music) +
                     (c.voice ? std::to_string(*c.voice) : "-"));
        HarnessOptions o = menuOptions();
        o.storeDir = makeHarnessTempDir("sound");
        // The voice key is left out altogether when the case has no value, since a missing key and
        // a stored true must sound the same yet stay different in the store.
        o.storeJson = std::string(R"({"Launch": true, "SFXOnOff": )") + (c.sfx ? "true" : "false") +
                      R"(, "MusicOnOff": )" + (c.music ? "true" : "false") +
                      (c.voice ? std::string(R"(, "VoiceOnOff": )") + (*c.voice ? "true" : "false")
                               : std::string()) +
                      "}";
        {
            // The inner block ends this game before the restart below opens the same store
            // directory.
            Menu m(o);
            tw::AudioEngine& audio = m.h.engine().audio();
            EXPECT_FLOAT_EQ(audio.effectsVolume(), c.sfx ? 1.0f : 0.0f);
            // Music plays at 0.3, not 1.0, and needs both switches: with sound on and music off
            // the volume is 0.
            EXPECT_FLOAT_EQ(audio.backgroundMusicVolume(), c.sfx && c.music ? 0.3f : 0.0f);
            EXPECT_EQ(m.menu->soundButton->textureName(),
                      c.sfx ? "sound_on_button.png" : "sound_off_button.png");
            m.settle();

            bool on = c.sfx;
            for (int tap = 0; tap < 2; ++tap) {
                const size_t mark = m.h.mark();
                m.h.tapNode(m.menu->soundButton);
                on = !on;
                EXPECT_EQ(SFX, on);
                EXPECT_EQ(m.menu->soundButton->textureName(),
                          on ? "sound_on_button.png" : "sound_off_button.png");
                EXPECT_FLOAT_EQ(audio.effectsVolume(), on ? 1.0f : 0.0f);
                EXPECT_FLOAT_EQ(audio.backgroundMusicVolume(), on && c.music ? 0.3f : 0.0f);
                EXPECT_EQ(MUSIC, c.music);
                // The voice is compared only while the sound is on. With the sound off both sides
                // are false, whatever isVoiceOn returns.
                EXPECT_EQ(on && isVoiceOn(), on && voiceStored);
                // Only switching on is heard, and at the new volume.
                const auto effects = m.h.effectsSince(mark);
                EXPECT_EQ(effects, on ? std::vector<std::string>{"tap button.mp3"}
                                      : std::vector<std::string>{});
                if (on) {
                    const auto records = m.h.recordsSince(mark);
                    // Gives the position of the first matching record, or the number of records if
                    // there is none. A missing volume record therefore fails the comparison below,
                    // and a missing effect has already failed the check above.
                    const auto at = [&](const std::string& kind, const std::string& detail) {
                        for (size_t i = 0; i < records.size(); ++i) {
                            if (records[i].kind == kind && records[i].detail == detail) return i;
                        }
                        return records.size();
                    };
                    EXPECT_LT(at("volume", "effects 1.0"), at("effect", "tap button.mp3"));
                }
                const std::string value = on ? "true" : "false";
                // The full list is compared, so writing any other key, writing twice or leaving
                // out the save fails.
                EXPECT_EQ(m.h.storeRecordsSince(mark),
                          (std::vector<std::string>{"set SFXOnOff " + value, "save"}));
                const tw::KeyValueStore& store = m.h.engine().store();
                EXPECT_EQ(store.getBool("MusicOnOff"), c.music);
                // Reading the voice with a default would hide a key that was newly written, so its
                // presence is checked separately.
                EXPECT_EQ(store.hasKey("VoiceOnOff"), c.voice.has_value());
                EXPECT_EQ(store.getBool("VoiceOnOff", true), voiceStored);
                // Lets the lock run out, so that the second tap of the loop and the extra one
                // after it are taken.
                m.h.runFrames(kButtonLockFrames);
            }
            // One more tap so the stored value differs from where it started.
            m.h.tapNode(m.menu->soundButton);
        }
        // A restart reads the switched setting back, and the others as they were.
        HarnessOptions again = menuOptions();
        // Only the directory is passed on, without storeJson, so the settings come from what the
        // first game saved. Three taps were made in all: a start at off went on, off, on, which is
        // why the opposite of the starting value is expected.
        again.storeDir = o.storeDir;
        GameHarness h(again);
        ASSERT_TRUE(h.launch());
        EXPECT_EQ(SFX, !c.sfx);
        EXPECT_EQ(MUSIC, c.music);
        EXPECT_FLOAT_EQ(h.engine().audio().backgroundMusicVolume(),
                        !c.sfx && c.music ? 0.3f : 0.0f);
        // Starting up may read the settings but must not write them back, so the store log is
        // empty from its very beginning.
        EXPECT_TRUE(h.storeRecordsSince(0).empty());
    }
}

TEST(MainMenu, PlayFadesToThePickerPointThreeSecondsLater) {
    Menu m;
    registerTestMinigames();
    m.settle();
    const size_t mark = m.h.mark();
    const double tapTime = m.h.time();
    m.h.tapNode(m.menu->playButton);
    EXPECT_EQ(m.h.effectsSince(mark), std::vector<std::string>{"particle 2.mp3"});
    EXPECT_TRUE(m.menu->menuParticles->isActive());
    // The other buttons still react in the 0.3 s before the fade.
    const bool sfx = SFX;
    // 5 + 12 + 1 frames make the 18 of 0.3 s. Taps take no frames themselves, and the sound tap in
    // the middle must not put off the change of screen.
    m.h.runFrames(5);
    m.h.tapNode(m.menu->soundButton);
    EXPECT_NE(SFX, sfx);
    m.h.runFrames(12);
    EXPECT_NE(m.h.screen<MainScreen>(), nullptr);
    EXPECT_TRUE(m.h.scenesSince(mark).empty());
    m.h.runFrames(1);
    EXPECT_EQ(m.h.scenesSince(mark), std::vector<std::string>{"LevelScene"});
    EXPECT_NEAR(*m.h.sceneTime("LevelScene"), tapTime + 0.3, 1e-9);
    EXPECT_TRUE(m.h.director().isInTransition());
    // The picker already counts as the current screen while the fade runs, which lets the loop
    // below tap its icons before they should react.
    auto* picker = m.h.screen<LevelScene>();
    ASSERT_NE(picker, nullptr);

    // Nothing reacts during the 1.0 s fade, on either screen.
    const size_t fadeMark = m.h.mark();
    // Taps after every one of the first 59 frames, so input that opens early at any point of the
    // fade is caught. Frame 60 ends it, and the same icon then works.
    for (int f = 0; f < 59; ++f) {
        m.h.runFrames(1);
        m.h.tapNode(picker->gameIcons[1]);
        m.h.tapNode(picker->nextButton);
        m.h.keyBack();
    }
    EXPECT_TRUE(m.h.effectsSince(fadeMark).empty());
    EXPECT_TRUE(m.h.scenesSince(fadeMark).empty());
    EXPECT_EQ(whichLevel, 0);
    m.h.runFrames(1);
    EXPECT_FALSE(m.h.director().isInTransition());
    m.h.tapNode(picker->gameIcons[1]);
    EXPECT_EQ(whichLevel, 1);
    EXPECT_EQ(m.h.effectsSince(fadeMark), std::vector<std::string>{"particle 2.mp3"});
}

TEST(MainMenu, BackKeyCallsTheExitPromptOrNothingWithoutIt) {
    for (bool provided : {true, false}) {
        SCOPED_TRACE(provided);
        HarnessOptions o = menuOptions();
        o.provideExitPrompt = provided;
        Menu m(o);
        m.settle();
        const size_t mark = m.h.mark();
        m.h.keyBack();
        m.h.keyBack();
        // The prompt is looked up by class, method name and signature; ()V means no arguments and
        // no result. Two presses must log two lookups, found or not, so Back has no lock like the
        // buttons' and a failed lookup does not stop the next.
        const std::string lookup = std::string(tw::kActivityClassPath) + " popup1 ()V " +
                                   (provided ? "found" : "not found");
        EXPECT_EQ(m.h.detailsSince(mark, "bridge"), (std::vector<std::string>{lookup, lookup}));
        EXPECT_EQ(m.h.exitPromptCalls(), provided ? 2 : 0);
        EXPECT_EQ(m.h.log().hasWarning(tw::Warning::BridgeMethodNotFound), !provided);
        // The menu stays and runs on.
        m.h.runFrames(10);
        // Compares the pointer, not just the type, so a menu that was rebuilt would fail.
        EXPECT_EQ(m.h.screen<MainScreen>(), m.menu);
        EXPECT_TRUE(m.h.scenesSince(mark).empty());
        const bool sfx = SFX;
        m.h.tapNode(m.menu->soundButton);
        EXPECT_NE(SFX, sfx);
    }
}

TEST(MainMenu, MoreGamesOpensTheGateThenTheStorePageOrTheCorner) {
    struct Case {
        std::map<std::string, std::string> options;
        std::string url;  // empty: no address set, the grown-ups' corner opens instead
    };
    const Case cases[] = {
        {{}, ""},
        {{{"store-url", "https://store.example/dev/tarnwick"}},
         "https://store.example/dev/tarnwick"},
        {{{"store-url", "file:///etc/passwd"}}, ""},
    };
    // An address with the file scheme is treated like no address at all: its case expects no
    // opened page and the corner instead.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        HarnessOptions o = menuOptions();
        o.hostOptions = c.options;
        Menu m(o);
        m.settle();
        const size_t mark = m.h.mark();
        m.h.tapNode(m.menu->moreButton);
        EXPECT_EQ(m.h.effectsSince(mark), std::vector<std::string>{"tap button.mp3"});
        // Nothing leaves the game before the gate is passed.
        ASSERT_TRUE(m.menu->gate->isOpen());
        EXPECT_TRUE(m.h.urlsSince(mark).empty());
        answerGate(m.h, m.menu->gate);
        EXPECT_FALSE(m.menu->gate->isOpen());
        // Gives a change of screen time to finish. With an address there must be none, and the
        // same menu object is still there afterwards.
        m.h.runSeconds(1.1);
        if (c.url.empty()) {
            EXPECT_TRUE(m.h.urlsSince(mark).empty());
            auto* corner = m.h.screen<GrownUpsCorner>();
            ASSERT_NE(corner, nullptr);
            EXPECT_EQ(corner->page(), GrownUpsCorner::Page::Progress);
        } else {
            EXPECT_EQ(m.h.urlsSince(mark), std::vector<std::string>{c.url});
            EXPECT_EQ(m.h.screen<MainScreen>(), m.menu);
        }
    }
}

TEST(MainMenu, RateOpensTheGateThenTheReviewPromptOrTheCornersAboutPage) {
    for (const char* platform : {"headless", "desktop", "web"}) {
        SCOPED_TRACE(platform);
        HarnessOptions o = menuOptions();
        o.platform = platform;
        o.hostOptions = {{"review-url", "https://review.example/tarnwick"}};
        Menu m(o);
        m.settle();
        const size_t mark = m.h.mark();
        m.h.tapNode(m.menu->rateButton);
        EXPECT_EQ(m.h.effectsSince(mark), std::vector<std::string>{"tap button.mp3"});
        EXPECT_TRUE(m.h.servicesSince(mark).empty());
        answerGate(m.h, m.menu->gate);
        // The request is recorded on all three platforms, but only desktop and web go on to open
        // the address; headless stops at the record.
        EXPECT_EQ(m.h.servicesSince(mark), std::vector<std::string>{"review show true"});
        const bool opens = std::string(platform) != "headless";
        EXPECT_EQ(m.h.urlsSince(mark),
                  opens ? std::vector<std::string>{"https://review.example/tarnwick"}
                        : std::vector<std::string>{});
    }
    // With no review address (the default build) the corner's about page opens instead.
    Menu m;
    m.settle();
    const size_t mark = m.h.mark();
    m.h.tapNode(m.menu->rateButton);
    answerGate(m.h, m.menu->gate);
    m.h.runSeconds(1.1);
    EXPECT_TRUE(m.h.servicesSince(mark).empty());
    EXPECT_TRUE(m.h.urlsSince(mark).empty());
    auto* corner = m.h.screen<GrownUpsCorner>();
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->page(), GrownUpsCorner::Page::About);
}

// The point is clear of every button. Press, move and release each update the shared location,
// hence 610 after the move and 870 after the release, and the empty log shows that no sound, gate
// or store write came of it.
TEST(MainMenu, ATapOnNoButtonOnlyMovesTheLocation) {
    Menu m;
    m.settle();
    const size_t mark = m.h.mark();
    m.h.tapAt(m.menu, {700, 950});
    EXPECT_NEAR(location.x, 700, 1e-3);
    EXPECT_NEAR(location.y, 950, 1e-3);
    m.h.down(m.menu, {600, 900});
    m.h.move(m.menu, {610, 880});
    EXPECT_NEAR(location.x, 610, 1e-3);
    m.h.up(m.menu, {620, 870});
    EXPECT_NEAR(location.y, 870, 1e-3);
    EXPECT_TRUE(m.h.recordsSince(mark).empty());
}

}  // namespace

// The web host decodes these on the splash; a picture the menu or its gate shows but the list
// leaves out is decoded in the menu's first frame instead.
TEST(MainMenu, ThePicturesDecodedAheadAreEveryPictureTheMenuAndItsGateShow) {
    // The menu is walked as soon as it exists, without settling, because the pictures are needed
    // from its first frame.
    Menu m;
    const std::vector<std::string> soon = MainScreen::picturesSoon();
    std::vector<std::string> shown;
    // A std::function held by name, because the lambda has to call itself for the children. It
    // does not ask whether a node is visible, so the pictures of the closed gate are gathered too.
    std::function<void(const tw::Node&)> walk = [&](const tw::Node& node) {
        if (const auto* sprite = dynamic_cast<const tw::Sprite*>(&node)) {
            if (!sprite->textureName().empty()) shown.push_back(sprite->textureName());
        }
        for (const auto& child : node.children()) walk(*child);
    };
    walk(*m.menu);
    // Guards against a walk that finds next to nothing, with which the loop below would pass
    // without checking much.
    EXPECT_GT(shown.size(), 15u);
    // A picture may be shown by several sprites, but the list must name it exactly once: 0 means
    // it was forgotten, 2 that it was listed twice.
    for (const std::string& name : shown) EXPECT_EQ(countOf(soon, name), 1) << name;
}
