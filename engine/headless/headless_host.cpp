/*
 * Runs the app with no window: the command line becomes HeadlessOptions, HeadlessHost builds an
 * engine around file storage and recording sinks, and script commands then drive the director. The
 * order is fixed in runHeadless: parse, check the paths, construct the host, check its store
 * folder, launch, then run the script. During a script the host advances time only through
 * stepFrames, so shots and dumps show the state reached so far. Failures come back as false with a
 * message, which runScript and runHeadless turn into exit codes.
 */
#include "engine/headless/headless_host.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "engine/core/asset_folder.h"
#include "engine/core/host.h"
#include "engine/core/render.h"
#include "engine/core/scene.h"
#include "engine/core/scene_dump.h"
#include "engine/core/store.h"
#include "engine/headless/png_writer.h"
#include "engine/headless/software_rasterizer.h"

namespace tw {

namespace {

// Large enough for any tablet, small enough that a typo cannot ask for gigabytes of pixels.
constexpr int kMaxWindowSide = 16384;

// Takes digits only, so a sign, a blank or an empty string is refused, and out is untouched on
// failure. The largest uint64_t has 20 digits; longer input is refused even if it is only padded
// with zeros.
bool parseUnsigned(const std::string& s, uint64_t& out) {
    if (s.empty() || s.size() > 20) return false;
    uint64_t v = 0;
    for (char ch : s) {
        if (ch < '0' || ch > '9') return false;
        const uint64_t digit = static_cast<uint64_t>(ch - '0');
        // Tested before multiplying, because unsigned overflow would wrap silently. With v at
        // 1844674407370955161, a next digit of 5 passes and gives exactly UINT64_MAX; a 6 lowers
        // the bound to 1844674407370955160 and is refused.
        if (v > (UINT64_MAX - digit) / 10) return false;
        v = v * 10 + digit;
    }
    out = v;
    return true;
}

// Splits at the first x. "768x" fails on its empty second half, and "1x2x3" fails because "2x3" is
// not all digits.
bool parseWindowSize(const std::string& s, Size& out) {
    const auto x = s.find('x');
    if (x == std::string::npos) return false;
    uint64_t w = 0, h = 0;
    if (!parseUnsigned(s.substr(0, x), w) || !parseUnsigned(s.substr(x + 1), h)) return false;
    // Sides within this limit are exact as floats, so shot gets the same whole numbers back when
    // it sizes the framebuffer.
    if (w == 0 || h == 0 || w > kMaxWindowSide || h > kMaxWindowSide) return false;
    out = Size(static_cast<float>(w), static_cast<float>(h));
    return true;
}

// Returns an empty string when the folder cannot be made. An empty TMPDIR counts as unset;
// otherwise the folder would land in the root directory.
std::string makeTemporaryStoreDir() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tarnwick-store-XXXXXX";
    // mkdtemp writes the chosen name over the X characters, so it needs a writable,
    // null-terminated buffer.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) return {};
    return std::string(buf.data());
}

}  // namespace

// Options read before a failure stay in out, so out must not be used after false. A repeated
// option overwrites the earlier one.
bool parseHeadlessArgs(const std::vector<std::string>& args, HeadlessOptions& out,
                       std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.size() < 3 || arg.compare(0, 2, "--") != 0) {
            error = "unexpected argument \"" + arg + "\"";
            return false;
        }
        if (arg == "--headless") continue;
        if (arg == "--log") {
            out.echoLog = true;
            continue;
        }
        // "--name=value" is taken as well as "--name value", as the desktop host does.
        const OptionWord word = splitOptionWord(arg);
        const std::string& name = word.name;
        std::string value = word.value;
        const bool inlineValue = word.inlineValue;
        if (name.empty()) {
            error = "unexpected argument \"" + arg + "\"";
            return false;
        }
        // The next word is a value unless it starts with two dashes. A single dash therefore
        // counts: "--script -" names standard input, and "--seed -5" gets its refusal from
        // parseUnsigned.
        const bool hasValue =
            inlineValue || (i + 1 < args.size() && args[i + 1].compare(0, 2, "--") != 0);
        const bool needsValue = name == "store" || name == "seed" || name == "size" ||
                                name == "script" || name == "assets";
        // An inline value must not be empty, so "--store=" is refused instead of quietly selecting
        // a temporary folder. Names outside this list may stand alone.
        if (needsValue && (!hasValue || (inlineValue && value.empty()))) {
            error = "--" + name + " needs a value";
            return false;
        }
        // Moving i past the value keeps the loop from reading it again as an argument.
        if (hasValue && !inlineValue) value = args[++i];
        if (name == "store") {
            out.storeDir = value;
        } else if (name == "seed") {
            if (!parseUnsigned(value, out.seed)) {
                error = "--seed needs a whole number, not \"" + value + "\"";
                return false;
            }
        } else if (name == "size") {
            if (!parseWindowSize(value, out.windowSize)) {
                error = "--size needs WxH in pixels (for example 768x1024), not \"" + value + "\"";
                return false;
            }
        } else if (name == "script") {
            out.scriptPath = value;
        } else if (name == "assets") {
            out.assetsDir = value;
        } else {
            out.options[name] = value;
        }
    }
    return true;
}

// On Linux this link leads to the running binary, so the working directory does not matter. It
// becomes the starting point only when the link cannot be read.
std::string defaultAssetsDir() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return findAssetsDir(".");
    return findAssetsDir(exe.parent_path().string());
}

// Works on paths alone, before a host exists, so a bad path costs no temporary folder and no
// engine.
std::string commandLineProblem(const HeadlessOptions& options) {
    if (!options.assetsDir.empty()) {
        const std::string problem = folderProblem(options.assetsDir);
        if (!problem.empty()) return "--assets \"" + options.assetsDir + "\": " + problem;
    }
    if (!options.scriptPath.empty() && options.scriptPath != "-") {
        // A folder opens as a stream that reads nothing, which would pass for an empty script.
        std::error_code ec;
        // The error_code form keeps a failed lookup from throwing. Passing here does not promise a
        // readable file; runScript reports that when it opens it.
        const auto st = std::filesystem::status(options.scriptPath, ec);
        if (!std::filesystem::exists(st)) {
            return "--script \"" + options.scriptPath + "\": no such file";
        }
        if (std::filesystem::is_directory(st)) {
            return "--script \"" + options.scriptPath + "\": is a folder, not a script";
        }
    }
    return {};
}

// Prepares the engine but not the app, which launch creates. A failed temporary folder leaves
// storeDir_ empty, so callers check storeDir() before launching.
HeadlessHost::HeadlessHost(const HeadlessOptions& options, const AppFactory& makeApp)
    : makeApp_(makeApp) {
    info_.platform = "headless";
    info_.assetsDir = options.assetsDir.empty() ? defaultAssetsDir() : options.assetsDir;
    info_.options = options.options;

    storeDir_ = options.storeDir;
    if (storeDir_.empty()) {
        storeDir_ = makeTemporaryStoreDir();
        // Set only for a folder made here, since the destructor deletes an owned folder with its
        // contents. A folder given by --store is kept.
        ownsStoreDir_ = !storeDir_.empty();
    }
    // FileStorage makes the folder, user-only like on every host.

    auto audio = std::make_unique<RecordingAudioSink>();
    auto urls = std::make_unique<UrlRecorder>();
    // Taken before ownership moves into setup. These plain pointers serve audio() and urls() and
    // must not be used once the engine is gone.
    audio_ = audio.get();
    urls_ = urls.get();

    EngineSetup setup;
    setup.assetsDir = info_.assetsDir;
    setup.storage = std::make_unique<FileStorage>(storeDir_);
    setup.audio = std::move(audio);
    setup.urlOpener = std::move(urls);
    setup.seed = options.seed;
    setup.echoLog = options.echoLog;
    setup.frameSize = options.windowSize;
    engine_ = std::make_unique<Engine>(std::move(setup));
    engine_->director().setFrameSize(options.windowSize);
    // Off Android the exit prompt is ours to provide; headless just counts the calls.
    engine_->bridge().registerStaticMethod(kActivityClassPath, "popup1", "()V",
                                           [this] { ++exitPromptCalls_; });
}

HeadlessHost::~HeadlessHost() {
    // The app's scenes go before the engine they live in.
    app_.reset();
    // The engine was given the FileStorage, so it goes before the folder that storage works in is
    // removed.
    engine_.reset();
    if (ownsStoreDir_) {
        std::error_code ec;
        std::filesystem::remove_all(storeDir_, ec);
    }
}

// The app is built from info_, which holds the resolved asset folder, where the option itself may
// be empty. The host keeps the app alive because the engine is handed only a reference.
bool HeadlessHost::launch() {
    if (!makeApp_) return false;
    app_ = makeApp_(info_);
    if (!app_) return false;
    return engine_->launch(*app_);
}

// Each step passes the same 1/60 s however long it really takes, so 180 frames are 3 s to the app
// on a slow or fast machine. Zero frames do nothing.
void HeadlessHost::stepFrames(int frames) {
    Director& director = engine_->director();
    for (int i = 0; i < frames; ++i) director.step(kHeadlessFrameSeconds);
}

// Only wait, tap and drag step frames; after the other commands, anything that needs time to pass
// waits for a later one of these. All touches share one id, so a script has a single finger.
bool HeadlessHost::run(const ScriptCommand& command, std::ostream& out, std::string& error) {
    EventDispatcher& input = engine_->director().eventDispatcher();
    constexpr int kTouchId = 0;
    switch (command.op) {
        case ScriptOp::Nothing:
            return true;
        case ScriptOp::Wait:
            stepFrames(command.frames);
            return true;
        case ScriptOp::Tap:
            input.touchBegan(kTouchId, command.point);
            // This frame lets the scene update while the finger is down. None follows the release,
            // so a script adds a wait if the result takes time.
            stepFrames(1);
            input.touchEnded(kTouchId, command.point);
            return true;
        case ScriptOp::Down:
            input.touchBegan(kTouchId, command.point);
            return true;
        case ScriptOp::Move:
            input.touchMoved(kTouchId, command.point);
            return true;
        case ScriptOp::Up:
            input.touchEnded(kTouchId, command.point);
            return true;
        case ScriptOp::Cancel:
            input.touchCancelled(kTouchId, command.point);
            return true;
        case ScriptOp::Drag: {
            const Vec2 from = command.point;
            const Vec2 to = command.endPoint;
            input.touchBegan(kTouchId, from);
            const int n = command.frames;
            for (int i = 1; i <= n; ++i) {
                stepFrames(1);
                // Computed from i rather than by adding up steps, so rounding does not build up.
                // From x = 100 to 200 in 4 frames the moves are 125, 150, 175 and 200, the last
                // being the end point itself. With 0 frames the loop and its division are skipped:
                // the touch begins at the start and ends at the end point.
                const double t = static_cast<double>(i) / n;
                const Vec2 p = i == n ? to
                                      : Vec2(static_cast<float>(from.x + (to.x - from.x) * t),
                                             static_cast<float>(from.y + (to.y - from.y) * t));
                input.touchMoved(kTouchId, p);
            }
            input.touchEnded(kTouchId, to);
            return true;
        }
        case ScriptOp::KeyBack:
            // Back goes to the event dispatcher as a release, while the other keys go to the focus
            // object as presses.
            input.keyReleased(kKeyBack);
            return true;
        case ScriptOp::Key:
            engine_->director().focus().keyPressed(command.key);
            return true;
        case ScriptOp::Background:
            engine_->enterBackground();
            return true;
        case ScriptOp::Foreground:
            engine_->enterForeground();
            return true;
        case ScriptOp::Shot:
            return shot(command.file, error);
        case ScriptOp::Dump:
            return dump(command.file, out, error);
    }
    return true;
}

// Renders without stepping the director, so a shot takes no game time.
bool HeadlessHost::shot(const std::string& file, std::string& error) {
    Director& director = engine_->director();
    RenderList list;
    director.render(list);
    const Size window = director.frameSize();
    Framebuffer fb(static_cast<int>(window.width), static_cast<int>(window.height));
    rasterize(list, fb);
    if (!writePng(file, fb)) {
        error = "could not write the shot \"" + file + "\"";
        return false;
    }
    return true;
}

bool HeadlessHost::dump(const std::string& file, std::ostream& out, std::string& error) {
    const std::string json = dumpSceneJson(engine_->director());
    if (file == "-") {
        out << json << '\n' << std::flush;
        return true;
    }
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    f << json << '\n';
    // Closing writes out buffered bytes, so the test below also catches a disk that fills at the
    // end. A file that never opened fails the same test.
    f.close();
    if (!f) {
        error = "could not write the dump \"" + file + "\"";
        return false;
    }
    return true;
}

// On standard input, commands before a malformed line have already taken effect; from a file, none
// has.
int runScript(HeadlessHost& host, const std::string& scriptPath, std::istream& in,
              std::ostream& out, std::ostream& err) {
    if (scriptPath.empty()) {
        host.stepFrames(kFramesWithoutScript);
        return 0;
    }
    auto malformed = [&](const std::string& where, int lineNo, const std::string& line,
                         const std::string& reason) {
        // The line goes to a terminal: its control bytes must not reach it.
        err << "tarnwick: " << where << " line " << lineNo << ": malformed \""
            << EventLog::printable(line) << "\": " << EventLog::printable(reason) << '\n';
        return 2;
    };
    std::string error;
    ScriptCommand command;
    std::string reason;
    if (scriptPath == "-") {
        // Each line runs as soon as it arrives, so another program can drive the game step by
        // step and read each dump before it sends the next line.
        std::string line;
        int lineNo = 0;
        while (std::getline(in, line)) {
            ++lineNo;
            if (!parseScriptLine(line, command, reason)) {
                return malformed("standard input", lineNo, line, reason);
            }
            if (!host.run(command, out, error)) {
                err << "tarnwick: line " << lineNo << ": " << error << '\n';
                return 1;
            }
        }
        return 0;
    }
    std::ifstream file(scriptPath);
    if (!file) {
        err << commandLineRefusal("--script \"" + scriptPath + "\": cannot read it");
        return 2;
    }
    // A file is checked whole before anything runs, so a typo near the end does not leave
    // half a run of shots and dumps behind.
    std::vector<std::pair<std::string, ScriptCommand>> commands;
    std::string line;
    int lineNo = 0;
    while (std::getline(file, line)) {
        ++lineNo;
        if (!parseScriptLine(line, command, reason)) {
            return malformed(scriptPath, lineNo, line, reason);
        }
        // Blank lines and remarks are stored too, which keeps index i equal to line i + 1 in the
        // message below.
        commands.emplace_back(line, command);
    }
    for (size_t i = 0; i < commands.size(); ++i) {
        if (!host.run(commands[i].second, out, error)) {
            err << "tarnwick: " << scriptPath << " line " << i + 1 << ": " << error << '\n';
            return 1;
        }
    }
    return 0;
}

int runHeadless(int argc, char** argv, const AppFactory& makeApp) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    HeadlessOptions options;
    std::string error;
    if (!parseHeadlessArgs(args, options, error)) {
        std::cerr << commandLineRefusal(error);
        return 2;
    }
    if (const std::string problem = commandLineProblem(options); !problem.empty()) {
        std::cerr << commandLineRefusal(problem);
        return 2;
    }
    // From here on, every return destroys the host and with it a temporary store folder it made.
    HeadlessHost host(options, makeApp);
    if (host.storeDir().empty()) {
        std::cerr << "tarnwick: could not create a temporary store folder\n";
        return 1;
    }
    if (!host.launch()) {
        std::cerr << "tarnwick: the application did not finish launching\n";
        return 1;
    }
    return runScript(host, options.scriptPath, std::cin, std::cout, std::cerr);
}

}  // namespace tw
