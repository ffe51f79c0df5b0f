/*
 * Builds a board of five additions on the left and their results on the right. beforeRandomOrders
 * draws a pool of results, the left column splits five of them into two numbers each, and the
 * right column prints the sums stored by that step. The pool must therefore be filled before the
 * left column is made, and the left column before the right. Joins and voice clips work from the
 * same stored numbers.
 */
#include "minigames/maths/maths.h"

#include <cstdio>

#include "app/game_state.h"

namespace {

const MinigameInfo kMathsInfo = [] {
    MinigameInfo info;
    info.gameIndex = kGameMaths;
    info.icon = "lel_7.png";
    info.className = "Maths";
    info.title = "title.maths";
    info.titleSize = 65;
    info.background = "bg_3.png";
    info.wrapValue = -1;  // all levels are alike: the stored level is never read
    info.levelStep = 1;
    info.handOverThreshold = 3;
    info.displayName = "name.maths";
    info.instructionClip = "voice/instr_maths.mp3";
    info.levelPictures = nullptr;
    return info;
}();

const LineBoardPolicy kMathsBoard = [] {
    LineBoardPolicy policy;
    policy.leftX = 160;
    policy.itemZOrder = 0;
    policy.tagsItems = false;
    policy.praiseFromLeft = PraiseTiming::AfterLevelCheck;
    policy.praiseFromRight = PraiseTiming::AfterLevelCheck;
    return policy;
}();

constexpr int kRows = 5;
// The questions take the third to the seventh result drawn.
constexpr int kFirstResultUsed = 7;
// The second number is never below this.
constexpr int kSmallestSecondAddend = 3;
constexpr float kFontSize = 90;
const tw::Color3B kTextColor{0, 72, 255};
const tw::Color4B kShadowColor{161, 147, 129, 200};

}  // namespace

const MinigameInfo& Maths::gameInfo() { return kMathsInfo; }

Maths::Maths() : FrameGame(kMathsBoard) {}

void Maths::generateRand(int first, int last) {
    fillRandomOrder(randOrder, kPoolSize, first, last);
}

void Maths::buildContent() {
    rowCount = kRows;
    LineBoard::buildContent();
}

// The bounds are both indexes and values: those entries of randOrder receive a shuffle of the same
// numbers, so no two questions share a result. The range has to cover indexes 7 to 11, which
// createLeftImages reads.
void Maths::beforeRandomOrders() { generateRand(kSmallestResult, kLargestResult); }

void Maths::createLeftImages() {
    for (int k = 0; k < rowCount; ++k) {
        const int sum = randOrder[k + kFirstResultUsed];
        // The remainder is 0 to sum - 4, which makes the first number 1 to sum - 3 and leaves at
        // least 3 for the second: a sum of 8 with remainder 4 gives 5 + 3. The sum must be above
        // 3, or the divisor would be zero or wrap to a huge unsigned value.
        addend1[k] = 1 + static_cast<int>(tw::random32() %
                                          static_cast<uint32_t>(sum - kSmallestSecondAddend));
        addend2[k] = sum - addend1[k];
        questionSums[k] = addend1[k] + addend2[k];
        answerSums[k] = addend1[k] + addend2[k];
    }
    for (int k = 0; k < rowCount; ++k) {
        char text[32];
        std::snprintf(text, sizeof text, "%d + %d", addend1[k], addend2[k]);
        auto label = tw::Label::createWithTTF(text, "calibrib.ttf", kFontSize);
        addOnItem(leftItems[k], label);
        label->enableShadow(kShadowColor, tw::Size(2, -2), 0);
        label->setColor(kTextColor);
        label->setHorizontalAlignment(tw::TextHAlignment::Center);
        leftImages[k] = label;
    }
}

void Maths::createRightImages() {
    for (int k = 0; k < rowCount; ++k) {
        auto label =
            tw::Label::createWithTTF(std::to_string(answerSums[k]), "calibrib.ttf", kFontSize);
        addOnItem(rightItems[k], label);
        label->enableShadow(kShadowColor, tw::Size(2, -2), 0);
        label->setColor(kTextColor);
        label->setHorizontalAlignment(tw::TextHAlignment::Center);
        rightImages[k] = label;
    }
}

// Equal sums decide, not equal indexes. startIndex counts in the column where the drag began, so
// the two arrays change places for a drag from the right.
bool Maths::pairTest(int side, int startIndex, int targetIndex) const {
    if (side == kSideLeft) return questionSums[startIndex] == answerSums[targetIndex];
    return answerSums[startIndex] == questionSums[targetIndex];
}

std::vector<std::string> Maths::voiceForItem(int side, int index) const {
    if (side == kSideLeft)
        return {numberClip(addend1[index]), phraseClip("plus"), numberClip(addend2[index])};
    return {numberClip(answerSums[index])};
}

// The sum and its result: "three plus four is seven".
std::vector<std::string> Maths::voiceForJoin(int side, int startIndex, int targetIndex) const {
    // Only a question has two numbers to read out, so k is the left end of the line whichever way
    // it was drawn.
    const int k = side == kSideLeft ? startIndex : targetIndex;
    return {numberClip(addend1[k]), phraseClip("plus"), numberClip(addend2[k]), phraseClip("is"),
            numberClip(questionSums[k])};
}
