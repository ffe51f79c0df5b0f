// The frame every minigame layer shares: background, header panel with the title, sound and
// back buttons, the Back key, praise sounds (cheer), the random-order helpers, reading and
// normalising the stored level and advancing it when a level is done (isLvlDone), up to the
// hand-over to the level-complete layer.
//
// A minigame derives from FrameGame over MinigameFrame (or over LineBoard, which derives from
// it), returns its constants from a static gameInfo() and fills in a few virtuals:
//
//   class FindTheName : public FrameGame<FindTheName> {  // FrameGame<X, LineBoard> for a line game
//   public:
//       static const MinigameInfo& gameInfo();             // { return kFindInfo; }
//       FindTheName() : FrameGame() {}
//       bool onTouchBegan(const tw::Touch& t) override;  // its items, then frameTouchBegan()
//   protected:
//       void buildContent() override;                     // the level's own nodes
//       bool levelDoneCondition() const override;
//   };
//
// MinigameFrame::init runs the whole set-up in order and calls buildContent at the point where
// the game's own content belongs; storedLevel already holds the normalised level then. The touch
// handlers are called with `location` already set, and not at all while the hand-over is
// pending.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/game_progress.h"
#include "app/game_record.h"
#include "app/minigame_factory.h"
#include "engine/core/tarnwick_engine.h"

class HandHint;
struct HintMove;

// The constants that tell the games apart inside the frame. The GameRecord part (name, levels,
// wrap, step, factories) is what the app reads through the game's registration.
struct MinigameInfo : GameRecord {
    // The layer's class name, as dumps and the event log show it ("ABC").
    const char* className = "";
    // The key of the title over the board in the language's texts ("title.abc").
    const char* title = "";
    float titleSize = 65.0f;
    // levelUp value at which the level-complete layer is shown instead of the next level.
    int handOverThreshold = 5;
    // Adds the catalogue pictures the game shows at a level; none for a game without any.
    void (*levelPictures)(int level, std::vector<std::string>& out) = nullptr;
    // The spoken instruction ("voice/instr_<folder>.mp3"): what to do, for a child who cannot
    // read the title.
    const char* instructionClip = "";
};

// The pictures of the level the game opens at next, read from the store as the game reads it
// (without writing), and of the few levels after it. Each game's static picturesToOpen returns
// this for its own MinigameInfo, so hosts can fetch the pictures before it opens.
MinigamePictures picturesToOpen(const MinigameInfo& info);

// Builds a minigame scene the way every screen's createScene does: new scene, new layer, set-up,
// layer added.
template <class Game>
tw::RefPtr<tw::Scene> createFrameScene() {
    auto scene = tw::Scene::create();
    auto layer = tw::makeRef<Game>();
    if (layer->init()) scene->addChild(layer);
    return scene;
}

class MinigameFrame : public tw::Layer {
public:
    // Room for the longest random order any game keeps (Match the Pair's 2 x 11 slots).
    static constexpr int kRandCapacity = 22;

    explicit MinigameFrame(const MinigameInfo& info);
    ~MinigameFrame() override;

    // The whole set-up of the frame, with the game's content built in its place. Always true.
    bool init() override;
    std::string className() const override { return info_.className; }
    const MinigameInfo& info() const { return info_; }

    // The Back key (code 6) leaves for the game picker at once, even while the hand-over waits.
    void onKeyReleased(int keyCode) override;

    // The game's three touch handlers. `location` is already set and the hand-over test done
    // when they are called. The default began handler only tests the frame's buttons.
    virtual bool onTouchBegan(const tw::Touch& touch);
    virtual void onTouchMoved(const tw::Touch& touch);
    virtual void onTouchEnded(const tw::Touch& touch);
    // The system took the touch away (the mouse left the window, the app was hidden): a touch
    // that ends without a release. Default: nothing, as a tap has done its work on touch began.
    virtual void onTouchCancelled(const tw::Touch& touch);

    // Switches the engine's event dispatch on (scheduled 0.5 s after the set-up).
    void setTouchOn();
    // The tap sound every button of the frame plays.
    void clickedSound();
    // A praise sound on about every second call, never twice within 2 s.
    void cheer();
    // When the level is done: advances the stored level, counts levelUp and starts the next
    // level or the hand-over; returns true. Otherwise changes nothing and returns false.
    // A level is counted once: later calls only return true. Called while the screen is
    // already leaving (the child pressed Back), it only stores the level.
    bool isLvlDone();
    // A level finished but not yet counted when the screen leaves (its delayed end was still
    // waiting) is stored then.
    void onExit() override;
    // An opening says its words once the fade that brings it in has ended.
    void onEnter() override;

    // --- the spoken words ---
    // What a say is for: the words of a touch (what was touched, an instruction, a question),
    // or of a right answer (the joined name, the sum, the found pair).
    enum class Saying { Touch, Answer };
    // Says the clips one after another without a gap, replacing whatever was being said. A
    // praise plays under the clips (the audio ducks every effect while a clip sounds). A touch's
    // words wait while a right answer's words are being said, and follow them; a right answer lets
    // a word with less than 0.4 s left finish first. Nothing is said with sound or the voice off,
    // or while the level-complete layer is due to cover the game or covers it.
    void say(const std::vector<std::string>& clips, Saying kind = Saying::Touch);
    // A touch's words right after an effect the game has just played (the wrong-answer sound).
    void sayAfterSound(const std::string& effect, const std::vector<std::string>& clips);
    // Whether the voice may speak: sound on ("SFXOnOff") and the voice on ("VoiceOnOff"; a
    // missing key means on).
    static bool voiceOn();
    // Clip names: entry n as the standard form shows it, entry n in the short form (Fill the
    // Blank), an alphabet letter's name (either case; "" for anything else), a number 1..18, a word
    // of the phrases ("plus", "is", "find").
    static std::string wordClip(int n);
    static std::string shortWordClip(int n);
    static std::string letterClip(const std::string& letter);
    static std::string numberClip(int n);
    static std::string phraseClip(const char* word);
    // How long a clip plays, read from its mp3 header and size; 0 for a file that is missing,
    // empty or not mp3.
    static double clipSeconds(const std::string& fileName);
    // Says the game's instruction. The frame says it once per opening (from the picker or the
    // level-complete layer, not on the next level of a run) when the fade-in has ended, and
    // again for a tap on the title.
    void sayInstruction();
    // Whether this scene opened the game (from the picker or the level-complete layer) rather
    // than following a finished level of the same run.
    bool isOpening() const { return opening_; }
    // Forgets what was being said (a fresh game, as tests start one).
    static void resetVoice();
    // Each frame: starts the next clip that is due.
    void stepContent(float dtSeconds) override;
    // Until the next clip is due.
    tw::Ticks contentTicksUntilChange() const override;

    // Makes `node` an item of the focus ring: `voice` is what the voice says as the focus lands
    // on it (what a finger going down on it would make it say), `available` whether a touch on
    // it would do anything now. A line board's items name their column and start a line.
    struct FocusSpec {
        std::string name;
        std::function<std::vector<std::string>()> voice;
        std::function<bool()> available;
        int column = 0;
        bool startsLine = false;
    };
    void addFocusItem(tw::Node* node, FocusSpec spec);

    // The first right move that is still open (the hand shows it); false when none is.
    virtual bool firstRightMove(HintMove& /*out*/) const { return false; }
    // The hand that shows the way (owned by the layer's tree).
    HandHint* handHint = nullptr;

    // Random permutations of first..last into entries first..last of the three random orders
    // (entries below first must hold smaller values).
    void generateRand1(int first, int last);
    void generateRand2(int first, int last);
    void generateRand3(int first, int last);

    // The frame's nodes (owned by the layer's tree).
    tw::Sprite* bgSprite = nullptr;
    tw::Sprite* backButton = nullptr;
    tw::Sprite* headerPanel = nullptr;
    tw::Sprite* soundButton = nullptr;
    tw::Label* titleLabel = nullptr;
    tw::ParticleSystem* doneParticles = nullptr;

    // The stored level after normalisation (0 for games that never read it).
    int storedLevel = 0;

    int randOrder1[kRandCapacity] = {};
    int randOrder2[kRandCapacity] = {};
    int randOrder3[kRandCapacity] = {};

    // Scratch counters the random-order loops share (members, as in every game layer).
    int loopIndex = 0;
    int scanIndex = 0;
    bool isUnique = false;

protected:
    // Clears the game's counters early in the set-up, before anything is built.
    virtual void resetCounters() {}
    // Builds the game's own content after the frame's background, header and buttons, with
    // storedLevel set.
    virtual void buildContent() = 0;
    // The game's done condition, tested by isLvlDone.
    virtual bool levelDoneCondition() const = 0;
    // Whether a normalised stored level can be played without running past the catalogue.
    // Default: 0 <= level < wrap value.
    virtual bool storedLevelFits(int level) const;
    // isLvlDone hooks: right after the done condition held; after the stored level was written
    // and before the save; whether the next level may start (when no hand-over is due).
    virtual void onLevelDoneFound() {}
    virtual void writeExtraProgress(tw::KeyValueStore& /*store*/) {}
    virtual bool mayStartNextLevel() const { return true; }

    // What the opening says once the board is there: the instruction (Find the Name adds its
    // question).
    virtual std::vector<std::string> openingWords() const;
    // The frame's part of touch began: back and sound buttons, the title. True when one took
    // the touch.
    bool frameTouchBegan();
    // Whether `location` lies on the node's own content (whatever its parent).
    bool touchesNode(const tw::Node* node) const;
    // A particle system from `file` at `position`, scaled (sx, sy), added with local z-order `z`
    // and stopped until a burst is wanted.
    tw::ParticleSystem* addStoppedParticles(const char* file, tw::Vec2 position, int z);
    // The picture frame of the one-picture games: `frameFile` scaled (sx, sy), added with z-order
    // 1, holding the big picture of `pictureNumber` at half its width and 1/1.7 of its height.
    // The frame is returned; `picture` receives the picture.
    tw::Sprite* addPictureFrame(const char* frameFile, int pictureNumber, tw::Sprite*& picture);
    // Fills entries first..last of `order` (an array of `capacity` ints) as generateRand1 does;
    // a range past the array is cut to it.
    void fillRandomOrder(int* order, int capacity, int first, int last);
    // The layout factors (1 with the design resolution).
    float sx() const { return sx_; }
    float sy() const { return sy_; }
    tw::Size winSize() const { return win_; }
    // A design point placed by the layout rule.
    tw::Vec2 designPoint(float x, float y) const { return {sx_ * x, sy_ * y}; }
    // The store key of this game's level, "GlobleLevel_%d".
    std::string levelKey() const;

private:
    // The steps of init, in the order they run; the order is part of what the level shows
    // (what is drawn over what, when input comes back).
    void startLevel();
    void addBackgroundAndPanel();
    void addTitleAndButtons();
    void listenToTouches();
    void squashForPhone();
    void sayFrom(const std::vector<std::string>& clips, Saying kind, double notBefore);
    int readStoredLevel();
    // Asks the host for the pictures of the levels after this one, ahead of the rest.
    void prefetchNextLevels() const;
    void storeLevelZero();
    void showLevelComplete();
    void storeAdvancedLevel();

    MinigameInfo info_;
    bool opening_ = true;
    bool openingSaid_ = false;
    bool levelCounted_ = false;
    float sx_ = 1.0f;
    float sy_ = 1.0f;
    tw::Size win_;
};

// What every game layer has alike, from its one static gameInfo(): the scene factory, the
// pictures it opens with, the record it registers, and handing its info to the frame (or to the
// line board, with the further arguments the constructor passes on).
template <class Game, class Base = MinigameFrame>
class FrameGame : public Base {
public:
    static tw::RefPtr<tw::Scene> createScene() { return createFrameScene<Game>(); }
    static MinigamePictures picturesToOpen() { return ::picturesToOpen(withFactories()); }
    static const GameRecord& gameRecord() { return withFactories(); }

protected:
    template <class... Args>
    explicit FrameGame(const Args&... args) : Base(withFactories(), args...) {}

private:
    // The game's info with its own scene factory and pictures filled in, which the frame uses
    // to start the next level and the app to open the game.
    static const MinigameInfo& withFactories() {
        static const MinigameInfo info = [] {
            MinigameInfo full = Game::gameInfo();
            full.createScene = &FrameGame::createScene;
            full.picturesToOpen = &FrameGame::picturesToOpen;
            return full;
        }();
        return info;
    }
};
