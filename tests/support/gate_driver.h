// Answers the main menu's parental gate as a reading adult does: the asked numbers tapped in
// order on their keys, through the harness's touch entry points.
#pragma once

#include "menus/parental_gate.h"
#include "tests/support/game_harness.h"

inline void answerGate(GameHarness& h, const ParentalGate* gate) {
    for (int digit : gate->answer()) h.tapNode(gate->keyFor(digit));
}
