// The line-drawing match board of ABC, Match the Shape, Maths and Match the Spelling: two
// columns of items, one row per pair, each column in its own random order. The child drags a
// line from an item and lets go on the partner in the other column (the point of release lies
// inside the partner's box as drawn, and inside no other item's); a right drop keeps the
// line, dims both items to 200, bursts stars and plays "particle 2.mp3". A wrong drop or a
// release without a move hides the line and counts nothing. The level is done once every pair
// is joined. The voice says what a finger goes down on (voiceForItem) and what a right drop
// joined (voiceForJoin); a wrong drop says nothing.
//
// A game derives from LineBoard, passes its LineBoardPolicy (the small table of differences
// between the four games) and fills in the items' pictures:
//   leftItemFile / rightItemFile       the item sprites
//   createLeftImages / createRightImages   what the items show (leftImages / rightImages)
//   pairTest                           whether two items belong together (default: their tags)
//   onRightDrop                        an extra effect of a right drop (Match the Shape)
#pragma once

#include "minigames/framework/minigame_frame.h"

// When a game praises after a right drop, per column the drag started from.
enum class PraiseTiming {
    None,             // isLvlDone only
    AfterLevelCheck,  // isLvlDone, then cheer
    BeforeDropSound,  // cheer first, then the drop, then isLvlDone
};

struct LineBoardPolicy {
    float leftX = 120.0f;   // x of the left column (the right one is at 648)
    int itemZOrder = 1;     // Maths adds its items at 0
    bool tagsItems = true;  // Maths gives no tags and compares numbers instead
    PraiseTiming praiseFromLeft = PraiseTiming::AfterLevelCheck;
    PraiseTiming praiseFromRight = PraiseTiming::AfterLevelCheck;
};

class LineBoard : public MinigameFrame {
public:
    static constexpr int kMaxRows = 6;
    static constexpr float kRightX = 648.0f;
    static constexpr float kFirstRowY = 930.0f;
    static constexpr float kRowStep = 192.0f;

    LineBoard(const MinigameInfo& info, const LineBoardPolicy& policy);

    bool onTouchBegan(const tw::Touch& touch) override;
    void onTouchMoved(const tw::Touch& touch) override;
    void onTouchEnded(const tw::Touch& touch) override;
    // A drag the system took away ends like a release that joins nothing.
    void onTouchCancelled(const tw::Touch& touch) override;

    // Turns and stretches a line sprite (anchored at the middle of its top edge) so that it
    // reaches from its position to `point` (layer coordinates). Keeps lineDx, lineDy, lineAngle.
    void rotateNodeToPoint(tw::Node* node, tw::Vec2 point);
    // Maps a clockwise angle in -180..180 to 0..360; the two points are not used.
    float changingAngleAccordingToCoordinateSystem(tw::Vec2 from, tw::Vec2 to, float angle);
    // The free item highest in the left column that has a free partner, and a line to it.
    bool firstRightMove(HintMove& out) const override;

    int rowCount = 5;
    tw::Sprite* leftItems[kMaxRows] = {};
    tw::Sprite* rightItems[kMaxRows] = {};
    tw::Node* leftImages[kMaxRows] = {};
    tw::Node* rightImages[kMaxRows] = {};
    tw::Vec2 leftSlots[kMaxRows];
    tw::Vec2 rightSlots[kMaxRows];
    tw::Sprite* lines[kMaxRows] = {};
    tw::Sprite* fingerMarker = nullptr;
    tw::ParticleSystem* starParticles[2] = {};
    int selectedIndex = -1;
    int selectedSide = 0;  // 0 none, 1 left, 2 right
    // The finger that started the running drag: only its moves steer the line and only its
    // release or cancel ends the drag.
    int dragTouchId = -1;
    // The line the running drag draws: the start item's pair line, unless a join across pairs
    // (ABC's letter that begins two words) already keeps it; then the first line still free.
    int dragLine = -1;
    bool lineJoined[kMaxRows] = {};
    int matchedCount = 0;
    // Picture number of the next picture image; games showing catalogue pictures count it up.
    int firstPicture = 0;
    float lineDx = 0.0f;
    float lineDy = 0.0f;
    float lineAngle = 0.0f;

    static constexpr int kSideNone = 0;
    static constexpr int kSideLeft = 1;
    static constexpr int kSideRight = 2;

protected:
    void resetCounters() override;
    // Builds the whole board in its order; games fill in the hooks below.
    void buildContent() override;
    bool levelDoneCondition() const override { return matchedCount == rowCount; }

    // Called before the three random orders are drawn (Maths draws its pool of results here).
    virtual void beforeRandomOrders() {}
    virtual const char* leftItemFile() const = 0;
    virtual const char* rightItemFile() const = 0;
    virtual void createLeftImages() = 0;
    virtual void createRightImages() = 0;
    // Whether the start item of a drag and item `targetIndex` of the other column belong
    // together. side is where the drag started. Default: equal tags.
    virtual bool pairTest(int side, int startIndex, int targetIndex) const;
    // An extra effect of a right drop, after the stars restarted.
    virtual void onRightDrop(int /*side*/, int /*startIndex*/, int /*targetIndex*/) {}
    // What the voice says after a right drop (say): the picture's name, the letter and the
    // word, the sum. Default: the name of the joined picture (pictureOf, either end), if any.
    virtual std::vector<std::string> voiceForJoin(int side, int startIndex, int targetIndex) const;
    // The catalogue entry item `index` of column `side` shows as a picture, or -1 (a letter, a
    // word, a silhouette, a sum).
    virtual int pictureOf(int /*side*/, int /*index*/) const { return -1; }
    // What the voice says as a finger goes down on item `index` of column `side`: the written
    // word, the letter's name, the sum, the number. Default: the picture's name (pictureOf), and
    // nothing for an item that is not a picture (a silhouette would give the answer away).
    virtual std::vector<std::string> voiceForItem(int side, int index) const;

    // What the page's live region reads for an item: its written text, else its picture's
    // name; a silhouette is only "shape", as naming it would give the answer away.
    virtual std::string itemName(int side, int index) const;

    // Puts `image` at the centre of `item`'s content and adds it as a child.
    static void addOnItem(tw::Sprite* item, tw::Node* image);

private:
    void rightDrop(int side, int startIndex, int targetIndex);
    void hideLine();
    tw::Sprite* item(int side, int index) const;
    // Whether `touch` belongs to the running drag (or there is none to disturb).
    bool isDragFinger(const tw::Touch& touch) const;
    // The one item whose box as drawn holds `point` (its index and column); -1 when none does
    // or when boxes overlap there.
    int itemAt(tw::Vec2 point, int& side) const;
    LineBoardPolicy policy_;
};
