/*
 * Builds a board of five written words and five pictures from the same run of catalogue entries,
 * so that row k on either side stands for entry 5 * storedLevel + k. The words are fetched and put
 * in capitals before LineBoard::buildContent, because the left labels are made from them. Speech
 * and picture lookups work the entry number out from the stored level and do not depend on the
 * running picture counter.
 */
#include "minigames/match_the_spelling/match_the_spelling.h"

#include "app/game_state.h"
#include "app/texts.h"
#include "minigames/framework/picture_words.h"

namespace {

constexpr int kRows = 5;

const MinigameInfo kSpellingInfo = [] {
    MinigameInfo info;
    info.gameIndex = kGameMatchTheSpelling;
    info.icon = "lel_1.png";
    info.className = "MatchTheSpelling";
    info.title = "title.match_the_spelling";
    info.titleSize = 60;
    info.background = "bg_1.png";
    // Five entries a level over 65 levels use up the 325 of the catalogue: level 64 takes entries
    // 320 to 324.
    info.wrapValue = 65;
    info.levelStep = 1;
    info.handOverThreshold = 5;
    info.displayName = "name.match_the_spelling";
    info.instructionClip = "voice/instr_match_the_spelling.mp3";
    info.levelPictures = [](int level, std::vector<std::string>& out) {
        PictureWords::addSmallPictures(kRows * level, kRows, out);
    };
    return info;
}();

// Praise only when a name reaches its picture, not the other way round.
const LineBoardPolicy kSpellingBoard = [] {
    LineBoardPolicy policy;
    policy.leftX = 160;
    policy.praiseFromLeft = PraiseTiming::AfterLevelCheck;
    policy.praiseFromRight = PraiseTiming::None;
    return policy;
}();

// A word of up to sixteen capitals stands on one line within 0.95 of its item.
constexpr float kLabelWidthShare = 0.95f;
const tw::Color3B kTextColor{186, 25, 25};
const tw::Color4B kShadowColor{161, 147, 129, 200};

}  // namespace

const MinigameInfo& MatchTheSpelling::gameInfo() { return kSpellingInfo; }

MatchTheSpelling::MatchTheSpelling() : FrameGame(kSpellingBoard) {}

// The bounds are inclusive: 9 characters still get 40, 10 get 35, 12 get 32 and 18 get 25.
float MatchTheSpelling::fontSizeForLength(int characters) {
    if (characters <= 9) return 40;
    if (characters <= 11) return 35;
    if (characters <= 17) return 32;
    return 25;
}

void MatchTheSpelling::buildContent() {
    rowCount = kRows;
    firstPicture = rowCount * storedLevel;
    for (int k = 0; k < rowCount; ++k)
        words[k] = capitals(PictureWords::word(rowCount * storedLevel + k));
    LineBoard::buildContent();
}

void MatchTheSpelling::createLeftImages() {
    for (int k = 0; k < rowCount; ++k) {
        const float size = fontSizeForLength(static_cast<int>(words[k].size()));
        auto label = tw::Label::createWithTTF(words[k], "calibrib.ttf", size);
        addOnItem(leftItems[k], label);
        label->setColor(kTextColor);
        label->setHorizontalAlignment(tw::TextHAlignment::Center);
        label->setDimensions(leftItems[k]->contentSize().width * kLabelWidthShare, 0);
        label->enableShadow(kShadowColor, tw::Size(2, -2), 0);
        leftImages[k] = label;
    }
}

// The pictures are on the right, the written names on the left.
int MatchTheSpelling::pictureOf(int side, int index) const {
    // At level 2, row 3 on the right is entry 13; the written side shows no picture and gives -1.
    return side == kSideRight ? rowCount * storedLevel + index : -1;
}

// pictureOf gives -1 for a written word, so its clip is chosen here from the entry number; the
// right side keeps the board's own answer.
std::vector<std::string> MatchTheSpelling::voiceForItem(int side, int index) const {
    if (side == kSideLeft) return {wordClip(rowCount * storedLevel + index)};
    return LineBoard::voiceForItem(side, index);
}

void MatchTheSpelling::createRightImages() {
    for (int k = 0; k < rowCount; ++k) {
        // firstPicture ends five past the level's first entry, so buildContent has to set it again
        // before another run.
        auto image = tw::Sprite::create(PictureWords::smallPicture(firstPicture++));
        addOnItem(rightItems[k], image);
        rightImages[k] = image;
    }
}
