#include "minigames/match_the_shape/match_the_shape.h"

#include "app/game_state.h"
#include "minigames/framework/picture_words.h"

namespace {

constexpr int kRows = 5;

const MinigameInfo kShapeInfo = [] {
    MinigameInfo info;
    info.gameIndex = kGameMatchTheShape;
    info.icon = "lel_3.png";
    info.className = "MatchTheShape";
    info.title = "title.match_the_shape";
    info.titleSize = 65;
    info.background = "bg_3.png";
    info.wrapValue = 65;
    info.levelStep = 1;
    info.handOverThreshold = 5;
    info.displayName = "name.match_the_shape";
    info.instructionClip = "voice/instr_match_the_shape.mp3";
    info.levelPictures = [](int level, std::vector<std::string>& out) {
        PictureWords::addSmallPictures(kRows * level, kRows, out);
    };
    return info;
}();

// Only a picture dropped on its silhouette earns praise, and before the drop sound.
const LineBoardPolicy kShapeBoard = [] {
    LineBoardPolicy policy;
    policy.leftX = 120;
    policy.praiseFromLeft = PraiseTiming::BeforeDropSound;
    policy.praiseFromRight = PraiseTiming::None;
    return policy;
}();

// A black tint at this opacity shows a picture as a half-transparent silhouette.
constexpr uint8_t kSilhouetteOpacity = 150;

}  // namespace

const MinigameInfo& MatchTheShape::gameInfo() { return kShapeInfo; }

MatchTheShape::MatchTheShape() : FrameGame(kShapeBoard) {}

void MatchTheShape::buildContent() {
    rowCount = kRows;
    firstPicture = rowCount * storedLevel;
    LineBoard::buildContent();
}

void MatchTheShape::createLeftImages() {
    for (int k = 0; k < rowCount; ++k) {
        auto image = tw::Sprite::create(PictureWords::smallPicture(firstPicture++));
        addOnItem(leftItems[k], image);
        leftImages[k] = image;
    }
}

void MatchTheShape::createRightImages() {
    for (int k = 0; k < rowCount; ++k) {
        auto image = tw::Sprite::create(PictureWords::smallPicture(rowCount * storedLevel + k));
        addOnItem(rightItems[k], image);
        image->setColor(tw::Color3B::black());
        image->setOpacity(kSilhouetteOpacity);
        rightImages[k] = image;
    }
}

// The pictures are on the left; a silhouette keeps its name to itself.
int MatchTheShape::pictureOf(int side, int index) const {
    return side == kSideLeft ? rowCount * storedLevel + index : -1;
}

void MatchTheShape::onRightDrop(int side, int startIndex, int targetIndex) {
    // The silhouette of the pair is the right column's image, whichever end the drag began at.
    tw::Node* silhouette = rightImages[side == kSideLeft ? targetIndex : startIndex];
    silhouette->setOpacity(255);
    silhouette->setColor(tw::Color3B::white());
}
