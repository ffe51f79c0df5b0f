/*
 * Plays a game by simulated touches: opens it from the picker, then answers its level in the way
 * the running layer's type calls for. No time is run here after the last answer, so the caller
 * must wait for the level's end.
 */
#include "tests/minigames/framework/play_level.h"

#include <gtest/gtest.h>

#include "app/game_state.h"
#include "menus/level_scene.h"
#include "tests/minigames/framework/board_driver.h"

void openFromPicker(GameHarness& h, int game) {
    whichLevel = game;
    h.show(LevelScene::createScene());
    auto* picker = h.screen<LevelScene>();
    // A failure here leaves only this function; the caller still carries on.
    ASSERT_NE(picker, nullptr);
    h.tapNode(picker->gameIcons[game]);
    h.runSeconds(1.0);
}

void finishLevel(GameHarness& h, AnswerPace pace) {
    tw::Layer* layer = h.runningLayer();
    if (dynamic_cast<LineBoard*>(layer)) {
        BoardDriver(h).playLevel(pace.framesBetweenAnswers);
    } else if (auto* fill = dynamic_cast<FillTheBlank*>(layer)) {
        h.tapNode(fill->answerButtons[0]);
        h.runFrames(pace.framesBetweenAnswers);
        h.tapNode(fill->answerButtons[1]);
    } else if (auto* find = dynamic_cast<FindTheName*>(layer)) {
        h.tapNode(find->answerButtons[0]);
    } else if (auto* pairs = dynamic_cast<MemoryView*>(layer)) {
        for (int i = 0; i < pairs->pairCount; ++i) {
            // With three pairs the waits are none, secondsBetweenPairs, then 3.0 s whatever the
            // pace.
            if (i > 0) h.runSeconds(i + 1 == pairs->pairCount ? 3.0 : pace.secondsBetweenPairs);
            // The board may have gone (a level that ended early): nothing is left to tap.
            if (h.screen<MemoryView>() != pairs) {
                ADD_FAILURE() << "the level ended after " << i << " pairs";
                return;
            }
            // The same k on both sides makes the two taps a pair.
            const int k = pairs->randOrder[i];
            h.tapNode(pairs->back(1, k));
            h.tapNode(pairs->back(2, k));
        }
    } else {
        ADD_FAILURE() << "no game is running";
    }
}
