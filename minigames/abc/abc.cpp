#include "minigames/abc/abc.h"

#include <algorithm>

#include "app/game_state.h"
#include "minigames/framework/picture_words.h"

namespace {

constexpr int kRows = 5;

// The levels ABC steps over: it plays 23 of its 65.
bool steppedOver(int l) {
    return l == 2 || l == 4 || l == 5 || l == 8 || l == 10 || l == 12 || l == 14 ||
           (l >= 16 && l <= 24) || (l >= 27 && l <= 30) || (l >= 33 && l <= 37) || l == 39 ||
           l == 43 || l == 45 || l == 46 || l == 48 || l == 52 || (l >= 54 && l <= 64);
}

const MinigameInfo kAbcInfo = [] {
    MinigameInfo info;
    info.gameIndex = kGameABC;
    info.icon = "lel_5.png";
    info.className = "ABC";
    info.title = "title.abc";
    info.titleSize = 55;
    info.background = "bg_2.png";
    info.wrapValue = 65;
    info.stepsOver = steppedOver;
    info.levelStep = 1;
    info.handOverThreshold = 5;
    info.displayName = "name.abc";
    info.instructionClip = "voice/instr_abc.mp3";
    // Level 3 lists small pictures for entries 15 to 19 and then their letter pictures, stopping
    // where the catalogue ends.
    info.levelPictures = [](int level, std::vector<std::string>& out) {
        PictureWords::addSmallPictures(kRows * level, kRows, out);
        for (int k = 0; k < kRows; ++k) {
            const int n = kRows * level + k;
            if (n >= PictureWords::count) break;
            // Two words of a level may share their first letter.
            const std::string letter = PictureWords::letterPicture(n);
            if (std::find(out.begin(), out.end(), letter) == out.end()) out.push_back(letter);
        }
    };
    return info;
}();

const LineBoardPolicy kAbcBoard = [] {
    LineBoardPolicy policy;
    policy.leftX = 120;
    policy.praiseFromLeft = PraiseTiming::AfterLevelCheck;
    policy.praiseFromRight = PraiseTiming::AfterLevelCheck;
    return policy;
}();

}  // namespace

const MinigameInfo& ABC::gameInfo() { return kAbcInfo; }

ABC::ABC() : FrameGame(kAbcBoard) {}

void ABC::buildContent() {
    rowCount = kRows;
    firstPicture = rowCount * storedLevel;
    for (int k = 0; k < rowCount; ++k)
        letters[k] = PictureWords::firstLetter(rowCount * storedLevel + k);
    LineBoard::buildContent();
}

// The side can be ignored because equality works both ways. With letters a, b, a, row 0 joins row
// 0 or row 2.
bool ABC::pairTest(int, int startIndex, int targetIndex) const {
    return letters[startIndex] == letters[targetIndex];
}

void ABC::createLeftImages() {
    for (int k = 0; k < rowCount; ++k) {
        auto image = tw::Sprite::create(PictureWords::letterPicture(rowCount * storedLevel + k));
        addOnItem(leftItems[k], image);
        leftImages[k] = image;
    }
}

// The word of the picture the letter was joined to (a letter may join any picture whose word
// begins with it, so the picture tells which word). A line drawn from the letter said the
// letter as the finger went down on it; one drawn from the picture says it now: "a ... apple".
std::vector<std::string> ABC::voiceForJoin(int side, int startIndex, int targetIndex) const {
    const int picture = side == kSideLeft ? targetIndex : startIndex;
    const std::string word = wordClip(rowCount * storedLevel + picture);
    if (side == kSideLeft) return {word};
    return {letterClip(letters[picture]), word};
}

int ABC::pictureOf(int side, int index) const {
    return side == kSideRight ? rowCount * storedLevel + index : -1;
}

std::vector<std::string> ABC::voiceForItem(int side, int index) const {
    if (side == kSideLeft) return {letterClip(letters[index])};
    return LineBoard::voiceForItem(side, index);
}

std::string ABC::itemName(int side, int index) const {
    if (side == kSideLeft) return letters[index];
    return LineBoard::itemName(side, index);
}

void ABC::createRightImages() {
    for (int k = 0; k < rowCount; ++k) {
        // firstPicture moves on with each tile and ends past the level's entries, which is why
        // pictureOf and voiceForJoin count from storedLevel instead.
        auto image = tw::Sprite::create(PictureWords::smallPicture(firstPicture++));
        addOnItem(rightItems[k], image);
        rightImages[k] = image;
    }
}
