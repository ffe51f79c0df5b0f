// Script lines as a test author or standard input may send them, one per input line. A line
// either is refused with a reason or gives a command whose numbers the host can use as they are.
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>

#include "engine/headless/script.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

constexpr int kMaxFrames = 86400 * 60;    // a day of frames
constexpr float kMaxCoordinate = 1.0e6f;  // far outside any window, still an ordinary number

bool usablePoint(tw::Vec2 p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::fabs(p.x) <= kMaxCoordinate &&
           std::fabs(p.y) <= kMaxCoordinate;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::string line;
    while (std::getline(in, line)) {
        tw::ScriptCommand command;
        std::string reason;
        if (!tw::parseScriptLine(line, command, reason)) {
            tw::fuzz::require(!reason.empty(), "a refused line says why");
            continue;
        }
        tw::fuzz::require(command.frames >= 0 && command.frames <= kMaxFrames,
                          "a wait or drag lasts between no frame and a day");
        tw::fuzz::require(usablePoint(command.point) && usablePoint(command.endPoint),
                          "touch points are ordinary numbers");
        if (command.op == tw::ScriptOp::Key) {
            tw::fuzz::require(
                command.key >= tw::InputKey::Tab && command.key <= tw::InputKey::PadDown,
                "a key line names a key the focus ring knows");
        }
        if (command.op == tw::ScriptOp::Shot || command.op == tw::ScriptOp::Dump) {
            tw::fuzz::require(!command.file.empty(), "a shot or dump names where it goes");
        }
    }
    return 0;
}
