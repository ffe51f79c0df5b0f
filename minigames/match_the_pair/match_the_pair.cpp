#include "minigames/match_the_pair/match_the_pair.h"

#include <climits>

#include "app/button_feel.h"
#include "app/children.h"
#include "app/game_state.h"
#include "app/texts.h"
#include "minigames/framework/hand_hint.h"
#include "minigames/framework/picture_words.h"

namespace {

int storedMemoryLevel() { return tw::engine().store().getInt(playerKey(kKeyMemoryLevel)); }

const MinigameInfo kPairInfo = [] {
    MinigameInfo info;
    info.gameIndex = kGameMatchThePair;
    info.icon = "lel_6.png";
    info.className = "MemoryView";
    info.title = "title.match_the_pair";
    info.titleSize = 65;
    info.background = "bg_4.png";
    info.wrapValue = 320;
    info.levelStep = 10;
    info.handOverThreshold = 2;
    info.displayName = "name.match_the_pair";
    info.extraLevelKey = kKeyMemoryLevel;
    info.instructionClip = "voice/instr_match_the_pair.mp3";
    info.levelPictures = [](int level, std::vector<std::string>& out) {
        PictureWords::addSmallPictures(level, MemoryView::pairsFor(storedMemoryLevel()), out);
    };
    return info;
}();

constexpr int kSmallPairs = 8;
constexpr int kLargePairs = 10;
constexpr int kLevelsBeforeLargeBoard = 10;
constexpr int kColumns = 4;
constexpr float kFirstColumnX = 96.0f;
constexpr float kColumnStep = 192.0f;
constexpr float kSmallBoardRows[] = {900, 680, 460, 240};
constexpr float kLargeBoardRows[] = {930, 730, 530, 330, 130};
constexpr int kFaceZ = 1;
constexpr int kBackZ = 20;
constexpr int kFoundZ = 30;
constexpr int kStarsZ = 250;
constexpr float kWobbleDegrees = 3.0f;

}  // namespace

const MinigameInfo& MemoryView::gameInfo() { return kPairInfo; }

MemoryView::MemoryView() : FrameGame() {}

int MemoryView::pairsFor(int memoryLevel) {
    return memoryLevel < kLevelsBeforeLargeBoard ? kSmallPairs : kLargePairs;
}

void MemoryView::resetCounters() {
    matchedCount = 0;
    flippedCount = 0;
    openFirst = -1;
    openSecond = -1;
}

bool MemoryView::storedLevelFits(int level) const {
    // Play only reaches multiples of 10 below 320; any other value must still leave a picture
    // for every pair of the board.
    const int pairs = pairsFor(storedMemoryLevel());
    return level >= 0 && level < info().wrapValue && level + pairs <= PictureWords::count;
}

void MemoryView::generateRand(int first, int last) {
    fillRandomOrder(randOrder, kMaxPairs, first, last);
}

void MemoryView::buildContent() {
    pairCount = pairsFor(storedMemoryLevel());
    firstPicture = storedLevel;
    const int n = pairCount;

    generateRand(0, n - 1);
    generateRand1(0, n - 1);
    generateRand2(0, 2 * n - 1);

    const float* rowY = n == kSmallPairs ? kSmallBoardRows : kLargeBoardRows;
    for (int s = 0; s < 2 * n; ++s) {
        const int column = s % kColumns;
        const int row = s / kColumns;
        // The column step is in points already; only the first column follows sx.
        cardSlots[randOrder2[s]] = {sx() * kFirstColumnX + kColumnStep * static_cast<float>(column),
                                    sy() * rowY[row]};
    }

    secondPicture = firstPicture;
    dealCards(1, 0);
    // The second cards' slots: the scan also passes entries 0..n-1, which hold smaller numbers.
    generateRand1(n, 2 * n - 1);
    dealCards(2, n);

    for (auto& stars : starParticles) {
        stars = addStoppedParticles("white_star.plist", designPoint(10000, 10000), kStarsZ);
    }

    // A face-down card says nothing as the focus lands on it: its picture is the answer.
    for (int half : {1, 2}) {
        for (int i = 0; i < n; ++i) {
            tw::Sprite* card = face(half, randOrder[i]);
            addFocusItem(card, {text("focus.card"), nullptr,
                                [card] { return card->opacity() == kOpacityFree; }});
        }
    }
}

void MemoryView::dealCards(int half, int firstOrderIndex) {
    tw::Sprite** faces = half == 1 ? cardFaces1 : cardFaces2;
    tw::Sprite** backs = half == 1 ? cardBacks1 : cardBacks2;
    tw::Sprite** pictures = half == 1 ? pictures1 : pictures2;
    int& picture = half == 1 ? firstPicture : secondPicture;
    for (int i = 0; i < pairCount; ++i) {
        const int k = randOrder[i];
        auto face = tw::Sprite::create("card_open_new.png");
        face->setPosition(cardSlots[randOrder1[firstOrderIndex + i]]);
        face->setScale(sx(), sy());
        addChild(face, kFaceZ, k);
        faces[k] = face;
    }
    for (int i = 0; i < pairCount; ++i) {
        const int k = randOrder[i];
        auto cardBack = tw::Sprite::create("card_close_new.png");
        cardBack->setPosition(cardSlots[randOrder1[firstOrderIndex + i]]);
        cardBack->setScale(sx(), sy());
        addChild(cardBack, kBackZ);
        cardBack->setAnchorPoint({0.5f, 0.5f});
        backs[k] = cardBack;
    }
    for (int i = 0; i < pairCount; ++i) {
        const int k = randOrder[i];
        auto image = tw::Sprite::create(PictureWords::smallPicture(picture));
        ++picture;
        const tw::Size faceSize = faces[k]->contentSize();
        image->setPosition(faceSize.width / 2, faceSize.height / 2);
        faces[k]->addChild(image);
        pictures[k] = image;
    }
}

bool MemoryView::onTouchBegan(const tw::Touch&) {
    for (int i = 0; i < pairCount; ++i) {
        const int k = randOrder[i];
        if (cardBacks1[k]->boundingBox().containsPoint(location) &&
            cardFaces1[k]->opacity() == kOpacityFree) {
            tapCard(k, 1);
            return true;
        }
        if (cardBacks2[k]->boundingBox().containsPoint(location) &&
            cardFaces2[k]->opacity() == kOpacityFree) {
            tapCard(k, 2);
            return true;
        }
    }
    return frameTouchBegan();
}

void MemoryView::settleCard(int k, int half) {
    back(half, k)->stopAllActions();
    face(half, k)->stopAllActions();
}

void MemoryView::tapCard(int k, int half) {
    const int otherHalf = half == 1 ? 2 : 1;
    // A card tapped again while it still turns back would be covered by its back when that
    // turn ends, face up in the game and face down on screen.
    settleCard(k, half);
    if (flippedCount == 0) {
        turnUp(k, half);
    } else if (open(otherHalf) == k) {
        foundPair(k, half);
    } else {
        // The waiting card is another pair's, of either half.
        const int waitingHalf = openFirst >= 0 ? 1 : 2;
        wrongPair(k, half, open(waitingHalf), waitingHalf);
    }
}

void MemoryView::turnUp(int k, int half) {
    playEffect("flip_card.mp3");
    say({wordClip(pictureOfPair(k))});
    flippedCount = 1;
    face(half, k)->setOpacity(kOpacityBusy);
    // The back folds away sideways and uncovers the face, which then wobbles while it waits.
    back(half, k)->runAction(tw::sequence(tw::scaleTo(0.1f, 0, sy()), tw::delayTime(0.4f)));
    face(half, k)->runAction(tw::sequence(
        tw::scaleTo(0.15f, sx(), sy()), tw::delayTime(0.4f),
        tw::repeat(
            tw::sequence(tw::rotateTo(0.6f, kWobbleDegrees), tw::rotateTo(1.2f, -kWobbleDegrees)),
            tw::kRepeatForever)));
    open(half) = k;
}

void MemoryView::foundPair(int k, int half) {
    const int otherHalf = half == 1 ? 2 : 1;
    playEffect("flip_card.mp3");
    ++matchedCount;
    cardFaces1[k]->stopAllActions();
    cardFaces2[k]->stopAllActions();
    for (tw::Sprite* f : {cardFaces1[k], cardFaces2[k]}) {
        f->setLocalZOrder(kFoundZ);
        f->setRotation(0);
        f->setOpacity(kOpacityFound);
    }
    back(half, k)->runAction(tw::sequence(tw::scaleTo(0.1f, 0, sy()), tw::delayTime(0.2f)));
    face(half, k)->runAction(tw::sequence(tw::scaleTo(0.15f, sx(), sy()), tw::delayTime(0.2f)));
    starParticles[0]->setPosition(face(half, k)->position());
    starParticles[0]->restart();
    starParticles[1]->setPosition(face(otherHalf, k)->position());
    starParticles[1]->restart();

    auto pop = [this] {
        return tw::sequence(tw::delayTime(0.5f), tw::scaleTo(0.1f, sx() * 1.1f, sy() * 1.1f),
                            tw::scaleTo(0.1f, sx(), sy()), tw::fadeTo(0, kOpacityJoined));
    };
    cardFaces1[k]->runAction(pop());
    // The level check always hangs on the second card, whichever card was tapped.
    cardFaces2[k]->runAction(
        tw::sequence(pop(), tw::delayTime(2.0f), tw::callFunc([this] { isLvlDone(); })));
    playEffect("particle 2.mp3");
    openFirst = -1;
    openSecond = -1;
    flippedCount = 0;
    cheer();
    say({wordClip(pictureOfPair(k))}, Saying::Answer);
}

int MemoryView::pictureOfPair(int k) const {
    // The cards were dealt in the order of randOrder, from the level's first picture on.
    for (int i = 0; i < pairCount; ++i) {
        if (randOrder[i] == k) return storedLevel + i;
    }
    return -1;
}

void MemoryView::wrongPair(int k, int half, int waitingPair, int waitingHalf) {
    playEffect("Wrong_tap.mp3");
    // The tapped card turns face up for a moment: its picture's name.
    say({wordClip(pictureOfPair(k))});
    tw::Sprite* faces[] = {face(half, k), face(waitingHalf, waitingPair)};
    tw::Sprite* backs[] = {back(half, k), back(waitingHalf, waitingPair)};
    for (tw::Sprite* f : faces) f->setOpacity(kOpacityFree);
    // The tapped card shows for a moment; both lie face down again 0.65 s after the tap, their
    // faces folded to nothing under the backs. The waiting card's wobble goes on unseen.
    for (tw::Sprite* b : backs) {
        b->runAction(tw::sequence(tw::scaleTo(0.2f, 0, sy()), tw::delayTime(0.3f),
                                  tw::scaleTo(0.15f, sx(), sy())));
    }
    for (tw::Sprite* f : faces) {
        f->runAction(tw::sequence(tw::scaleTo(0.2f, sx(), sy()), tw::delayTime(0.3f),
                                  tw::scaleTo(0.2f, 0, sy())));
    }
    open(waitingHalf) = -1;
    if (waitingHalf != half) open(half) = -1;
    flippedCount = 0;
}

bool MemoryView::firstRightMove(HintMove& out) const {
    if (matchedCount == kFinished) return false;
    for (int i = 0; i < pairCount; ++i) {
        const int k = randOrder[i];
        if (cardFaces1[k]->opacity() != kOpacityFree || cardFaces2[k]->opacity() != kOpacityFree)
            continue;
        out.kind = HintMove::Kind::Cards;
        out.from = cardFaces1[k]->position();
        out.to = cardFaces2[k]->position();
        out.cardFile = "card_open_new.png";
        // Pair randOrder[i] shows the level's picture i (the cards were dealt in that order).
        out.picture = PictureWords::smallPicture(storedLevel + i);
        return true;
    }
    return false;
}

void MemoryView::writeExtraProgress(tw::KeyValueStore& store) {
    // The game has only the phone layout, which counts finished levels for the board size.
    const std::string key = playerKey(kKeyMemoryLevel);
    const int finished = store.getInt(key);
    store.setInt(key, finished == INT_MAX ? finished : finished + 1);
}

bool MemoryView::mayStartNextLevel() const { return !isPushScene; }
