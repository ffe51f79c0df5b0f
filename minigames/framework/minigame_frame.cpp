#include "minigames/framework/minigame_frame.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <map>

#include "app/button_feel.h"
#include "app/children.h"
#include "app/game_state.h"
#include "app/layout.h"
#include "app/sound_settings.h"
#include "app/texts.h"
#include "engine/core/file_read.h"
#include "menus/level_complete.h"
#include "menus/level_scene.h"
#include "minigames/framework/hand_hint.h"
#include "minigames/framework/picture_words.h"

namespace {

constexpr float kTouchOnDelay = 0.5f;
constexpr float kPanelY = 1190.0f;
constexpr float kButtonDropBelowPanel = 55.0f;
constexpr float kSoundButtonX = 691.0f;
constexpr float kBackButtonX = 70.0f;
// Room kept between the title and the buttons beside it.
constexpr float kTitleMargin = 8.0f;
constexpr float kCheerCooldown = 2.0f;
constexpr int kPraiseSounds = 7;
constexpr float kHandOverDelay = 2.0f;
constexpr int kLevelCompleteZ = 1000;
constexpr int kDoneParticlesZ = 1000;
const tw::Color3B kTitleColor{177, 90, 0};

// How many levels past the one a game opens at are fetched next: a level takes long enough
// that the one after it is always in before it is needed.
constexpr int kLevelsAhead = 3;

// Adds the pictures of the kLevelsAhead levels play reaches after `level`.
void addLevelsAfter(const MinigameInfo& info, int level, std::vector<std::string>& out) {
    for (int k = 0; k < kLevelsAhead; ++k) {
        level = levelToOpen(level + info.levelStep, info);
        info.levelPictures(level, out);
    }
}

// A right answer's word with less than this left is heard to its end before the next right
// answer's words. What a touch said is cut at once: the answer that follows it says its item
// again whole, and waiting for it would hold a sum back past what a child follows.
constexpr double kLetWordFinish = 0.4;

// What the voice is saying. It outlives a level's scene: the name of the last pair is still
// said while the next level fades in.
struct VoiceQueue {
    const tw::Engine* engine = nullptr;
    std::vector<std::string> clips;
    size_t next = 0;
    double nextAt = 0.0;
    // The phrase is a right answer's: a touch's words wait until it is over (waiting).
    bool answer = false;
    std::vector<std::string> waiting;
    double waitingNotBefore = 0.0;
    // When the clip now sounding ends (before now: none sounds).
    double soundingUntil = -1.0;
    // The level-complete layer is due or shown: the voice keeps quiet until the next level.
    bool covered = false;
};

// Set while isLvlDone makes the next level's scene: that scene continues a run of levels and
// does not open the game again.
bool nextLevelOfRun = false;

VoiceQueue& voiceState() {
    static VoiceQueue queue;
    return queue;
}

VoiceQueue& voiceQueue() {
    VoiceQueue& queue = voiceState();
    // A new engine is a new game: nothing of the old one may be said.
    if (queue.engine != &tw::engine()) {
        queue = VoiceQueue{};
        queue.engine = &tw::engine();
    }
    return queue;
}

double voiceNow() { return tw::engine().director().time(); }

// Stops the clip that sounds; a clip cut before its end leaves a "voice stop" line in the log.
void stopSounding(VoiceQueue& queue) {
    if (queue.soundingUntil > voiceNow()) tw::engine().log().event("voice", "stop");
    queue.soundingUntil = -1.0;
    tw::engine().audio().stopVoice();
}

void clearPhrase(VoiceQueue& queue) {
    queue.clips.clear();
    queue.next = 0;
    queue.answer = false;
    queue.waiting.clear();
}

void silenceVoice(bool covered) {
    VoiceQueue& queue = voiceQueue();
    clearPhrase(queue);
    queue.covered = covered;
    stopSounding(queue);
}

void playDueClips() {
    VoiceQueue& queue = voiceQueue();
    const double now = voiceNow();
    for (;;) {
        if (queue.next >= queue.clips.size()) {
            // The answer is over: the words of the touch that came meanwhile follow it.
            if (queue.waiting.empty() || now < queue.nextAt) return;
            queue.clips = std::move(queue.waiting);
            queue.waiting.clear();
            queue.next = 0;
            queue.answer = false;
            queue.nextAt = std::max(queue.nextAt, queue.waitingNotBefore);
            continue;
        }
        if (now < queue.nextAt) return;
        if (!MinigameFrame::voiceOn() || queue.covered) {
            clearPhrase(queue);
            return;
        }
        const std::string& clip = queue.clips[queue.next++];
        // A clip that is not there yet says nothing and warns of nothing: the browser loads the
        // voice after the game has started. (The asset tests see that every clip is built.)
        if (!tw::engine().textures().exists(clip)) continue;
        const double seconds = MinigameFrame::clipSeconds(clip);
        // The clip's length is how long the effects and music stay ducked under it.
        tw::engine().audio().playVoice(clip, seconds);
        // The next clip of the phrase follows at once: each clip carries its own short lead-in
        // and fade-out, so a gap would only slow a phrase down.
        queue.soundingUntil = now + seconds;
        queue.nextAt = queue.soundingUntil;
    }
}

// Bit rates of MPEG audio layer III in kbit/s by the header's index, for MPEG-1 and for
// MPEG-2/2.5 (the 22.05 kHz voice clips are MPEG-2).
constexpr int kMpeg1Rates[16] = {0,   32,  40,  48,  56,  64,  80,  96,
                                 112, 128, 160, 192, 224, 256, 320, 0};
constexpr int kMpeg2Rates[16] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
// A spoken clip or a praise is a few kilobytes; anything past this is not one of ours.
constexpr size_t kClipMaxBytes = size_t{1} << 20;

double readClipSeconds(const std::string& path) {
    // The same guarded read as every other asset: a FIFO or a link to /dev/zero at a clip's
    // path must not stall the frame.
    std::string bytes;
    if (tw::readRegularFile(path, kClipMaxBytes, bytes) != tw::ReadStatus::Ok) return 0.0;
    const size_t size = bytes.size();
    if (size < 14) return 0.0;
    const auto at = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    size_t start = 0;
    if (at(0) == 'I' && at(1) == 'D' && at(2) == '3') {
        // An ID3v2 tag: ten bytes and a size of four 7-bit bytes before the first frame.
        start = 10 + ((at(6) & 0x7fu) << 21 | (at(7) & 0x7fu) << 14 | (at(8) & 0x7fu) << 7 |
                      (at(9) & 0x7fu));
        if (start + 4 > size) return 0.0;
    }
    const unsigned char b1 = at(start + 1);
    if (at(start) != 0xff || (b1 & 0xe0) != 0xe0 || ((b1 >> 1) & 3) != 1) return 0.0;
    const bool mpeg1 = ((b1 >> 3) & 3) == 3;
    const int rateIndex = at(start + 2) >> 4;
    const int kbps = mpeg1 ? kMpeg1Rates[rateIndex] : kMpeg2Rates[rateIndex];
    if (kbps == 0) return 0.0;
    // Constant bit rate: the clip's bytes at that rate (the encoder's own frame at the start
    // makes it a few ms long, which the next clip's start on a frame boundary absorbs).
    return static_cast<double>(size - start) * 8.0 / (kbps * 1000.0);
}

}  // namespace

MinigameFrame::MinigameFrame(const MinigameInfo& info) : info_(info) {}

MinigameFrame::~MinigameFrame() = default;

std::string MinigameFrame::levelKey() const { return playerKey(globleLevelKey(info_.gameIndex)); }

bool MinigameFrame::init() {
    if (!tw::Layer::init()) return false;
    // The other games' pictures the picker listed are not decoded under play: a background
    // takes a whole frame or more on a slow phone.
    tw::engine().textures().warmSoon({});
    startLevel();
    addBackgroundAndPanel();
    storedLevel = readStoredLevel();
    prefetchNextLevels();
    addTitleAndButtons();
    buildContent();
    handHint = HandHint::attach(*this);
    doneParticles = addStoppedParticles("full_screen.plist", {win_.width / 2, win_.height / 2},
                                        kDoneParticlesZ);
    listenToTouches();
    squashForPhone();
    return true;
}

void MinigameFrame::startLevel() {
    tw::Engine& eng = tw::engine();
    win_ = eng.director().winSize();
    sx_ = layoutSx();
    sy_ = layoutSy();

    opening_ = !nextLevelOfRun;
    nextLevelOfRun = false;

    setKeyboardEnabled(true);
    isPushScene = false;
    // A new level may speak again (the level-complete layer silenced the one before).
    voiceQueue().covered = false;
    whichLevel = info_.gameIndex;
    resetCounters();

    // Input waits until the board is there and the child has seen it for a moment.
    eng.director().eventDispatcher().setEnabled(false);
    scheduleOnce([this] { setTouchOn(); }, kTouchOnDelay);
}

void MinigameFrame::addBackgroundAndPanel() {
    auto bg = tw::Sprite::create(info_.background);
    bg->setPosition(win_.width / 2, win_.height / 2);
    bg->setScale(sx_, sy_);
    addChild(bg);
    bgSprite = bg;

    auto panel = tw::Sprite::create("bg_panel_up.png");
    panel->setScale(sx_, sy_);
    addChild(panel);
    panel->setAnchorPoint({0.5f, 0.85f});
    panel->setPosition(win_.width / 2, sy_ * kPanelY);
    headerPanel = panel;
}

void MinigameFrame::addTitleAndButtons() {
    const float buttonY = headerPanel->position().y - sy_ * kButtonDropBelowPanel;
    auto sound = tw::Sprite::create(SFX ? "p_sound_on.png" : "p_sound_off.png");
    sound->setPosition(sx_ * kSoundButtonX, buttonY);
    sound->setScale(sx_, sy_);
    addChild(sound);
    soundButton = sound;

    auto back = tw::Sprite::create("back.png");
    back->setScale(sx_, sy_);
    addChild(back);
    back->setPosition(sx_ * kBackButtonX, buttonY);
    backButton = back;

    // Centred on the panel, clear of the back and sound buttons on either side of it.
    const float centre = win_.width / 2;
    const float room =
        2 * std::min(centre - back->boundingBox().maxX(), sound->boundingBox().minX() - centre) -
        2 * kTitleMargin;
    const std::string words = text(info_.title);
    auto title = tw::Label::createWithTTF(
        words, "calibrib.ttf",
        fittingFontSize(words, "calibrib.ttf", info_.titleSize, room / headerPanel->scaleX()));
    const tw::Size panelSize = headerPanel->contentSize();
    title->setPosition(panelSize.width / 2, panelSize.height / 2);
    title->setScale(1.0f);
    headerPanel->addChild(title);
    title->setColor(kTitleColor);
    titleLabel = title;
    addFocusItem(backButton, {text("focus.back"), nullptr, nullptr});
    addFocusItem(titleLabel, {words, nullptr, nullptr});
    tw::Sprite* soundNode = soundButton;
    addFocusItem(soundButton, {text("focus.sound"), nullptr,
                               [soundNode] { return soundNode->opacity() == kOpacityFree; }});
}

void MinigameFrame::addFocusItem(tw::Node* node, FocusSpec spec) {
    tw::Focusable item;
    item.name = std::move(spec.name);
    item.available = std::move(spec.available);
    item.column = spec.column;
    item.startsLine = spec.startsLine;
    if (spec.voice) {
        item.onFocus = [this, voice = std::move(spec.voice)] { say(voice()); };
    }
    tw::engine().director().focus().addItem(node, std::move(item));
}

void MinigameFrame::listenToTouches() {
    // While the level-complete layer is due or shown, nothing of the game under it reacts.
    tw::TouchListener listener;
    listener.onTouchBegan = [this](const tw::Touch& t) {
        storeLocation(*this, t);
        if (isPushScene) return true;
        onTouchBegan(t);
        return true;  // the layer always claims the touch
    };
    listener.onTouchMoved = [this](const tw::Touch& t) {
        storeLocation(*this, t);
        if (!isPushScene) onTouchMoved(t);
    };
    listener.onTouchEnded = [this](const tw::Touch& t) {
        storeLocation(*this, t);
        if (!isPushScene) onTouchEnded(t);
    };
    listener.onTouchCancelled = [this](const tw::Touch& t) {
        storeLocation(*this, t);
        if (!isPushScene) onTouchCancelled(t);
    };
    tw::EventDispatcher& input = tw::engine().director().eventDispatcher();
    input.addTouchListener(this, std::move(listener));
    input.setEnabled(true);
}

void MinigameFrame::squashForPhone() {
    // Phone layout: squash the whole layer around the screen's centre and stretch the
    // background back so it still covers the screen.
    setScaleY(scaleY() * kPhoneSquash);
    bgSprite->setScaleY(bgSprite->scaleY() * kBackdropStretch);
}

bool MinigameFrame::storedLevelFits(int level) const {
    return level >= 0 && level < info_.wrapValue;
}

void MinigameFrame::onEnter() {
    tw::Layer::onEnter();
    if (!opening_ || openingSaid_) return;
    openingSaid_ = true;
    // Not before the board takes touches, and not under the fade that brings it in (a scene
    // enters as its fade starts).
    const float wait = tw::engine().director().isInTransition()
                           ? std::max(kSceneFadeSeconds, kTouchOnDelay)
                           : kTouchOnDelay;
    scheduleOnce([this] { say(openingWords()); }, wait);
}

std::vector<std::string> MinigameFrame::openingWords() const { return {info_.instructionClip}; }

void MinigameFrame::sayInstruction() { say({info_.instructionClip}); }

void MinigameFrame::storeLevelZero() {
    tw::KeyValueStore& store = tw::engine().store();
    store.setInt(levelKey(), 0);
    store.save();
}

MinigamePictures picturesToOpen(const MinigameInfo& info) {
    MinigamePictures pictures;
    if (info.levelPictures == nullptr || info.wrapValue < 0) return pictures;
    // As readStoredLevel reads it, without writing back.
    const int level =
        levelToOpen(tw::engine().store().getInt(playerKey(globleLevelKey(info.gameIndex))), info);
    info.levelPictures(level, pictures.need);
    addLevelsAfter(info, level, pictures.soon);
    return pictures;
}

void MinigameFrame::prefetchNextLevels() const {
    if (info_.levelPictures == nullptr || info_.wrapValue < 0) return;
    std::vector<std::string> soon;
    addLevelsAfter(info_, storedLevel, soon);
    tw::engine().assetFetcher().ready({}, soon);
}

int MinigameFrame::readStoredLevel() {
    if (info_.wrapValue < 0) return 0;  // this game never reads its stored level
    tw::KeyValueStore& store = tw::engine().store();
    const std::string key = levelKey();
    int level = store.getInt(key);
    if (info_.stepsOver != nullptr) {
        // The stepped level is written back even when it did not change.
        store.setInt(key, stepOverLevels(info_, level));
        store.save();
        level = store.getInt(key);
    }
    // A level that cannot arise through play (negative, or past the catalogue) starts the game
    // again like the wrap value does.
    if (level == info_.wrapValue || !storedLevelFits(level)) {
        storeLevelZero();
        level = store.getInt(key);
    }
    return storedLevelFits(level) ? level : 0;
}

void MinigameFrame::onKeyReleased(int keyCode) {
    if (keyCode != tw::kKeyBack) return;
    silenceVoice(false);
    tw::engine().director().replaceScene(LevelScene::createScene());
}

bool MinigameFrame::onTouchBegan(const tw::Touch&) { return frameTouchBegan(); }

void MinigameFrame::onTouchMoved(const tw::Touch&) {}

void MinigameFrame::onTouchEnded(const tw::Touch&) {}

void MinigameFrame::onTouchCancelled(const tw::Touch&) {}

tw::ParticleSystem* MinigameFrame::addStoppedParticles(const char* file, tw::Vec2 position, int z) {
    auto particles = tw::ParticleSystem::create(file);
    particles->setPosition(position);
    particles->setScale(sx_, sy_);
    addChild(particles, z);
    particles->stop();
    return particles;
}

tw::Sprite* MinigameFrame::addPictureFrame(const char* frameFile, int pictureNumber,
                                           tw::Sprite*& picture) {
    auto frame = tw::Sprite::create(frameFile);
    frame->setScale(sx_, sy_);
    addChild(frame, 1);
    const tw::Size frameSize = frame->contentSize();
    auto big = tw::Sprite::create(PictureWords::bigPicture(pictureNumber));
    big->setPosition(frameSize.width * 0.5f, frameSize.height / 1.7f);
    frame->addChild(big);
    picture = big;
    return frame;
}

bool MinigameFrame::frameTouchBegan() {
    tw::Engine& eng = tw::engine();
    if (backButton->boundingBox().containsPoint(location)) {
        silenceVoice(false);
        clickedSound();
        const float u = (sx_ + sy_) / 2;
        backButton->runAction(pressPulse(0.2f, u, u));
        eng.director().replaceSceneWithFade(kSceneFadeSeconds, LevelScene::createScene());
        return true;
    }
    if (soundButton->boundingBox().containsPoint(location) &&
        soundButton->opacity() == kOpacityFree) {
        soundButton->runAction(busyPulse(sx_, sy_));
        // The sound alone, as on the main menu: music and words keep their own settings.
        soundButton->setTexture(flipSoundButton() ? "p_sound_on.png" : "p_sound_off.png");
        return true;
    }
    // The title says what to do, for a child who cannot read it.
    if (touchesNode(titleLabel)) {
        sayInstruction();
        return true;
    }
    return false;
}

bool MinigameFrame::touchesNode(const tw::Node* node) const {
    if (node == nullptr) return false;
    const tw::Vec2 p = node->convertToNodeSpace(convertToWorldSpace(location));
    const tw::Size size = node->contentSize();
    return p.x >= 0 && p.y >= 0 && p.x <= size.width && p.y <= size.height;
}

void MinigameFrame::setTouchOn() {
    tw::engine().director().eventDispatcher().setEnabled(true);
    if (handHint) handHint->inputOn();
}

void MinigameFrame::clickedSound() { playTapSound(); }

void MinigameFrame::cheer() {
    if (tw::random32() & 1u) return;
    // The background's opacity is the cool-down flag: 254 for 2 s after a praise sound.
    if (bgSprite->opacity() != kOpacityFree) return;
    bgSprite->setOpacity(kOpacityBusy);
    bgSprite->runAction(tw::sequence(tw::delayTime(kCheerCooldown), tw::fadeIn(0)));
    char file[32];
    std::snprintf(file, sizeof file, "apprication_%d.mp3",
                  static_cast<int>(tw::random32() % kPraiseSounds) + 1);
    playEffect(file);
    // The praise plays under whatever is being said: the duck keeps the word well above it, and
    // a word that waited for the praise to end would make a sum too slow to follow.
}

bool MinigameFrame::voiceOn() { return SFX && isVoiceOn(); }

void MinigameFrame::say(const std::vector<std::string>& clips, Saying kind) {
    sayFrom(clips, kind, 0.0);
}

void MinigameFrame::sayAfterSound(const std::string& effect,
                                  const std::vector<std::string>& clips) {
    sayFrom(clips, Saying::Touch, voiceNow() + clipSeconds(effect));
}

void MinigameFrame::sayFrom(const std::vector<std::string>& clips, Saying kind, double notBefore) {
    VoiceQueue& queue = voiceQueue();
    if (queue.covered || !voiceOn()) return;
    std::vector<std::string> phrase;
    for (const std::string& clip : clips) {
        if (!clip.empty()) phrase.push_back(clip);
    }
    if (phrase.empty()) return;
    const double now = voiceNow();
    // A right answer's words are heard whole: what a touch says meanwhile comes after them.
    const bool answerBusy =
        queue.answer && (queue.next < queue.clips.size() || queue.soundingUntil > now);
    if (kind == Saying::Touch && answerBusy) {
        queue.waiting = std::move(phrase);
        queue.waitingNotBefore = notBefore;
        return;
    }
    double start = now;
    if (kind == Saying::Answer && queue.answer && queue.soundingUntil > now &&
        queue.soundingUntil - now < kLetWordFinish) {
        start = queue.soundingUntil;  // nearly over: let it finish
    } else {
        stopSounding(queue);
    }
    clearPhrase(queue);
    queue.clips = std::move(phrase);
    queue.answer = kind == Saying::Answer;
    queue.nextAt = std::max(start, notBefore);
    playDueClips();
}

void MinigameFrame::stepContent(float) { playDueClips(); }

tw::Ticks MinigameFrame::contentTicksUntilChange() const {
    const VoiceQueue& queue = voiceQueue();
    if (queue.next >= queue.clips.size() && queue.waiting.empty()) return tw::kForeverTicks;
    const double left = queue.nextAt - voiceNow();
    return left > 0.0 ? tw::secondsToTicks(left) : 0;
}

void MinigameFrame::resetVoice() { voiceState() = VoiceQueue{}; }

std::string MinigameFrame::wordClip(int n) { return "voice/word_" + std::to_string(n) + ".mp3"; }

std::string MinigameFrame::shortWordClip(int n) {
    if (PictureWords::shortWord(n) != PictureWords::word(n))
        return "voice/short_" + std::to_string(n) + ".mp3";
    return wordClip(n);
}

std::string MinigameFrame::letterClip(const std::string& letter) {
    const AlphabetLetter* a = findLetter(letter);
    return a ? "voice/" + a->clip + ".mp3" : std::string();
}

std::string MinigameFrame::numberClip(int n) {
    if (n < 1 || n > 18) return {};
    return "voice/number_" + std::to_string(n) + ".mp3";
}

std::string MinigameFrame::phraseClip(const char* word) {
    return std::string("voice/") + word + ".mp3";
}

double MinigameFrame::clipSeconds(const std::string& fileName) {
    static std::map<std::string, double> known;
    const std::string path = tw::engine().textures().pathOf(fileName);
    auto it = known.find(path);
    if (it != known.end()) return it->second;
    const double seconds = readClipSeconds(path);
    // Only real lengths are kept: a clip that arrives later (the browser loads the voice after
    // the game starts) is measured again.
    if (seconds > 0.0) known[path] = seconds;
    return seconds;
}

bool MinigameFrame::isLvlDone() {
    if (!levelDoneCondition()) return false;
    // The tap that continued from the level-complete layer, or any later touch, must not move
    // the level on a second time.
    if (levelCounted_) return true;
    // The child left before the level's delayed end came: the level counts, but the screen on
    // its way in keeps its input and the count towards its own level-complete layer.
    if (tw::engine().director().isLeaving(this)) {
        storeAdvancedLevel();
        return true;
    }
    onLevelDoneFound();
    storeAdvancedLevel();

    ++levelUp;
    if (levelUp == info_.handOverThreshold) {
        isPushScene = true;
        playEffect("done.mp3");
        doneParticles->restart();
        runAction(tw::sequence(tw::delayTime(kHandOverDelay),
                               tw::callFunc([this] { showLevelComplete(); })));
    } else if (mayStartNextLevel() && info_.createScene) {
        nextLevelOfRun = true;
        auto next = info_.createScene();
        nextLevelOfRun = false;
        tw::engine().director().replaceSceneWithFade(kSceneFadeSeconds, next);
    }
    return true;
}

void MinigameFrame::storeAdvancedLevel() {
    levelCounted_ = true;
    tw::KeyValueStore& store = tw::engine().store();
    const std::string key = levelKey();
    // Maths never normalises its level, so a stored value near the top of int starts over
    // instead of overflowing.
    const long long next = static_cast<long long>(store.getInt(key)) + info_.levelStep;
    store.setInt(key, next > INT_MAX || next < 0 ? 0 : static_cast<int>(next));
    writeExtraProgress(store);
    store.save();
}

void MinigameFrame::onExit() {
    tw::Layer::onExit();
    if (!levelCounted_ && levelDoneCondition()) storeAdvancedLevel();
}

void MinigameFrame::showLevelComplete() {
    // The child left during the wait: the layer would only clap under the fade.
    if (tw::engine().director().isLeaving(this)) return;
    silenceVoice(true);
    // Made and set up by its own factory; it lies over the game and shares its squash.
    auto layer = LevelComplete::create();
    if (layer) addChild(layer, kLevelCompleteZ);
}

void MinigameFrame::generateRand1(int first, int last) {
    fillRandomOrder(randOrder1, kRandCapacity, first, last);
}
void MinigameFrame::generateRand2(int first, int last) {
    fillRandomOrder(randOrder2, kRandCapacity, first, last);
}
void MinigameFrame::generateRand3(int first, int last) {
    fillRandomOrder(randOrder3, kRandCapacity, first, last);
}

void MinigameFrame::fillRandomOrder(int* order, int capacity, int first, int last) {
    if (first < 0) first = 0;
    if (last >= capacity) last = capacity - 1;
    if (first > last) return;
    const uint32_t n = static_cast<uint32_t>(last - first + 1);
    // Entries below `first` are scanned too, as callers rely on; one that already holds a value
    // of the range would make the draw endless, so the scan then starts at `first`.
    int scanFrom = 0;
    for (int i = 0; i < first; ++i) {
        if (order[i] >= first && order[i] <= last) scanFrom = first;
    }
    for (loopIndex = first; loopIndex <= last; ++loopIndex) {
        do {
            order[loopIndex] = first + static_cast<int>(tw::random32() % n);
            isUnique = true;
            for (scanIndex = scanFrom; scanIndex < loopIndex; ++scanIndex) {
                if (order[scanIndex] == order[loopIndex]) {
                    isUnique = false;
                    break;
                }
            }
        } while (!isUnique);
    }
}
