// The main menu's parental gate under test: a harness set up so that a pass would show, and an
// answer given as a reading adult does, the asked numbers tapped in order on their keys through
// the harness's touch entry points.
#pragma once

#include "menus/parental_gate.h"
#include "tests/support/game_harness.h"

// With both addresses set a pass would leave a trace: a "url" line or "service review".
inline HarnessOptions gateOptions() {
    HarnessOptions o;
    o.ensureAssets = kMenuAssets;
    o.hostOptions = {{"store-url", "https://store.example/dev"},
                     {"review-url", "https://review.example/app"}};
    o.platform = "desktop";
    return o;
}

inline void answerGate(GameHarness& h, const ParentalGate* gate) {
    for (int digit : gate->answer()) h.tapNode(gate->keyFor(digit));
}
