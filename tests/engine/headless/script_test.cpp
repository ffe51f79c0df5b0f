/*
 * Feeds parseScriptLine tables of good and bad lines and checks the command it fills in or the
 * reason it gives. The first table compares operation, points, frames and file, while the key
 * table compares only operation and key. Seconds become frames at 60 per second, both inside timed
 * commands and in the direct check of framesForSeconds.
 */
#include "engine/headless/script.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

// One accepted line and the command it must yield. Fields the line has no value for are expected
// at their defaults, so a parser that writes to an unrelated field fails the row.
struct GoodLine {
    const char* text;
    ScriptOp op;
    Vec2 point;
    Vec2 endPoint;
    int frames;
    const char* file;
};

TEST(ScriptParse, ReadsEveryCommand) {
    // Blank lines and comments succeed as Nothing. Vertical tab, form feed and carriage return
    // count as whitespace around words, yet a space inside a file name survives, as in out/frame
    // 1.png. A drag of 0.25 seconds gives 0.25 * 60 = 15 frames.
    const GoodLine cases[] = {
        {"", ScriptOp::Nothing, {}, {}, 0, ""},
        {"   \t", ScriptOp::Nothing, {}, {}, 0, ""},
        {"\v", ScriptOp::Nothing, {}, {}, 0, ""},
        {"\f", ScriptOp::Nothing, {}, {}, 0, ""},
        {" \v\f\t\r", ScriptOp::Nothing, {}, {}, 0, ""},
        {"\vtap\f1\v2\f", ScriptOp::Tap, {1, 2}, {}, 0, ""},
        {"shot a.png\v\f", ScriptOp::Shot, {}, {}, 0, "a.png"},
        {"# tap 1 2", ScriptOp::Nothing, {}, {}, 0, ""},
        {"  # indented comment", ScriptOp::Nothing, {}, {}, 0, ""},
        {"wait 0.5", ScriptOp::Wait, {}, {}, 30, ""},
        {"wait 2", ScriptOp::Wait, {}, {}, 120, ""},
        {"wait 0", ScriptOp::Wait, {}, {}, 0, ""},
        {"wait 1e-3", ScriptOp::Wait, {}, {}, 0, ""},
        {"tap 384 774", ScriptOp::Tap, {384, 774}, {}, 0, ""},
        {"  tap   10.5\t-3  \r", ScriptOp::Tap, {10.5f, -3}, {}, 0, ""},
        {"down 1 2", ScriptOp::Down, {1, 2}, {}, 0, ""},
        {"move 3 4", ScriptOp::Move, {3, 4}, {}, 0, ""},
        {"up 5 6", ScriptOp::Up, {5, 6}, {}, 0, ""},
        {"cancel 7 8", ScriptOp::Cancel, {7, 8}, {}, 0, ""},
        {"drag 10 20 110 220 0.25", ScriptOp::Drag, {10, 20}, {110, 220}, 15, ""},
        {"key back", ScriptOp::KeyBack, {}, {}, 0, ""},
        {"background", ScriptOp::Background, {}, {}, 0, ""},
        {"foreground", ScriptOp::Foreground, {}, {}, 0, ""},
        {"shot out/frame 1.png", ScriptOp::Shot, {}, {}, 0, "out/frame 1.png"},
        {"dump -", ScriptOp::Dump, {}, {}, 0, "-"},
        {"dump scene.json  ", ScriptOp::Dump, {}, {}, 0, "scene.json"},
    };
    for (const GoodLine& c : cases) {
        SCOPED_TRACE(c.text);
        // A new command for each row keeps values from the previous line from satisfying this one.
        ScriptCommand cmd;
        std::string reason;
        ASSERT_TRUE(parseScriptLine(c.text, cmd, reason)) << reason;
        EXPECT_EQ(cmd.op, c.op);
        EXPECT_EQ(cmd.point, c.point);
        EXPECT_EQ(cmd.endPoint, c.endPoint);
        EXPECT_EQ(cmd.frames, c.frames);
        EXPECT_EQ(cmd.file, c.file);
    }
}

TEST(ScriptParse, RejectsMalformedLinesWithAReason) {
    // Words are matched by case, surplus arguments are refused, and a number must use up its whole
    // word, so 2px fails. A dash is no file for shot, although dump accepts it.
    const char* cases[] = {
        "wait",
        "wait -1",
        "wait soon",
        "wait 1 2",
        "wait nan",
        "wait inf",
        "wait 90000",
        "tap 1",
        "tap 1 2 3",
        "tap x 2",
        "tap 1 2px",
        "tap 1e9 2",
        "down",
        "move 1",
        "up a b",
        "cancel",
        "cancel 1 2 3",
        "drag 1 2 3 4",
        "drag 1 2 3 4 -1",
        "drag 1 2 3 4 5 6",
        "key",
        "key home",
        "key back now",
        "background 1",
        "foreground now",
        "key shift",
        "key tab tab",
        "pad",
        "pad x",
        "pad enter",
        "pad a b",
        "key a",
        "KEY tab",
        "shot",
        "shot -",
        "dump",
        "jump 1 2",
        "TAP 1 2",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        ScriptCommand cmd;
        std::string reason;
        EXPECT_FALSE(parseScriptLine(text, cmd, reason));
        EXPECT_FALSE(reason.empty());
    }
}

TEST(ScriptParse, KeyAndPadLinesNameTheirKey) {
    // Key and pad have separate name sets: left is in both but gives different keys, and pad enter
    // or key a is refused. The line key back has its own operation, KeyBack, so it isn't listed
    // here.
    const std::pair<const char*, InputKey> cases[] = {
        {"key tab", InputKey::Tab},
        {"key shift+tab", InputKey::ShiftTab},
        {"key enter", InputKey::Enter},
        {"key space", InputKey::Space},
        {"key left", InputKey::Left},
        {"key right", InputKey::Right},
        {"key up", InputKey::Up},
        {"key down", InputKey::Down},
        {"key escape", InputKey::Escape},
        {"pad a", InputKey::PadA},
        {"pad b", InputKey::PadB},
        {"pad left", InputKey::PadLeft},
        {"pad right", InputKey::PadRight},
        {"pad up", InputKey::PadUp},
        {"  pad down\r", InputKey::PadDown},
    };
    for (const auto& [text, key] : cases) {
        SCOPED_TRACE(text);
        ScriptCommand cmd;
        std::string reason;
        ASSERT_TRUE(parseScriptLine(text, cmd, reason)) << reason;
        EXPECT_EQ(cmd.op, ScriptOp::Key);
        EXPECT_EQ(cmd.key, key);
    }
}

TEST(ScriptParse, SecondsBecomeTheNearestWholeFrame) {
    // The switch lies at half a frame: 0.008 * 60 = 0.48 gives 0, while 0.0084 * 60 = 0.504 gives
    // 1.
    const std::pair<double, int> cases[] = {
        {0.0, 0},  {1.0 / 60, 1}, {0.008, 0}, {0.0084, 1}, {0.5, 30},
        {1.0, 60}, {2.0, 120},    {0.3, 18},  {10.0, 600},
    };
    for (const auto& [seconds, frames] : cases) {
        EXPECT_EQ(framesForSeconds(seconds), frames) << seconds;
    }
}

}  // namespace
}  // namespace tw
