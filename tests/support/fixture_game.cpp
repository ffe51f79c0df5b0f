/*
 * Builds a level around a single sprite and lets one flag, `tapped_`, tie its parts together: the
 * first touch on the star sets it, which also silences the hint and satisfies the done condition.
 */
#include "tests/support/fixture_game.h"

#include "app/game_state.h"
#include "minigames/framework/hand_hint.h"

namespace {

const MinigameInfo kFixtureInfo = [] {
    MinigameInfo info;
    info.gameIndex = kFixtureGameIndex;
    info.icon = "lel_1.png";
    info.className = "FixtureGame";
    info.title = "Tap the Star";
    info.displayName = "Tap the Star";
    info.wrapValue = 3;
    info.handOverThreshold = 2;
    info.instructionClip = "voice/instr_abc.mp3";
    return info;
}();

}  // namespace

const MinigameInfo& FixtureGame::gameInfo() { return kFixtureInfo; }

void FixtureGame::buildContent() {
    auto sprite = tw::Sprite::create("n_round_up.png");
    sprite->setPosition(designPoint(384, 500));
    sprite->setScale(4 * sx(), 4 * sy());
    addChild(sprite, 2);
    star = sprite.get();
}

bool FixtureGame::onTouchBegan(const tw::Touch&) {
    // The frame sees each touch first; one it takes never reaches the star.
    if (frameTouchBegan()) return true;
    if (!tapped_ && touchesNode(star)) {
        // Set before isLvlDone(), since levelDoneCondition() answers with this flag. It also makes
        // later touches on the star do nothing, so one level cheers once.
        tapped_ = true;
        cheer();
        isLvlDone();
    }
    return true;
}

bool FixtureGame::firstRightMove(HintMove& out) const {
    if (tapped_ || star == nullptr) return false;
    out.kind = HintMove::Kind::Point;
    out.from = star->position();
    return true;
}

void addFixtureGame() { addGameToList(FixtureGame::gameRecord()); }

void addFixtureGames(int count) {
    for (int i = 0; i < count; ++i) addFixtureGame();
}
