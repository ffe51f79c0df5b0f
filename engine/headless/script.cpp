/*
 * Turns one line of script text into a ScriptCommand without running it. The line is trimmed and
 * split, its first word selects the command, and small parsers check and convert the rest. No
 * state is kept between lines; a refusal is false with a reason, and the command is then not to be
 * used.
 */
#include "engine/headless/script.h"

#include <cmath>
#include <cstdlib>
#include <iterator>
#include <vector>

namespace tw {

namespace {

// A day of frames: far beyond any test, small enough that frame counts fit an int.
constexpr double kMaxSeconds = 86400.0;
// Touch points far outside any window are still delivered, but must stay ordinary numbers.
constexpr double kMaxCoordinate = 1.0e6;

// The one definition of a blank, shared by the splitter and the trimmer: if they disagreed, a
// line of only blanks the trimmer keeps would split into no words at all.
constexpr const char* kBlanks = " \t\r\n\v\f";

// Runs of blanks count as one separator, so "tap 10  20" gives three words. At the last word end
// is npos: substr takes the rest, and the next search returns npos and ends the loop.
std::vector<std::string> splitWords(const std::string& text) {
    std::vector<std::string> words;
    size_t at = text.find_first_not_of(kBlanks);
    while (at != std::string::npos) {
        const size_t end = text.find_first_of(kBlanks, at);
        words.push_back(text.substr(at, end == std::string::npos ? end : end - at));
        at = text.find_first_not_of(kBlanks, end);
    }
    return words;
}

bool parseNumber(const std::string& word, double& out) {
    if (word.empty()) return false;
    const char* begin = word.c_str();
    char* end = nullptr;
    const double v = std::strtod(begin, &end);
    // strtod stops at the first character it cannot use, so the end must match the whole word:
    // "12px" is refused. It also accepts "inf" and "nan" and turns 1e999 into infinity, which
    // isfinite rejects.
    if (end != begin + word.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

bool parsePoint(const std::string& xs, const std::string& ys, Vec2& out, std::string& reason) {
    double x = 0, y = 0;
    if (!parseNumber(xs, x) || !parseNumber(ys, y)) {
        reason = "X and Y must be numbers";
        return false;
    }
    // Checked as doubles, before narrowing to float. Negative coordinates are allowed.
    if (std::fabs(x) > kMaxCoordinate || std::fabs(y) > kMaxCoordinate) {
        reason = "X and Y are out of range";
        return false;
    }
    out = {static_cast<float>(x), static_cast<float>(y)};
    return true;
}

bool parseSeconds(const std::string& word, int& frames, std::string& reason) {
    double s = 0;
    if (!parseNumber(word, s)) {
        reason = "SECONDS must be a number";
        return false;
    }
    // The range is checked before conversion, since a huge value would not fit the integer types.
    // The upper limit gives 5184000 frames.
    if (s < 0.0 || s > kMaxSeconds) {
        reason = "SECONDS must be between 0 and 86400";
        return false;
    }
    frames = framesForSeconds(s);
    return true;
}

std::string trim(const std::string& s) {
    const auto first = s.find_first_not_of(kBlanks);
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(kBlanks);
    return s.substr(first, last - first + 1);
}

}  // namespace

// Rounds to the nearest frame: 0.01 s is 0.6 of a frame and becomes 1, while 0.008 s is 0.48 and
// becomes 0.
int framesForSeconds(double seconds) { return static_cast<int>(std::llround(seconds * 60.0)); }

bool parseScriptLine(const std::string& line, ScriptCommand& out, std::string& reason) {
    // Reset first because runScript reuses one command for many lines; a point or file name from
    // an earlier line would otherwise remain.
    out = ScriptCommand{};
    const std::string text = trim(line);
    // Only a # at the start makes a remark. In "wait 1 # pause" the extra words count as arguments
    // and the line is refused.
    if (text.empty() || text[0] == '#') return true;
    const std::vector<std::string> w = splitWords(text);
    const std::string& name = w[0];
    const size_t args = w.size() - 1;
    auto wantArgs = [&](size_t n, const char* usage) {
        if (args == n) return true;
        reason = std::string("expected ") + usage;
        return false;
    };

    if (name == "wait") {
        if (!wantArgs(1, "wait SECONDS")) return false;
        out.op = ScriptOp::Wait;
        return parseSeconds(w[1], out.frames, reason);
    }
    if (name == "tap" || name == "down" || name == "move" || name == "up" || name == "cancel") {
        const std::string usage = name + " X Y";
        if (!wantArgs(2, usage.c_str())) return false;
        out.op = name == "tap"    ? ScriptOp::Tap
                 : name == "down" ? ScriptOp::Down
                 : name == "move" ? ScriptOp::Move
                 : name == "up"   ? ScriptOp::Up
                                  : ScriptOp::Cancel;
        return parsePoint(w[1], w[2], out.point, reason);
    }
    if (name == "drag") {
        if (!wantArgs(5, "drag X1 Y1 X2 Y2 SECONDS")) return false;
        out.op = ScriptOp::Drag;
        // Stops at the first part that fails, so reason describes that part.
        return parsePoint(w[1], w[2], out.point, reason) &&
               parsePoint(w[3], w[4], out.endPoint, reason) &&
               parseSeconds(w[5], out.frames, reason);
    }
    if (name == "key" || name == "pad") {
        struct Named {
            const char* word;
            InputKey key;
        };
        static const Named kKeys[] = {
            {"tab", InputKey::Tab},       {"shift+tab", InputKey::ShiftTab},
            {"enter", InputKey::Enter},   {"space", InputKey::Space},
            {"left", InputKey::Left},     {"right", InputKey::Right},
            {"up", InputKey::Up},         {"down", InputKey::Down},
            {"escape", InputKey::Escape},
        };
        static const Named kPad[] = {
            {"a", InputKey::PadA},         {"b", InputKey::PadB},   {"left", InputKey::PadLeft},
            {"right", InputKey::PadRight}, {"up", InputKey::PadUp}, {"down", InputKey::PadDown},
        };
        // Both commands share words such as "left" but map them to different keys, so the command
        // name picks the table.
        const bool isKey = name == "key";
        // Back is missing from the key table because it becomes an operation of its own, which the
        // host delivers by another route.
        if (args == 1 && isKey && w[1] == "back") {
            out.op = ScriptOp::KeyBack;
            return true;
        }
        if (args == 1) {
            // The tables differ in length, so they are copied into vectors to give both branches
            // one type.
            for (const Named& n : isKey ? std::vector<Named>(std::begin(kKeys), std::end(kKeys))
                                        : std::vector<Named>(std::begin(kPad), std::end(kPad))) {
                if (w[1] != n.word) continue;
                out.op = ScriptOp::Key;
                out.key = n.key;
                return true;
            }
        }
        reason = isKey ? "expected key back|tab|shift+tab|enter|space|left|right|up|down|escape"
                       : "expected pad a|b|left|right|up|down";
        return false;
    }
    if (name == "background" || name == "foreground") {
        if (!wantArgs(0, name.c_str())) return false;
        out.op = name == "background" ? ScriptOp::Background : ScriptOp::Foreground;
        return true;
    }
    if (name == "shot" || name == "dump") {
        // The rest of the line is the file name, so names with spaces work.
        if (args == 0) {
            reason =
                name == "shot" ? "expected shot FILE.png" : "expected dump FILE.json or dump -";
            return false;
        }
        out.op = name == "shot" ? ScriptOp::Shot : ScriptOp::Dump;
        // Cut from the trimmed text, not rejoined from the words, so "shot my  game.png" keeps
        // both inner blanks.
        out.file = trim(text.substr(name.size()));
        // Only a dump can go to standard output; for a shot the dash is refused here, before it
        // could be taken as a file name.
        if (out.op == ScriptOp::Shot && out.file == "-") {
            reason = "a shot needs a file name";
            return false;
        }
        return true;
    }
    reason = "unknown command \"" + name + "\"";
    return false;
}

}  // namespace tw
