/*
 * Runs one missing-letters level from the stored catalogue entry to its ending. buildContent first
 * has the word, its two blanks and the wrong letters chosen, then lays out the row, the buttons
 * and the focus items from that choice. A tap goes through onTouchBegan to rightLetter or
 * wrongLetter by answer number alone: 0 and 1 belong to blankPos1 and blankPos2, whatever place
 * the shuffle gave them. A button's opacity is the shared record of a used letter, read by the
 * touch code, the focus items and the hand hint.
 */
#include "minigames/fill_the_blank/fill_the_blank.h"

#include "app/button_feel.h"
#include "app/game_state.h"
#include "app/texts.h"
#include "minigames/framework/hand_hint.h"
#include "minigames/framework/picture_words.h"

namespace {

const MinigameInfo kFillInfo = [] {
    MinigameInfo info;
    info.gameIndex = kGameFillTheBlank;
    info.icon = "lel_2.png";
    info.className = "FillTheBlank";
    info.title = "title.fill_the_blank";
    info.titleSize = 65;
    info.background = "bg_3.png";
    info.wrapValue = 324;
    info.levelStep = 1;
    info.handOverThreshold = 7;
    info.displayName = "name.fill_the_blank";
    info.instructionClip = "voice/instr_fill_the_blank.mp3";
    info.levelPictures = [](int level, std::vector<std::string>& out) {
        out.push_back(PictureWords::bigPicture(level));
    };
    return info;
}();

constexpr float kWordY = 425.37f;
constexpr float kFrameY = 650.0f;
constexpr float kRowY = 230.0f;
// Slot centres fall at 96, 288, 480 and 672, the middles of four 192-unit columns.
constexpr float kFirstSlotX = 96.0f;
constexpr float kSlotStep = 192.0f;
constexpr int kStarsZ = 250;
const tw::Color3B kWordColor{255, 255, 0};
const tw::Color4B kShadow{0, 0, 0, 255};
const tw::Size kShadowOffset{2, -2};

// First x and step of the word row by word length (2 to 16 characters): rows up to ten letters
// step 40 and start at 400 - 20n; longer words close up so they still fit under the frame.
struct RowLayout {
    float first;
    float step;
};
// Indexed by word length minus kShortestWord. Ten letters run from x 200 to 560; eleven close up
// to 230 to 530.
constexpr RowLayout kRowLayouts[] = {
    {360, 40}, {340, 40}, {320, 40}, {300, 40}, {280, 40}, {260, 40}, {240, 40}, {220, 40},
    {200, 40}, {230, 30}, {210, 30}, {200, 30}, {225, 25}, {215, 25}, {205, 24},
};
// These bounds and the table go together: lengths 2 to 16 need exactly 15 rows, and a wider bound
// without a new row would read past the end.
constexpr int kShortestWord = 2;
constexpr int kLongestWord = 16;

}  // namespace

const MinigameInfo& FillTheBlank::gameInfo() { return kFillInfo; }

FillTheBlank::FillTheBlank() : FrameGame() {}

// The length is clamped to the table, so 20 letters use the row for 16; i is not checked. For n =
// 5 and i = 2 the row is {300, 40}, which gives 300 + 80 = 380.
float FillTheBlank::letterX(int n, int i) {
    if (n < kShortestWord) n = kShortestWord;
    if (n > kLongestWord) n = kLongestWord;
    const RowLayout& row = kRowLayouts[n - kShortestWord];
    return row.first + row.step * static_cast<float>(i);
}

float FillTheBlank::letterFontSize(int n) {
    if (n <= 11) return 50;
    if (n == 12) return 45;
    return 40;
}

// Needs chooseWordAndLetters to have run. It reads the chosen word and not the labels, so it still
// gives the right letter after that letter has flown to its gap.
std::string FillTheBlank::answerLetter(int k) const {
    switch (k) {
        case 0:
            return levelLetters[static_cast<size_t>(blankPos1)];
        case 1:
            return levelLetters[static_cast<size_t>(blankPos2)];
        case 2:
            return wrongLetter1;
        default:
            return wrongLetter2;
    }
}

void FillTheBlank::chooseWordAndLetters() {
    answerCount = kAnswers;
    const std::vector<AlphabetLetter>& letters = alphabet();
    levelLetters = splitLetters(capitals(PictureWords::shortWord(storedLevel)));
    // letterLabels has kMaxLetters places and buildContent fills one for each letter, so a longer
    // word must be cut before the row is built.
    if (levelLetters.size() > static_cast<size_t>(kMaxLetters)) levelLetters.resize(kMaxLetters);
    // Every playable entry has at least two letters; this keeps the draws below finite even for
    // a word that had none.
    int shown = 0;
    for (const std::string& c : levelLetters) shown += c != " " ? 1 : 0;
    // One letter would satisfy the first draw but never the second, which needs a different
    // position.
    if (shown < 2) {
        levelLetters = letters.size() >= 2
                           ? std::vector<std::string>{letters[0].capital, letters[1].capital}
                           : std::vector<std::string>{"A", "B"};
    }
    // Joined again from the letters, so that it agrees with them after a cut or a substitute word.
    levelWord.clear();
    for (const std::string& c : levelLetters) levelWord += c;

    const uint32_t n = static_cast<uint32_t>(levelLetters.size());
    auto charAt = [this](int pos) { return levelLetters[static_cast<size_t>(pos)]; };
    do {
        blankPos1 = static_cast<int>(tw::random32() % n);
    } while (charAt(blankPos1) == " ");
    // The positions differ but are in no order: blankPos2 may lie left of blankPos1. The letters
    // may be equal, as with both P's of APPLE; each button still has its own gap.
    do {
        blankPos2 = static_cast<int>(tw::random32() % n);
    } while (blankPos2 == blankPos1 || charAt(blankPos2) == " ");

    // Wrong letters differ from both missing letters and from each other, but may repeat a
    // letter the child can see in the word.
    // An alphabet of fewer than four letters cannot give two others, so it gives none.
    const std::string missing1 = charAt(blankPos1);
    const std::string missing2 = charAt(blankPos2);
    const uint32_t count = static_cast<uint32_t>(letters.size());
    wrongLetter1.clear();
    wrongLetter2.clear();
    // With three letters and two different ones missing, the first draw would take the last one
    // left and the second would loop for ever. The strings are cleared before this return, so no
    // earlier choice stays in them.
    if (count < 4) return;
    do {
        wrongLetter1 = letters[tw::random32() % count].capital;
    } while (wrongLetter1 == missing1 || wrongLetter1 == missing2);
    do {
        wrongLetter2 = letters[tw::random32() % count].capital;
    } while (wrongLetter2 == missing1 || wrongLetter2 == missing2 || wrongLetter2 == wrongLetter1);
}

void FillTheBlank::buildContent() {
    chooseWordAndLetters();
    const int n = static_cast<int>(levelLetters.size());
    const tw::Size win = winSize();

    generateRand1(0, kAnswers - 1);
    generateRand2(0, kAnswers - 1);

    tw::Sprite* frame = addPictureFrame("v2_pop.png", storedLevel, wordPicture);
    pictureFrame = frame;

    // Two shuffles are combined: this one deals columns to slots, and randOrder1 deals slots to
    // answers. If randOrder2 is {2, 0, 3, 1}, slot 0 gets column 1 at x = 288, and the answer
    // whose randOrder1 is 0 stands there. Each order must hold 0 to 3 once, or two buttons would
    // share a place.
    for (int r = 0; r < kAnswers; ++r) {
        answerSlots[randOrder2[r]] = designPoint(kFirstSlotX + kSlotStep * r, kRowY);
    }

    wordCentre = {win.width * 0.5f, sy() * kWordY};
    frame->setPosition(win.width * 0.5f, sy() * kFrameY);

    const float letterSize = letterFontSize(n);
    for (int i = 0; i < n; ++i) {
        // Gaps and spaces get labels too, so a label's index is its letter's position in the word,
        // and rightLetter can use a gap's label both as the end of the flight and as the place for
        // the letter.
        const bool gap = i == blankPos1 || i == blankPos2;
        auto label =
            tw::Label::createWithTTF(gap ? std::string("_") : levelLetters[static_cast<size_t>(i)],
                                     "calibrib.ttf", letterSize);
        label->setPosition(designPoint(letterX(n, i), kWordY));
        label->setScale(sx(), sy());
        addChild(label, 1, i);
        label->setColor(kWordColor);
        label->setHorizontalAlignment(tw::TextHAlignment::Center);
        label->setDimensions(frame->contentSize().width * 0.5f, 0);
        label->enableShadow(kShadow, kShadowOffset, 0);
        letterLabels[i] = label;
    }

    auto panel = tw::Sprite::create("bg_3_panel.png");
    panel->setScale(sx(), sy());
    panel->setPosition(win.width * 0.5f, sy() * kRowY);
    addChild(panel);
    answerPanel = panel;

    for (int k = 0; k < kAnswers; ++k) {
        auto button = tw::Sprite::create("v2_ans_tex_button.png");
        button->setPosition(answerSlots[randOrder1[k]]);
        button->setScale(sx(), sy());
        addChild(button, 1, k);
        answerButtons[k] = button;
    }
    // The letters are siblings of their buttons, not children, so one can fly off while its button
    // stays. Both must therefore get the same slot here, and wrongLetter has to shake both.
    for (int k = 0; k < kAnswers; ++k) {
        auto label = tw::Label::createWithTTF(answerLetter(k), "calibrib.ttf", 60);
        label->setPosition(answerSlots[randOrder1[k]]);
        label->setScale(sx(), sy());
        addChild(label, 1, k);
        label->setColor(tw::Color3B::white());
        label->setHorizontalAlignment(tw::TextHAlignment::Center);
        label->setDimensions(answerButtons[k]->contentSize().width * 0.95f, 0);
        label->enableShadow(kShadow, kShadowOffset, 0);
        answerLabels[k] = label;
    }

    starParticles = addStoppedParticles("white_star.plist", wordCentre, kStarsZ);

    addFocusItem(
        wordPicture,
        {PictureWords::shortWord(storedLevel),
         [this] { return std::vector<std::string>{shortWordClip(storedLevel)}; }, nullptr});
    for (int k = 0; k < kAnswers; ++k) {
        tw::Sprite* button = answerButtons[k];
        tw::Label* label = answerLabels[k];
        // The last function makes the same three tests as onTouchBegan; change them together, or
        // focus and touch will disagree about which letters are free.
        addFocusItem(button,
                     {answerLetter(k),
                      [this, k] { return std::vector<std::string>{letterClip(answerLetter(k))}; },
                      [button, label] {
                          return button->opacity() == kOpacityFree &&
                                 button->numberOfRunningActions() == 0 &&
                                 label->numberOfRunningActions() == 0;
                      }});
    }
}

// Tests the location member, not its argument, so location must already hold this touch's
// position. A tap on a letter that is not free does not end the search: it goes on to the picture
// and then to the frame.
bool FillTheBlank::onTouchBegan(const tw::Touch&) {
    for (int k = 0; k < kAnswers; ++k) {
        tw::Sprite* button = answerButtons[k];
        // A letter that is still shrinking, shaking or flying ignores taps.
        if (button->boundingBox().containsPoint(location) && button->opacity() == kOpacityFree &&
            button->numberOfRunningActions() == 0 &&
            answerLabels[k]->numberOfRunningActions() == 0) {
            if (k < 2) {
                rightLetter(k);
            } else {
                wrongLetter(k);
            }
            return true;
        }
    }
    // The big picture says its word as the finger goes down on it.
    if (touchesNode(wordPicture)) {
        say({shortWordClip(storedLevel)});
        return true;
    }
    return frameTouchBegan();
}

void FillTheBlank::rightLetter(int k) {
    const int gap = k == 0 ? blankPos1 : blankPos2;
    // Counted at the tap, not on arrival, so a second letter tapped while the first is still
    // flying already finds 2 below and starts the ending.
    ++placedCount;
    cheer();
    clickedSound();
    say({letterClip(answerLetter(k))}, Saying::Answer);
    tw::Sprite* button = answerButtons[k];
    tw::Label* flying = answerLabels[k];
    tw::Label* target = letterLabels[gap];
    // Nothing in this class sets the opacity back, so each missing letter can be counted only
    // once.
    button->setOpacity(kOpacityBusy);
    button->runAction(tw::sequence(pressPulse(0.2f, sx(), sy()), tw::delayTime(0.5f)));
    const std::string letter = answerLetter(k);
    // The underscore turns into the letter only when the flying letter arrives there.
    flying->runAction(tw::sequence(pressPulse(0.2f, sx(), sy()),
                                   tw::moveTo(0.5f, target->position()),
                                   tw::callFunc([flying, target, letter] {
                                       // The spent label is shrunk to nothing but not removed,
                                       // because answerLabels still points to it.
                                       flying->setScale(0);
                                       target->setString(letter);
                                   })));
    // Run on the scene itself, beside the letter's own actions. The first second has to outlast
    // the pulse and the half-second flight; if the flight is made longer, lengthen this delay too,
    // or the stars would burst over an underscore.
    if (placedCount == 2) {
        runAction(tw::sequence(tw::delayTime(1.0f), tw::callFunc([this] {
                                   playEffect("particle 2.mp3");
                                   starParticles->restart();
                                   // the whole word
                                   say({shortWordClip(storedLevel)}, Saying::Answer);
                               }),
                               tw::delayTime(1.0f), tw::callFunc([this] { isLvlDone(); })));
    }
}

// Leaves placedCount and the opacity alone, so a wrong letter costs nothing and can be tapped
// again once it is still.
void FillTheBlank::wrongLetter(int k) {
    playEffect("Wrong_tap.mp3");
    // What was tapped, so that the child hears which letter it was.
    sayAfterSound("Wrong_tap.mp3", {letterClip(answerLetter(k))});
    // The closing delay moves nothing, but it keeps an action running, so taps on this letter are
    // ignored for another 0.2 seconds after it stands upright.
    answerButtons[k]->runAction(tw::sequence(pressPulse(0.2f, sx(), sy()), tw::rotateTo(0.1f, 5),
                                             tw::rotateTo(0.1f, 0), tw::rotateTo(0.1f, -5),
                                             tw::rotateTo(0.1f, 0), tw::delayTime(0.2f)));
    answerLabels[k]->runAction(tw::sequence(pressPulse(0.1f, sx(), sy()), tw::rotateTo(0.1f, 5),
                                            tw::rotateTo(0.1f, 0), tw::rotateTo(0.1f, -5),
                                            tw::rotateTo(0.1f, 0), tw::delayTime(0.2f)));
}

bool FillTheBlank::firstRightMove(HintMove& out) const {
    int best = -1;
    for (int k = 0; k < 2; ++k) {
        // A placed letter's button stays busy; one still pulsing is on its way.
        if (answerButtons[k]->opacity() != kOpacityFree) continue;
        const int gap = k == 0 ? blankPos1 : blankPos2;
        // Means something only once best is set; the -1 test below comes first for that reason.
        // With blankPos1 = 4 and blankPos2 = 1, answer 0 is taken first and then gives way to
        // answer 1, as 1 < 4.
        const int bestGap = best == 0 ? blankPos1 : blankPos2;
        if (best == -1 || gap < bestGap) best = k;
    }
    // Both letters are used, so out stays untouched and the hand hint shows nothing.
    if (best == -1) return false;
    out.kind = HintMove::Kind::Point;
    // A pointing hand uses only this position, so the move's other fields are left as they are.
    out.from = answerButtons[best]->position();
    return true;
}

void FillTheBlank::onLevelDoneFound() {
    setKeyboardEnabled(false);
    // This is the director's dispatcher, not one of this scene's own, and nothing in this class
    // turns it on again. While it is off, the hand hint's mayShow refuses as well.
    tw::engine().director().eventDispatcher().setEnabled(false);
}
