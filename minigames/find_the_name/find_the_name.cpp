#include "minigames/find_the_name/find_the_name.h"

#include "app/button_feel.h"
#include "app/game_state.h"
#include "app/texts.h"
#include "minigames/framework/hand_hint.h"
#include "minigames/framework/picture_words.h"

namespace {

const MinigameInfo kFindInfo = [] {
    MinigameInfo info;
    info.gameIndex = kGameFindTheName;
    info.icon = "lel_4.png";
    info.className = "FindTheName";
    info.title = "title.find_the_name";
    info.titleSize = 65;
    info.background = "bg_2.png";
    info.wrapValue = 324;
    info.levelStep = 1;
    info.handOverThreshold = 10;
    info.displayName = "name.find_the_name";
    info.instructionClip = "voice/instr_find_the_name.mp3";
    info.levelPictures = [](int level, std::vector<std::string>& out) {
        out.push_back(PictureWords::bigPicture(level));
    };
    return info;
}();

constexpr float kNameY = 425.37f;
constexpr float kFrameY = 650.0f;
constexpr float kRowY = 230.0f;
constexpr float kFirstSlotX = 134.0f;
constexpr float kSlotStep = 250.0f;
constexpr int kStarsZ = 250;
// When the frame lets touches in.
constexpr float kVoiceAskDelay = 0.5f;
const tw::Color3B kNameColor{134, 41, 0};
const tw::Color4B kShadow{162, 158, 135, 200};
const tw::Size kShadowOffset{2, -2};

}  // namespace

const MinigameInfo& FindTheName::gameInfo() { return kFindInfo; }

FindTheName::FindTheName() : FrameGame() {}

float FindTheName::nameFontSize(int m) {
    if (m <= 8) return 40;
    if (m <= 10) return 35;
    if (m <= 14) return 30;
    if (m <= 17) return 25;
    return 20;
}

void FindTheName::chooseAnswers() {
    answerCount = kAnswers;
    const int level = storedLevel;
    const uint32_t entries = static_cast<uint32_t>(PictureWords::count);
    answerEntries[0] = level;
    // The wrong names may be any other entry, 324 included, which is never a level's picture.
    do {
        answerEntries[1] = static_cast<int>(tw::random32() % entries);
    } while (answerEntries[1] == level);
    do {
        answerEntries[2] = static_cast<int>(tw::random32() % entries);
    } while (answerEntries[2] == level || answerEntries[2] == answerEntries[1]);
    for (int k = 0; k < kAnswers; ++k) {
        names[k] = capitals(PictureWords::word(answerEntries[k]));
    }
}

void FindTheName::buildContent() {
    chooseAnswers();
    const tw::Size win = winSize();

    generateRand1(0, kAnswers - 1);
    generateRand2(0, kAnswers - 1);

    tw::Sprite* frame = addPictureFrame("v4_pop.png", storedLevel, wordPicture);
    pictureFrame = frame;

    for (int r = 0; r < kAnswers; ++r) {
        answerSlots[randOrder2[r]] = designPoint(kFirstSlotX + kSlotStep * r, kRowY);
    }

    nameCentre = {win.width * 0.5f, sy() * kNameY};
    frame->setPosition(win.width * 0.5f, sy() * kFrameY);

    auto panel = tw::Sprite::create("bg_2_panel.png");
    panel->setScale(sx(), sy());
    panel->setPosition(win.width * 0.5f, sy() * kRowY);
    addChild(panel);
    answerPanel = panel;

    for (int k = 0; k < kAnswers; ++k) {
        auto button = tw::Sprite::create("v4_ans_btn.png");
        button->setPosition(answerSlots[randOrder1[k]]);
        button->setScale(sx(), sy());
        addChild(button, 1, k);
        answerButtons[k] = button;
    }
    for (int k = 0; k < kAnswers; ++k) {
        const int m = static_cast<int>(names[k].size());
        auto label = tw::Label::createWithTTF(names[k], "calibrib.ttf", nameFontSize(m));
        label->setPosition(answerSlots[randOrder1[k]]);
        label->setScale(sx(), sy());
        addChild(label, 1, k);
        label->setColor(kNameColor);
        label->setHorizontalAlignment(tw::TextHAlignment::Center);
        // Three buttons share the 768-unit row, so none can be 0.95 wider than the longest name
        // at its size (244 units): a name may use the whole button to stay on one line.
        label->setDimensions(answerButtons[k]->contentSize().width, 0);
        label->enableShadow(kShadow, kShadowOffset, 0);
        answerLabels[k] = label;
    }

    starParticles = addStoppedParticles("white_star.plist", nameCentre, kStarsZ);

    addFocusItem(wordPicture,
                 {PictureWords::word(storedLevel),
                  [this] { return std::vector<std::string>{wordClip(storedLevel)}; }, nullptr});
    for (int k = 0; k < kAnswers; ++k) {
        tw::Sprite* button = answerButtons[k];
        addFocusItem(
            button,
            {names[k], [this, k] { return std::vector<std::string>{wordClip(answerEntries[k])}; },
             [button] { return button->opacity() == kOpacityFree; }});
    }

    // The picture's name is asked for when the board starts taking touches; an opening asks
    // it after the instruction, once the fade has ended (openingWords).
    if (!isOpening()) scheduleOnce([this] { say(question()); }, kVoiceAskDelay);
}

std::vector<std::string> FindTheName::question() const {
    return {phraseClip("find"), wordClip(storedLevel)};
}

std::vector<std::string> FindTheName::openingWords() const {
    std::vector<std::string> words = MinigameFrame::openingWords();
    for (const std::string& clip : question()) words.push_back(clip);
    return words;
}

bool FindTheName::onTouchBegan(const tw::Touch&) {
    // Input is off from the right tap until the next scene, so this never finds the level
    // done; it is the guard that a finished level is never advanced twice.
    if (isLvlDone()) return true;
    for (int k = 0; k < kAnswers; ++k) {
        if (answerButtons[k]->boundingBox().containsPoint(location) &&
            answerButtons[k]->opacity() == kOpacityFree) {
            if (k == 0) {
                rightName();
            } else {
                wrongName(k);
            }
            return true;
        }
    }
    // The big picture says its name again as the finger goes down on it.
    if (touchesNode(wordPicture)) {
        say({wordClip(storedLevel)});
        return true;
    }
    return frameTouchBegan();
}

void FindTheName::rightName() {
    cheer();
    // Nothing reaches the scene while the name flies: no touch, no Back key.
    setKeyboardEnabled(false);
    tw::engine().director().eventDispatcher().setEnabled(false);
    clickedSound();
    say({wordClip(storedLevel)}, Saying::Answer);
    tw::Sprite* button = answerButtons[0];
    tw::Label* label = answerLabels[0];
    button->setOpacity(kOpacityBusy);
    button->runAction(pressPulse(0.2f, sx(), sy()));
    label->runAction(tw::sequence(pressPulse(0.2f, sx(), sy()), tw::moveTo(1.0f, nameCentre),
                                  tw::callFunc([this, label] {
                                      label->setColor(tw::Color3B::white());
                                      playEffect("particle 2.mp3");
                                      starParticles->restart();
                                  }),
                                  tw::delayTime(1.0f), tw::callFunc([this] {
                                      answered = 1;
                                      isLvlDone();
                                  })));
}

bool FindTheName::firstRightMove(HintMove& out) const {
    if (answered != 0 || answerButtons[0]->opacity() != kOpacityFree) return false;
    out.kind = HintMove::Kind::Point;
    out.from = answerButtons[0]->position();
    return true;
}

void FindTheName::wrongName(int k) {
    playEffect("Wrong_tap.mp3");
    // The name that was tapped, so that the child hears what it says.
    sayAfterSound("Wrong_tap.mp3", {wordClip(answerEntries[k])});
    // Each tap starts its own shake beside any that is still running.
    for (tw::Node* node :
         {static_cast<tw::Node*>(answerButtons[k]), static_cast<tw::Node*>(answerLabels[k])}) {
        node->runAction(tw::sequence(pressPulse(0.2f, sx(), sy()), tw::rotateTo(0.2f, 5),
                                     tw::rotateTo(0.2f, 0), tw::rotateTo(0.2f, -5),
                                     tw::rotateTo(0.2f, 0)));
    }
}
