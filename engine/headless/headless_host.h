// The headless host: runs the app on a virtual clock of exactly 60 frames per second, driven
// by a script of touches, keys and lifecycle events, with no window, no sound card and no
// sleeping. Sound and web addresses are recorded, frames are rendered by the software
// rasteriser only when a `shot` asks for one.
//
//   tarnwick --headless [--store DIR] [--seed N] [--size WxH] [--log] [--script FILE|-]
//            [--assets DIR] [--NAME VALUE ...]
//
// --store DIR   folder of store.json (default: a fresh temporary folder, removed at exit)
// --seed N      the engine's random seed
// --size WxH    window pixels (default 768x1024)
// --log         echo the event log ("T KIND DETAIL") to standard error
// --script F    the script (see script.h); "-" reads standard input line by line and runs
//               each line as it arrives. Without a script the app runs for 3 s.
// --assets DIR  asset folder (default: "assets" beside the executable, else the installed
//               share/tarnwick/assets, see asset_folder.h)
// Any other "--NAME VALUE" reaches the app in HostInfo::options (the tarnwick program refuses
// names nobody reads before a host sees them: program/command_line.h). Every option may also be
// written "--NAME=VALUE".
//
// Exit codes: 0 done; 1 the app failed to launch or a shot/dump could not be written;
// 2 a bad command line or a malformed script line (the message names the line).
#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/host.h"
#include "engine/headless/recorders.h"
#include "engine/headless/script.h"

namespace tw {

constexpr double kHeadlessFrameSeconds = 1.0 / 60.0;
// How long the app runs when no script is given.
constexpr int kFramesWithoutScript = 180;

struct HeadlessOptions {
    std::string storeDir;    // empty: a fresh temporary folder
    std::string scriptPath;  // empty: no script; "-": standard input
    std::string assetsDir;   // empty: defaultAssetsDir()
    uint64_t seed = 0;
    Size windowSize{768, 1024};
    bool echoLog = false;
    std::map<std::string, std::string> options;
};

// Reads the command line (argv[0] excluded). False with a message when it cannot be used.
bool parseHeadlessArgs(const std::vector<std::string>& args, HeadlessOptions& out,
                       std::string& error);

// The asset folder of the running executable (findAssetsDir of its folder).
std::string defaultAssetsDir();

// Empty when the folders and files the options name can be used; else the message: --assets
// naming a missing folder or a file, --script naming a missing file or a folder.
std::string commandLineProblem(const HeadlessOptions& options);

class HeadlessHost {
public:
    HeadlessHost(const HeadlessOptions& options, const AppFactory& makeApp);
    ~HeadlessHost();
    HeadlessHost(const HeadlessHost&) = delete;
    HeadlessHost& operator=(const HeadlessHost&) = delete;

    // Creates the app and launches it; false when there is no app or it failed to launch.
    bool launch();
    // Runs one command. False (and a message) when a shot or dump could not be written.
    // Dumps to "-" go to `out`, one line each, flushed.
    bool run(const ScriptCommand& command, std::ostream& out, std::string& error);
    void stepFrames(int frames);

    Engine& engine() { return *engine_; }
    Application* app() const { return app_.get(); }
    const HostInfo& hostInfo() const { return info_; }
    const std::string& storeDir() const { return storeDir_; }
    RecordingAudioSink& audio() { return *audio_; }
    UrlRecorder& urls() { return *urls_; }
    // How often the activity's exit prompt ("popup1") was called.
    int exitPromptCalls() const { return exitPromptCalls_; }

private:
    bool shot(const std::string& file, std::string& error);
    bool dump(const std::string& file, std::ostream& out, std::string& error);

    HostInfo info_;
    AppFactory makeApp_;
    std::string storeDir_;
    bool ownsStoreDir_ = false;
    RecordingAudioSink* audio_ = nullptr;
    UrlRecorder* urls_ = nullptr;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<Application> app_;
    int exitPromptCalls_ = 0;
};

// Runs the script (or 3 s without one) from the command line; returns the exit code.
int runScript(HeadlessHost& host, const std::string& scriptPath, std::istream& in,
              std::ostream& out, std::ostream& err);

int runHeadless(int argc, char** argv, const AppFactory& makeApp);

}  // namespace tw
