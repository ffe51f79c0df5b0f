// Answers the main menu's parental gate as a reading adult does: the asked numbers tapped in
// order on their keys, through the harness's touch entry points.
#pragma once

#include "game_harness.h"
#include "parental_gate.h"

inline void answerGate(GameHarness& h, const ParentalGate* gate) {
    for (int digit : gate->answer()) h.tapNode(gate->keyFor(digit));
}
