// Match the Pair (game index 5, class MemoryView): a memory game of face-down cards, four to a
// row, every small picture on exactly two cards. The first card of a try stays open and
// wobbles; its partner keeps both open, they pop, dim and stars burst over them; any other card
// turns both back. 8 pairs until ten levels are finished ("MemoryLevel"), 10 from then on. The
// stored level is the picture number of the first pair and grows by 10 a level.
//
// Card state is the face's opacity: 255 down and free, 254 up and waiting, 253 found (200 once
// its pop has run). A card takes a tap only while its face is at 255.
#pragma once

#include "minigames/framework/minigame_frame.h"

class MemoryView : public FrameGame<MemoryView> {
public:
    static constexpr int kMaxPairs = 11;
    static constexpr int kMaxSlots = 21;
    // matchedCount once the level is finished, so that later isLvlDone calls do nothing.
    static constexpr int kFinished = 100;

    // Its constants; the scene factory, pictures and record follow from them (FrameGame).
    static const MinigameInfo& gameInfo();
    MemoryView();

    bool onTouchBegan(const tw::Touch& touch) override;

    // Pairs of a board after `memoryLevel` finished levels: 8, then 10 from the tenth on.
    static int pairsFor(int memoryLevel);

    tw::ParticleSystem* starParticles[2] = {};
    tw::Sprite* pictures1[kMaxPairs] = {};
    tw::Sprite* pictures2[kMaxPairs] = {};
    tw::Sprite* cardBacks1[kMaxPairs] = {};
    tw::Sprite* cardBacks2[kMaxPairs] = {};
    tw::Sprite* cardFaces1[kMaxPairs] = {};
    tw::Sprite* cardFaces2[kMaxPairs] = {};
    tw::Vec2 cardSlots[kMaxSlots];
    int openFirst = -1;
    int openSecond = -1;
    int flippedCount = 0;
    int firstPicture = 0;
    int secondPicture = 0;
    int pairCount = 8;
    int matchedCount = 0;
    // Pair order; randOrder1 (slot numbers of the cards) and randOrder2 (slot shuffle) are the
    // frame's.
    int randOrder[kMaxPairs] = {};

    // Fills entries first..last of randOrder with a permutation of first..last.
    void generateRand(int first, int last);

    // The catalogue entry of pair k's picture.
    int pictureOfPair(int k) const;
    // The sprites of card (k, half), half 1 or 2.
    tw::Sprite* back(int half, int k) const { return half == 1 ? cardBacks1[k] : cardBacks2[k]; }
    tw::Sprite* face(int half, int k) const { return half == 1 ? cardFaces1[k] : cardFaces2[k]; }

    // The first pair in dealing order whose two cards both lie face down.
    bool firstRightMove(HintMove& out) const override;

protected:
    void resetCounters() override;
    void buildContent() override;
    bool storedLevelFits(int level) const override;
    bool levelDoneCondition() const override {
        return matchedCount != kFinished && matchedCount == pairCount;
    }
    void onLevelDoneFound() override { matchedCount = kFinished; }
    void writeExtraProgress(tw::KeyValueStore& store) override;
    bool mayStartNextLevel() const override;

private:
    int& open(int half) { return half == 1 ? openFirst : openSecond; }
    void dealCards(int half, int firstOrderIndex);
    void tapCard(int k, int half);
    void turnUp(int k, int half);
    // Ends whatever turn the tapped card was in (a turn-back still running), so that what the
    // tap starts is what the child sees.
    void settleCard(int k, int half);
    void foundPair(int k, int half);
    void wrongPair(int k, int half, int waitingPair, int waitingHalf);
};
