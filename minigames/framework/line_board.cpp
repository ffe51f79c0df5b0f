/*
 * Builds a board of two shuffled columns and turns a drag between them into a kept line or a
 * hidden one. buildContent makes the nodes once, and the touch handlers then share selectedSide,
 * selectedIndex, dragTouchId and dragLine, which are set together when a touch takes an item and
 * cleared together by hideLine or rightDrop. An item's opacity is its state: kOpacityFree can
 * still be joined, kOpacityJoined cannot. The handlers read the finger's place from location,
 * which the frame's listener stores before it calls them. A join raises matchedCount, and
 * isLvlDone compares that with rowCount.
 */
#include "minigames/framework/line_board.h"

#include <cmath>
#include <cstdio>

#include "app/button_feel.h"
#include "app/game_state.h"
#include "app/layout.h"
#include "app/texts.h"
#include "minigames/framework/hand_hint.h"
#include "minigames/framework/picture_words.h"

namespace {

// Stars burst above the lines and items but below the hint hand at 900 and the level-complete
// layer at 1000.
constexpr int kStarZ = 250;
constexpr int kLineZ = 10;
// Behind the background: the marker only serves as the drop area and is never seen.
constexpr int kMarkerZ = -100;
constexpr float kMarkerScale = 0.8f;
// The single-precision constant nearest -180 / pi: atan2 radians to clockwise degrees.
constexpr float kRadiansToClockwiseDegrees = -57.29578f;

}  // namespace

LineBoard::LineBoard(const MinigameInfo& info, const LineBoardPolicy& policy)
    : MinigameFrame(info), policy_(policy) {}

// Runs from startLevel, before buildContent limits rowCount, so the flags of all kMaxRows lines
// are cleared, not just those in use.
void LineBoard::resetCounters() {
    selectedIndex = -1;
    selectedSide = kSideNone;
    matchedCount = 0;
    dragTouchId = -1;
    dragLine = -1;
    for (bool& joined : lineJoined) joined = false;
}

// The position is in the item's own unscaled content space, so the image takes on the item's scale
// as its child and needs none for the layout.
void LineBoard::addOnItem(tw::Sprite* item, tw::Node* image) {
    const tw::Size size = item->contentSize();
    image->setPosition(size.width / 2, size.height / 2);
    item->addChild(image);
}

// The order of steps matters: the random orders need the limited rowCount, the slots need the
// orders, and each image hook runs as soon as its own column exists. createLeftImages therefore
// must not touch rightItems, which are still null then.
void LineBoard::buildContent() {
    if (rowCount > kMaxRows) rowCount = kMaxRows;
    if (rowCount < 0) rowCount = 0;
    const tw::Vec2 away = designPoint(kOffscreen, kOffscreen);

    beforeRandomOrders();
    generateRand1(0, rowCount - 1);
    generateRand2(0, rowCount - 1);
    generateRand3(0, rowCount - 1);

    // Row r goes to the slot numbered randOrder2[r] on the left and randOrder3[r] on the right,
    // and item k later takes slot randOrder1[k]. If randOrder1[0] is 3, randOrder2[1] is 3 and
    // randOrder3[4] is 3, pair 0 has its left item in the second row and its right item in the
    // fifth.
    for (int r = 0; r < rowCount; ++r) {
        const float y = kFirstRowY - kRowStep * r;
        leftSlots[randOrder2[r]] = designPoint(policy_.leftX, y);
        rightSlots[randOrder3[r]] = designPoint(kRightX, y);
    }

    auto makeItem = [this](const char* file, tw::Vec2 slot, int k) {
        auto item = tw::Sprite::create(file);
        item->setPosition(slot);
        item->setScale(sx(), sy());
        // Both items of pair k get the tag k, which is what the default pairTest compares; a game
        // that sets no tags has to bring its own test.
        if (policy_.tagsItems) {
            addChild(item, policy_.itemZOrder, k);
        } else {
            addChild(item, policy_.itemZOrder);
        }
        return item.get();
    };
    for (int k = 0; k < rowCount; ++k)
        leftItems[k] = makeItem(leftItemFile(), leftSlots[randOrder1[k]], k);
    createLeftImages();
    for (int k = 0; k < rowCount; ++k)
        rightItems[k] = makeItem(rightItemFile(), rightSlots[randOrder1[k]], k);
    createRightImages();

    for (auto& star : starParticles) star = addStoppedParticles("white_star.plist", away, kStarZ);

    for (int k = 0; k < rowCount; ++k) {
        char file[32];
        std::snprintf(file, sizeof file, "v1_line_%d.png", k + 1);
        auto line = tw::Sprite::create(file);
        line->setPosition(away);
        line->setScale(0);
        addChild(line, kLineZ);
        // Hanging from the middle of its top edge, the line turns around its start point.
        line->setAnchorPoint({0.5f, 1.0f});
        lines[k] = line;
    }

    auto marker = tw::Sprite::create("back.png");
    marker->setScale(sx() * kMarkerScale, sy() * kMarkerScale);
    addChild(marker, kMarkerZ);
    marker->setPosition(away);
    fingerMarker = marker;

    // Comes last because itemName reads leftImages and rightImages, which the hooks above fill in.
    // An item can be chosen while it is free and the level-complete layer is neither due nor
    // shown.
    for (int k = 0; k < rowCount; ++k) {
        for (int side : {kSideLeft, kSideRight}) {
            tw::Sprite* node = item(side, k);
            FocusSpec spec;
            spec.name = itemName(side, k);
            spec.voice = [this, side, k] { return voiceForItem(side, k); };
            spec.available = [node] { return node->opacity() == kOpacityFree && !isPushScene; };
            spec.column = side;
            spec.startsLine = true;
            addFocusItem(node, std::move(spec));
        }
    }
}

std::string LineBoard::itemName(int side, int index) const {
    const tw::Node* image = side == kSideLeft ? leftImages[index] : rightImages[index];
    if (const auto* label = dynamic_cast<const tw::Label*>(image)) return label->string();
    const int picture = pictureOf(side, index);
    if (picture >= 0) return PictureWords::word(picture);
    return text("focus.shape");
}

// Both negative branches add 360 in two parts: -45 becomes 315 and -135 becomes 225.
float LineBoard::changingAngleAccordingToCoordinateSystem(tw::Vec2, tw::Vec2, float angle) {
    if (angle >= 0 && angle <= 180) return angle;
    if (angle >= -90 && angle < 0) return angle + 90 + 270;
    if (angle >= -180 && angle < -90) return angle + 180 + 180;
    return angle;
}

// The line hangs straight down at rotation 0, while an angle of 0 points right, hence the 90 taken
// off. For a point 100 straight below, atan2 gives -90 degrees, the clockwise angle is 90, and the
// line gets rotation 0 and length 100. The node must already stand at its start point, as that is
// read from its position.
void LineBoard::rotateNodeToPoint(tw::Node* node, tw::Vec2 point) {
    const tw::Vec2 from = node->position();
    lineDx = point.x - from.x;
    lineDy = point.y - from.y;
    const float a = std::atan2(lineDy, lineDx) * kRadiansToClockwiseDegrees;
    lineAngle = changingAngleAccordingToCoordinateSystem(from, point, a);
    const float length = std::sqrt((from.x - point.x) * (from.x - point.x) +
                                   (from.y - point.y) * (from.y - point.y));
    // The line image is one point tall, so its vertical scale is its length.
    node->runAction(tw::sequence(tw::rotateTo(0, lineAngle - 90), tw::scaleTo(0, sx(), length)));
}

// A drag may start at the end that shows no picture, so the other end is asked next. An empty list
// makes say do nothing.
std::vector<std::string> LineBoard::voiceForJoin(int side, int startIndex, int targetIndex) const {
    int picture = pictureOf(side, startIndex);
    if (picture < 0) picture = pictureOf(side == kSideLeft ? kSideRight : kSideLeft, targetIndex);
    if (picture < 0) return {};
    return {wordClip(picture)};
}

std::vector<std::string> LineBoard::voiceForItem(int side, int index) const {
    const int picture = pictureOf(side, index);
    if (picture < 0) return {};
    return {wordClip(picture)};
}

tw::Sprite* LineBoard::item(int side, int index) const {
    return side == kSideLeft ? leftItems[index] : rightItems[index];
}

// isLvlDone is more than a question: on a finished level not yet counted it stores the progress
// and moves on. Once the level is done the touch ends here, so it reaches neither the items nor
// the frame's buttons.
bool LineBoard::onTouchBegan(const tw::Touch& touch) {
    if (isLvlDone()) return true;
    // What the finger went down on is said before anything is answered; a second finger during
    // a drag keeps quiet, so as not to talk over the running line's item.
    if (selectedSide == kSideNone) {
        int side = kSideNone;
        const int i = itemAt(location, side);
        if (i != -1) say(voiceForItem(side, i));
    }
    // Only a touch that takes an item starts a line; a second finger during a drag leaves the
    // running line alone and may still press the back or sound button.
    bool tookItem = false;
    // The test for kSideNone in both branches lets just the first hit win, left before right in
    // each row. Where boxes overlap a drag still starts, though itemAt finds no single item there
    // and nothing is said.
    for (int i = 0; i < rowCount; ++i) {
        if (leftItems[i]->boundingBox().containsPoint(location) &&
            leftItems[i]->opacity() == kOpacityFree && selectedSide == kSideNone) {
            clickedSound();
            selectedSide = kSideLeft;
            selectedIndex = i;
            tookItem = true;
        } else if (rightItems[i]->boundingBox().containsPoint(location) &&
                   rightItems[i]->opacity() == kOpacityFree && selectedSide == kSideNone) {
            clickedSound();
            selectedSide = kSideRight;
            selectedIndex = i;
            tookItem = true;
        }
    }
    if (tookItem) {
        dragTouchId = touch.id;
        tw::Sprite* start = item(selectedSide, selectedIndex);
        // No length and no turn yet: the first move points the line at the finger.
        dragLine = selectedIndex;
        for (int k = 0; lineJoined[dragLine] && k < rowCount; ++k) dragLine = k;
        lines[dragLine]->setPosition(start->position());
        lines[dragLine]->setScale(sx(), sy());
        return true;
    }
    // Touches that took no item, such as one on a joined item or a second finger's, go on to the
    // back button, sound button and title.
    return MinigameFrame::onTouchBegan(touch);
}

// With no drag running every finger passes; its release then ends in hideLine, which finds
// dragLine at -1 and moves nothing.
bool LineBoard::isDragFinger(const tw::Touch& touch) const {
    return selectedSide == kSideNone || touch.id == dragTouchId;
}

void LineBoard::onTouchMoved(const tw::Touch& touch) {
    if (selectedSide == kSideNone || selectedIndex == -1 || !isDragFinger(touch) || isLvlDone())
        return;
    fingerMarker->setPosition(location);
    rotateNodeToPoint(lines[dragLine], location);
}

bool LineBoard::pairTest(int side, int startIndex, int targetIndex) const {
    if (side == kSideLeft) return leftItems[startIndex]->tag() == rightItems[targetIndex]->tag();
    return rightItems[startIndex]->tag() == leftItems[targetIndex]->tag();
}

// The scan goes on after a hit, because a second box holding the point makes the answer unclear
// and gives -1. Joined items are found too, so callers that need a free one check the opacity
// themselves.
int LineBoard::itemAt(tw::Vec2 point, int& side) const {
    int found = -1;
    side = kSideNone;
    for (int i = 0; i < rowCount; ++i) {
        for (int column : {kSideLeft, kSideRight}) {
            if (!item(column, i)->boundingBox().containsPoint(point)) continue;
            if (found != -1) {
                side = kSideNone;
                return -1;
            }
            found = i;
            side = column;
        }
    }
    return found;
}

void LineBoard::onTouchEnded(const tw::Touch& touch) {
    // A second finger let go: the drag goes on under the first.
    if (!isDragFinger(touch)) return;
    // Where the finger lets go decides, on the partner's whole picture as the child sees it.
    if (selectedSide != kSideNone && selectedIndex != -1) {
        int side = kSideNone;
        const int i = itemAt(location, side);
        const int wantedSide = selectedSide == kSideLeft ? kSideRight : kSideLeft;
        if (i != -1 && side == wantedSide) {
            const tw::Sprite* target = side == kSideRight ? rightItems[i] : leftItems[i];
            if (target->opacity() == kOpacityFree && pairTest(selectedSide, selectedIndex, i)) {
                rightDrop(selectedSide, selectedIndex, i);
                // Leaves before hideLine, since rightDrop has already ended the drag and its line
                // must stay on the board.
                return;
            }
        }
    }
    hideLine();
}

void LineBoard::onTouchCancelled(const tw::Touch& touch) {
    if (isDragFinger(touch)) hideLine();
}

// Needs dragLine to find the sprite, so the line is put away before the drag's fields are cleared.
void LineBoard::hideLine() {
    const tw::Vec2 away = designPoint(kOffscreen, kOffscreen);
    if (dragLine >= 0 && dragLine < rowCount) {
        lines[dragLine]->setScale(0);
        lines[dragLine]->setPosition(away);
        fingerMarker->setPosition(away);
    }
    selectedIndex = -1;
    selectedSide = kSideNone;
    dragTouchId = -1;
    dragLine = -1;
}

// The indices come by value, so they still name the pair for the voice after selectedIndex is
// cleared.
void LineBoard::rightDrop(int side, int startIndex, int targetIndex) {
    tw::Sprite* start = item(side, startIndex);
    tw::Sprite* target = item(side == kSideLeft ? kSideRight : kSideLeft, targetIndex);
    const PraiseTiming praise =
        side == kSideLeft ? policy_.praiseFromLeft : policy_.praiseFromRight;

    if (praise == PraiseTiming::BeforeDropSound) cheer();
    playEffect("particle 2.mp3");
    starParticles[0]->setPosition(start->position());
    starParticles[1]->setPosition(target->position());
    starParticles[0]->restart();
    starParticles[1]->restart();
    onRightDrop(side, startIndex, targetIndex);
    start->setOpacity(kOpacityJoined);
    target->setOpacity(kOpacityJoined);

    // The kept line is drawn anew from centre to centre, as the finger may have let go anywhere in
    // the partner's box. Its position is set first because rotateNodeToPoint measures from there.
    tw::Sprite* line = lines[dragLine];
    lineJoined[dragLine] = true;
    line->setPosition(start->position());
    line->setScale(sx(), sy());
    rotateNodeToPoint(line, target->position());

    selectedIndex = -1;
    selectedSide = kSideNone;
    dragTouchId = -1;
    dragLine = -1;
    ++matchedCount;
    fingerMarker->setPosition(designPoint(kOffscreen, kOffscreen));

    // Must follow the count above, or the last pair would not finish the level. This call may
    // already start the fade to the next level; the words said below still sound, as the voice
    // queue outlives the scene.
    isLvlDone();
    if (praise == PraiseTiming::AfterLevelCheck) cheer();
    say(voiceForJoin(side, startIndex, targetIndex), Saying::Answer);
}

// A left item replaces the best one only if it lies higher and has a free partner, so a joined or
// partnerless item at the top is passed over. When no pair is open it returns false and leaves out
// as it was.
bool LineBoard::firstRightMove(HintMove& out) const {
    int best = -1;
    int partner = -1;
    for (int k = 0; k < rowCount; ++k) {
        if (leftItems[k]->opacity() != kOpacityFree) continue;
        if (best != -1 && leftItems[k]->position().y <= leftItems[best]->position().y) continue;
        for (int j = 0; j < rowCount; ++j) {
            if (rightItems[j]->opacity() == kOpacityFree && pairTest(kSideLeft, k, j)) {
                best = k;
                partner = j;
                break;
            }
        }
    }
    if (best == -1) return false;
    // The line a drag from there would draw: its own, or the first free one.
    int line = best;
    for (int k = 0; lineJoined[line] && k < rowCount; ++k) line = k;
    char file[32];
    std::snprintf(file, sizeof file, "v1_line_%d.png", line + 1);
    out.kind = HintMove::Kind::Line;
    out.from = leftItems[best]->position();
    out.to = rightItems[partner]->position();
    out.lineFile = file;
    return true;
}
