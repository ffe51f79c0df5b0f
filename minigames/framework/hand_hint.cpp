#include "minigames/framework/hand_hint.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "app/children.h"
#include "app/game_state.h"
#include "app/layout.h"
#include "minigames/framework/minigame_frame.h"

namespace {

constexpr const char* kHandFile = "hint_hand.png";
// The fingertip in the picture (120 x 150, tip at 42, 8), as an anchor point.
const tw::Vec2 kFingertip{42.0f / 120.0f, 1.0f - 8.0f / 150.0f};
// The ghost line is half as strong as a drawn one.
constexpr uint8_t kGhostOpacity = 128;
// The same turn as LineBoard::rotateNodeToPoint: atan2 radians to clockwise degrees.
constexpr float kRadiansToClockwiseDegrees = -57.29578f;
// Where a pointing hand starts, below its target, before it moves up onto it.
constexpr float kPointRise = 70.0f;

constexpr float kFadeIn = 0.3f;
constexpr float kFadeOut = 0.4f;
constexpr float kPress = 0.15f;
constexpr float kPressScale = 0.85f;
constexpr float kDragSeconds = 1.2f;
constexpr float kCardTurn = 0.15f;
constexpr float kCardMove = 0.6f;
constexpr float kCardsHold = 1.0f;

// Games whose first showing a child put off by playing before the hand came: they found the way
// alone, so the hand keeps out of that game for the rest of the visit (its flag stays unset, so
// a later visit still shows it once). Held by the child's flag key: another child playing the
// game still sees the hand. A new engine is a new visit.
struct PutOff {
    const tw::Engine* engine = nullptr;
    std::set<std::string> games;
};

std::set<std::string>& putOffGames() {
    static PutOff putOff;
    if (putOff.engine != &tw::engine()) putOff = PutOff{&tw::engine(), {}};
    return putOff.games;
}

}  // namespace

HandHint::HandHint(MinigameFrame& frame) : frame_(frame) {}

HandHint* HandHint::attach(MinigameFrame& frame) {
    auto hint = tw::makeRef<HandHint>(frame);
    HandHint* raw = hint.get();
    frame.addChild(hint, kZOrder);
    raw->quietSince_ = tw::engine().director().timeTicks();
    // Its own listener: it sees every touch beside the game's and never keeps one from it.
    tw::TouchListener listener;
    listener.onTouchBegan = [raw](const tw::Touch& t) {
        if (std::find(raw->fingersDown_.begin(), raw->fingersDown_.end(), t.id) ==
            raw->fingersDown_.end())
            raw->fingersDown_.push_back(t.id);
        raw->hide();
        raw->noteTouch();
        if (!raw->ready_) raw->touchedEarly_ = true;
        return true;
    };
    listener.onTouchMoved = [raw](const tw::Touch&) { raw->noteTouch(); };
    auto lift = [raw](const tw::Touch& t) {
        auto& down = raw->fingersDown_;
        down.erase(std::remove(down.begin(), down.end(), t.id), down.end());
        raw->noteTouch();
    };
    listener.onTouchEnded = lift;
    listener.onTouchCancelled = lift;
    tw::engine().director().eventDispatcher().addTouchListener(raw, std::move(listener));
    return raw;
}

std::string HandHint::shownKey(int gameIndex) {
    char key[32];
    std::snprintf(key, sizeof key, "HandShown_%d", gameIndex);
    return key;
}

void HandHint::inputOn() {
    if (inputOnAt_ < 0) inputOnAt_ = tw::engine().director().timeTicks();
}

void HandHint::noteTouch() { quietSince_ = tw::engine().director().timeTicks(); }

bool HandHint::mayShow() const {
    tw::Director& director = tw::engine().director();
    // Not under the level-complete layer (or while it is due), not during a fade, not while a
    // finger is on the board, and only once the game takes touches.
    return inputOnAt_ >= 0 && !isPushScene && !director.isInTransition() &&
           !director.isLeaving(this) && director.eventDispatcher().isEnabled() &&
           fingersDown_.empty();
}

tw::Ticks HandHint::contentTicksUntilChange() const {
    if (showing_ || !ready_) return 0;
    const tw::Ticks left =
        quietSince_ + tw::secondsToTicks(kIdleSeconds) - tw::engine().director().timeTicks();
    return left > 0 ? left : 0;
}

void HandHint::stepContent(float) {
    tw::Engine& eng = tw::engine();
    const tw::Ticks now = eng.director().timeTicks();
    if (showing_ && (isPushScene || eng.director().isLeaving(this))) hide();
    if (showing_ && move_.kind == HintMove::Kind::Line && ghost_ != nullptr) {
        // The ghost line follows the hand, from the start item to the fingertip.
        const tw::Vec2 from = ghost_->position();
        const tw::Vec2 tip = hand_->position();
        const float dx = tip.x - from.x;
        const float dy = tip.y - from.y;
        ghost_->setRotation(std::atan2(dy, dx) * kRadiansToClockwiseDegrees - 90.0f);
        ghost_->setScale(layoutSx(), std::sqrt(dx * dx + dy * dy));
        ghost_->setOpacity(static_cast<uint8_t>(hand_->opacity() / 2));
    }
    if (!ready_) {
        // The board is ready on the first frame that begins with touches on and no fade: a
        // child who is already playing by then needs no hand.
        if (inputOnAt_ < 0 || inputOnAt_ >= now || !mayShow()) return;
        ready_ = true;
        quietSince_ = now;
        tw::KeyValueStore& store = eng.store();
        const int game = frame_.info().gameIndex;
        const std::string key = playerKey(shownKey(game));
        if (touchedEarly_) putOffGames().insert(key);
        if (putOffGames().count(key) == 0 && !store.getBool(key) && show()) {
            store.setBool(key, true);
            store.save();
        }
        return;
    }
    if (now - quietSince_ < tw::secondsToTicks(kIdleSeconds)) return;
    // Ten quiet seconds: show an open move again, or wait another ten if none may show now.
    quietSince_ = now;
    if (showing_ || !mayShow()) return;
    if (show()) frame_.sayInstruction();
}

bool HandHint::show() {
    HintMove next;
    if (!frame_.firstRightMove(next)) return false;
    hide();
    move_ = next;
    showing_ = true;
    ++timesShown_;
    auto hand = tw::Sprite::create(kHandFile);
    hand->setAnchorPoint(kFingertip);
    hand->setScale(layoutSx(), layoutSy());
    hand->setOpacity(0);
    addChild(hand, 2);
    hand_ = hand.get();
    switch (move_.kind) {
        case HintMove::Kind::Line:
            showLine();
            break;
        case HintMove::Kind::Point:
            showPoint();
            break;
        case HintMove::Kind::Cards:
            showCards();
            break;
    }
    return true;
}

void HandHint::showLine() {
    auto ghost = tw::Sprite::create(move_.lineFile);
    ghost->setAnchorPoint({0.5f, 1.0f});
    ghost->setPosition(move_.from);
    ghost->setScale(0);
    ghost->setOpacity(kGhostOpacity);
    addChild(ghost, 0);
    ghost_ = ghost.get();
    hand_->setPosition(move_.from);
    hand_->runAction(tw::sequence(tw::fadeIn(kFadeIn), tw::delayTime(0.2f),
                                  tw::moveTo(kDragSeconds, move_.to), tw::delayTime(0.4f),
                                  tw::fadeTo(kFadeOut, 0), tw::callFunc([this] { hide(); })));
}

void HandHint::showPoint() {
    const float sx = layoutSx();
    const float sy = layoutSy();
    hand_->setPosition(move_.from.x, move_.from.y - sy * kPointRise);
    auto press = [sx, sy] {
        return tw::sequence(tw::scaleTo(kPress, sx * kPressScale, sy * kPressScale),
                            tw::scaleTo(kPress, sx, sy));
    };
    hand_->runAction(tw::sequence(tw::fadeIn(kFadeIn), tw::moveTo(kFadeIn, move_.from), press(),
                                  press(), tw::delayTime(0.3f), tw::fadeTo(kFadeOut, 0),
                                  tw::callFunc([this] { hide(); })));
}

tw::Sprite* HandHint::addCard(tw::Vec2 at) {
    auto card = tw::Sprite::create(move_.cardFile);
    card->setPosition(at);
    card->setScale(0, layoutSy());
    addChild(card, 1);
    auto picture = tw::Sprite::create(move_.picture);
    const tw::Size size = card->contentSize();
    picture->setPosition(size.width / 2, size.height / 2);
    card->addChild(picture);
    return card.get();
}

void HandHint::showCards() {
    const float sx = layoutSx();
    const float sy = layoutSy();
    cards_[0] = addCard(move_.from);
    cards_[1] = addCard(move_.to);
    hand_->setPosition(move_.from);
    // The hand taps the first card, moves to its pair and taps that one; each card turns up as
    // the finger presses it, and both turn back together.
    auto press = [sx, sy] {
        return tw::sequence(tw::scaleTo(kPress, sx * kPressScale, sy * kPressScale),
                            tw::scaleTo(kPress, sx, sy));
    };
    hand_->runAction(tw::sequence(tw::fadeIn(kFadeIn), press(), tw::moveTo(kCardMove, move_.to),
                                  press(), tw::delayTime(kCardsHold), tw::fadeTo(kFadeOut, 0),
                                  tw::callFunc([this] { hide(); })));
    const float firstUp = kFadeIn + kPress;
    const float secondUp = firstUp + kPress + kCardMove + kPress;
    const float allBack = secondUp + kPress + kCardsHold;
    cards_[0]->runAction(tw::sequence(tw::delayTime(firstUp), tw::scaleTo(kCardTurn, sx, sy),
                                      tw::delayTime(allBack - firstUp - kCardTurn),
                                      tw::scaleTo(kCardTurn, 0, sy)));
    cards_[1]->runAction(tw::sequence(tw::delayTime(secondUp), tw::scaleTo(kCardTurn, sx, sy),
                                      tw::delayTime(allBack - secondUp - kCardTurn),
                                      tw::scaleTo(kCardTurn, 0, sy)));
}

void HandHint::hide() {
    showing_ = false;
    for (tw::Sprite** sprite : {&hand_, &ghost_, &cards_[0], &cards_[1]}) {
        if (*sprite == nullptr) continue;
        (*sprite)->stopAllActions();
        (*sprite)->removeFromParent();
        *sprite = nullptr;
    }
}
