// Every word is heard over what plays under it: levels of all seven games played with right
// answers, their event log mixed by tools/audio/voice_mix.py as a sink would mix it, and each
// spoken clip's level in the 1-3 kHz band compared with everything else's over the word.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_state.h"
#include "minigames/abc/abc.h"
#include "minigames/fill_the_blank/fill_the_blank.h"
#include "minigames/find_the_name/find_the_name.h"
#include "minigames/match_the_pair/match_the_pair.h"
#include "minigames/match_the_shape/match_the_shape.h"
#include "minigames/match_the_spelling/match_the_spelling.h"
#include "minigames/maths/maths.h"
#include "tests/minigames/framework/board_driver.h"
#include "tests/minigames/framework/play_level.h"

namespace {

// A child's pace: each answer after the word before it is said.
constexpr AnswerPace kChildsPace = {150, 1.5};

std::string run(const std::string& command, int& status) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        status = -1;
        return out;
    }
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    status = pclose(pipe);
    return out;
}

}  // namespace

TEST(VoiceMix, EveryWordStandsTenDecibelsAboveEverythingElse) {
    for (const GameScene& game : kGameScenes) {
        SCOPED_TRACE(game.name);
        HarnessOptions options = gameOptions(game.gameIndex, 0);
        for (const char* extra : {"Wrong_tap.mp3", "flip_card.mp3"})
            options.ensureAssets.push_back(extra);
        GameHarness h(options);
        enterGame(h, game.createScene);
        levelUp = 0;
        // Two levels: the fewest after which any game brings its level-complete layer.
        for (int level = 0; level < 2; ++level) {
            ASSERT_NE(h.screen<MinigameFrame>(), nullptr);
            // The child listens to what the level says first.
            h.runSeconds(1.5);
            finishLevel(h, kChildsPace);
            h.runSeconds(5.0);
        }
        const std::string dir = makeHarnessTempDir("voice_mix");
        const std::string logPath = dir + "/" + game.name + ".log";
        std::ofstream log(logPath);
        size_t clips = 0;
        for (const tw::LogRecord& r : h.recordsSince(0)) {
            log << tw::EventLog::formatLine(r) << "\n";
            if (r.kind == "effect" && r.detail.rfind("voice/", 0) == 0) ++clips;
        }
        log.close();
        ASSERT_GT(clips, 2u) << "the levels said nothing";
        int status = 0;
        const std::string report =
            run("/usr/bin/python3 " TW_SOURCE_DIR "/tools/audio/voice_mix.py '" + logPath +
                    "' --assets '" + h.assetsDir() + "' --min-db 10",
                status);
        std::istringstream lines(report);
        std::string line;
        size_t measured = 0;
        while (std::getline(lines, line)) {
            if (line.find(" margin ") != std::string::npos &&
                line.find("voice/") != std::string::npos)
                ++measured;
        }
        // Every clip is measured, none cut to nothing by the one after it.
        EXPECT_EQ(measured, clips) << report;
        EXPECT_EQ(status, 0) << report;
        std::printf("%s: %s", game.name,
                    report.substr(report.rfind('\n', report.size() - 2) + 1).c_str());
    }
}
