// Drives the real program through its command line, standard input and output, as another
// program driving the game step by step would.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/headless/png_writer.h"
#include "tarnwick_version.h"

// POSIX leaves this declaration to the program. It is handed to posix_spawn so that the child
// inherits the environment of the test.
extern char** environ;

namespace {

// Long enough for a sanitizer build on a busy machine; only reached when something hangs.
constexpr int kReplyTimeoutMs = 30000;

// The folder is named after the running test and emptied first, so files of an earlier run cannot
// make a test pass. A second call within the same test would wipe what the first one had
// collected.
std::string freshDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::filesystem::path dir = std::filesystem::path(TW_TEST_TMP_DIR) / "tmp" / info->name();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

// A file that cannot be opened gives an empty string and no error, so a test that compares two
// files must first check that they are not empty.
std::string readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The temporary stream closes at the end of the statement, so the text is on disk before a child
// is started to read it.
void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The demo's pictures and a particle file that emits for ever, so a shot holds random
// particles and the seed visibly matters.
void writeDemoAssets(const std::string& dir) {
    // With all four channels at 255 the star is opaque white, which leaves the colour of a
    // particle to the values in the particle file.
    tw::Framebuffer star(8, 8);
    for (size_t i = 0; i < star.rgba.size(); ++i) star.rgba[i] = 255;
    // A failed ASSERT returns from this helper only; the calling test is marked as failed but
    // carries on.
    ASSERT_TRUE(tw::writePng(dir + "/star_particle.png", star));
    tw::Framebuffer button(120, 60);
    // Pixels are four bytes in the order red, green, blue, alpha, hence the step of 4.
    for (size_t i = 0; i < button.rgba.size(); i += 4) {
        button.rgba[i] = 40;
        button.rgba[i + 1] = 160;
        button.rgba[i + 2] = 40;
        button.rgba[i + 3] = 255;
    }
    ASSERT_TRUE(tw::writePng(dir + "/play_button.png", button));
    // Writes one key and its number as a pair of plist elements; std::to_string gives six
    // decimals, so 0.4 becomes 0.400000.
    auto real = [](const char* key, double v) {
        return std::string("<key>") + key + "</key><real>" + std::to_string(v) + "</real>\n";
    };
    std::string plist =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n"
        "<key>emitterType</key><integer>0</integer>\n"
        "<key>maxParticles</key><integer>80</integer>\n";
    plist += real("duration", -1) + real("particleLifespan", 1.0) + real("angle", 90) +
             real("angleVariance", 180) + real("speed", 200) + real("speedVariance", 80) +
             real("gravityx", 0) + real("gravityy", -100) + real("startParticleSize", 24) +
             real("finishParticleSize", 6) + real("startColorRed", 1) +
             real("startColorGreen", 0.9) + real("startColorBlue", 0.4) +
             real("startColorAlpha", 1) + real("finishColorRed", 1) +
             real("finishColorGreen", 0.5) + real("finishColorBlue", 0.1) +
             real("finishColorAlpha", 0.5) + real("startColorVarianceBlue", 0.3);
    // The texture is named without a folder and is the star picture written beside the particle
    // file above.
    plist += "<key>textureFileName</key><string>star_particle.png</string>\n</dict></plist>\n";
    writeFile(dir + "/white_star.plist", plist);
}

// A running program with pipes to its standard input, output and error.
class Child {
public:
    // Starts the program with its three standard streams on pipes. If a pipe or the spawn fails,
    // pid_ stays or becomes -1 and started() is false, so callers check that first.
    explicit Child(const std::vector<std::string>& args) {
        int in[2], out[2], err[2];
        if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) return;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, in[0], 0);
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        posix_spawn_file_actions_adddup2(&fa, err[1], 2);
        // After the copies to 0, 1 and 2 the child drops all six original ends. If it kept the
        // write end of its own input, it would never see that input end, and finish() would wait
        // in vain.
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) {
            posix_spawn_file_actions_addclose(&fa, fd);
        }
        std::vector<std::string> all{TW_PROGRAM};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        // The pointers lead into the strings of the vector above, so that vector must be complete
        // by now: growing it later could move the strings. posix_spawn needs the closing null.
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, TW_PROGRAM, &fa, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&fa);
        // The parent gives up the ends that belong to the child. While it held a write end of the
        // output or error pipe, read would not report the end of that stream, even after the child
        // had gone.
        close(in[0]);
        close(out[1]);
        close(err[1]);
        in_ = in[1];
        out_ = out[0];
        err_ = err[0];
        // Reads go through pump(), which waits in poll; non-blocking ends keep a read from hanging
        // if nothing is there after all.
        fcntl(out_, F_SETFL, O_NONBLOCK);
        fcntl(err_, F_SETFL, O_NONBLOCK);
    }
    ~Child() {
        closeInput();
        // finish() and killNow() set pid_ to -1 once the child is reaped, so this kills only one
        // still unreaped. Signalling a reaped number could hit an unrelated process that was given
        // it since.
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) close(out_);
        if (err_ >= 0) close(err_);
    }
    bool started() const { return pid_ > 0; }
    void send(const std::string& text) {
        size_t done = 0;
        while (done < text.size()) {
            // A pipe may take only part of the text, so the loop goes on from the first byte not
            // yet written.
            const ssize_t n = write(in_, text.data() + done, text.size() - done);
            if (n <= 0) return;
            done += static_cast<size_t>(n);
        }
    }
    void closeInput() {
        // Setting the field to -1 makes a second call harmless. finish() and the destructor both
        // come here, and closing the same number twice could close a descriptor opened in between.
        if (in_ >= 0) close(in_);
        in_ = -1;
    }
    // The next line of standard output; empty when none came within the timeout.
    std::string readLine() {
        for (;;) {
            // The buffer is searched before anything is read, because one read can bring several
            // lines; those after the first wait here for the next call.
            const auto nl = outBuf_.find('\n');
            if (nl != std::string::npos) {
                std::string line = outBuf_.substr(0, nl);
                // Removes the newline too. Lines handed out this way no longer appear in out().
                outBuf_.erase(0, nl + 1);
                return line;
            }
            // On a timeout an unfinished line stays in the buffer, so more output can still
            // complete it.
            if (!pump(kReplyTimeoutMs)) return {};
        }
    }
    // Closes standard input, reads everything and returns the exit code (-1 on a hang).
    int finish() {
        closeInput();
        // Both streams are drained together. Reading one to its end first could leave the child
        // stuck on a full pipe of the other.
        while (pump(kReplyTimeoutMs)) {
        }
        // Both streams must have ended before the blocking waitpid. After a timeout pid_ is kept,
        // so the destructor still kills the hanging child.
        if (!outOpen_ && !errOpen_) {
            int status = 0;
            waitpid(pid_, &status, 0);
            pid_ = -1;
            // A child ended by a signal is reported as in a shell, as 128 plus the signal number:
            // SIGKILL, 9, gives 137.
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        return -1;
    }
    // Waits until standard error holds text at least count times; false when it did not come
    // in time.
    bool waitForErr(const std::string& text, int count = 1) {
        for (;;) {
            int seen = 0;
            // Counts from the start of the buffer on each pass, since the text may arrive split
            // over two reads. Nothing is removed from this buffer, so the count covers the whole
            // run so far.
            for (size_t at = errBuf_.find(text); at != std::string::npos;
                 at = errBuf_.find(text, at + 1)) {
                ++seen;
            }
            if (seen >= count) return true;
            if (!pump(kReplyTimeoutMs)) return false;
        }
    }
    void killNow() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        // Waiting for the process to be gone means it can write nothing more when the next start
        // opens the same store.
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    const std::string& out() const { return outBuf_; }
    const std::string& err() const { return errBuf_; }

private:
    // Reads what is available; false when both streams are closed or nothing came in time.
    bool pump(int timeoutMs) {
        if (!outOpen_ && !errOpen_) return false;
        // poll skips a negative descriptor. A stream that has ended must be left out this way, or
        // its hang-up would be reported at once on each call and the timeout would lose its
        // meaning.
        pollfd fds[2] = {{outOpen_ ? out_ : -1, POLLIN, 0}, {errOpen_ ? err_ : -1, POLLIN, 0}};
        // The time limit applies to each wait and starts afresh with every call, so a long run
        // passes as long as something keeps arriving.
        if (poll(fds, 2, timeoutMs) <= 0) return false;
        char buf[65536];
        for (int i = 0; i < 2; ++i) {
            // When the writer has closed its end, poll may report a hang-up without readable data.
            // The read is still needed then, as its 0 is what marks the stream as ended.
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                (i == 0 ? outBuf_ : errBuf_).append(buf, static_cast<size_t>(n));
            } else if (n == 0) {
                (i == 0 ? outOpen_ : errOpen_) = false;
            }
        }
        // True even if this pass only saw a stream end; the next call finds both closed and
        // returns false.
        return true;
    }
    // A value of -1 means there is no child to signal or reap.
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1, err_ = -1;
    bool outOpen_ = true, errOpen_ = true;
    std::string outBuf_, errBuf_;
};

// The code is that of Child::finish(): the exit code, 128 plus a signal number, or -1 after a
// hang.
struct RunResult {
    int code;
    std::string out, err;
};

// Sends the whole input before it reads any output, which suits the short scripts used here. A
// test that must react to answers drives a Child itself.
RunResult runProgram(const std::vector<std::string>& args, const std::string& input = "") {
    Child child(args);
    EXPECT_TRUE(child.started());
    child.send(input);
    // finish() fills the two buffers, so it has to run before out() and err() are read.
    const int code = child.finish();
    return {code, child.out(), child.err()};
}

// The store lies inside the folder of the test, so several runs within one test share saved data
// unless the test removes it.
std::vector<std::string> demoArgs(const std::string& dir) {
    return {"--headless", "--demo", "--assets", dir, "--store", dir + "/store"};
}

// Takes the list by value, so the caller's arguments stay unchanged and can be used again.
std::vector<std::string> withScript(std::vector<std::string> args, const std::string& script) {
    args.push_back("--script");
    args.push_back(script);
    return args;
}

// Reads the number after the first "time" key. A missing key gives -1, which cannot be mistaken
// for a time counted from 0.
double dumpTime(const std::string& json) {
    const auto at = json.find("\"time\"");
    if (at == std::string::npos) return -1;
    const auto colon = json.find(':', at);
    return std::strtod(json.c_str() + colon + 1, nullptr);
}

TEST(Program, MalformedScriptLinesStopTheRunWithExitCodeTwo) {
    const std::string dir = freshDir();
    struct Case {
        const char* script;
        int line;
        const char* text;
    };
    const Case cases[] = {
        {"wait 1\ntap 1\n", 2, "tap 1"},
        {"# set-up\n\nfrobnicate\n", 3, "frobnicate"},
        {"drag 1 2 3 4\nwait 1\n", 1, "drag 1 2 3 4"},
        {"wait 0.5\nkey home\n", 2, "key home"},
        {"shot\n", 1, "shot"},
        {"wait -2\n", 1, "wait -2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const std::string path = dir + "/script.txt";
        writeFile(path, c.script);
        const std::string named = "line " + std::to_string(c.line);
        const std::string quoted = std::string("\"") + c.text + "\"";
        // Each script runs twice, once from the file and once through standard input, where the
        // source is "-"; both ways must give the same error.
        for (const std::string& source : {path, std::string("-")}) {
            const RunResult r =
                runProgram(withScript(demoArgs(dir), source), source == "-" ? c.script : "");
            EXPECT_EQ(r.code, 2) << source;
            EXPECT_NE(r.err.find(named), std::string::npos) << r.err;
            EXPECT_NE(r.err.find(quoted), std::string::npos) << r.err;
        }
    }
}

// Every blank byte counts as a blank, so a line of only vertical tabs or form feeds is an
// empty line, not a command with no name.
TEST(Program, LinesOfOnlyBlankBytesAreSkipped) {
    const std::string dir = freshDir();
    for (const char* script : {"\v\n", "\f\n", " \v\f\t\r\n"}) {
        SCOPED_TRACE(::testing::PrintToString(std::string(script)));
        const RunResult r = runProgram(withScript(demoArgs(dir), "-"), script);
        EXPECT_EQ(r.code, 0) << r.err;
    }
    const RunResult r = runProgram(withScript(demoArgs(dir), "-"), "\v\n\fwait\v0.5\f\ndump\v-\n");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_DOUBLE_EQ(dumpTime(r.out), 0.5) << r.out;
}

// A script line is echoed in the error; its control bytes (an escape sequence, a carriage
// return) are not, so they cannot drive the terminal.
TEST(Program, TheMalformedLineErrorCarriesNoControlBytes) {
    const std::string dir = freshDir();
    const std::string path = dir + "/script.txt";
    writeFile(path, "tap \x1b[2J\rx\x07\n");
    const RunResult r = runProgram(withScript(demoArgs(dir), path));
    EXPECT_EQ(r.code, 2);
    // Each control byte turns into one space: the escape follows a real space, so two stand before
    // [2J, then the carriage return and the bell give the spaces around x.
    EXPECT_NE(r.err.find("line 1: malformed \"tap  [2J x \""), std::string::npos) << r.err;
    for (char c : r.err) {
        // Without the cast, a byte above 0x7f would be negative where char is signed, and would
        // wrongly count as a control byte.
        EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 && c != '\n') << static_cast<int>(c);
    }
}

// A settings file and a store of a hundred thousand nested lists each (200 KB, under their
// caps): the game starts on its defaults, keeps the store aside and says so, one line each.
TEST(Program, SettingsAndStoreNestedTooDeeplyStartOnTheDefaults) {
    const std::string dir = freshDir();
    std::filesystem::create_directories(dir + "/assets");
    std::filesystem::create_directories(dir + "/store");
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    writeFile(dir + "/settings.json", "{\"store-url\": " + deep + "}");
    writeFile(dir + "/store/store.json", "{\"Launch\": " + deep + "}");
    const RunResult r = runProgram({"--headless", "--assets", dir + "/assets", "--store",
                                    dir + "/store", "--log", "--script", "-"},
                                   "wait 2.5\n");
    EXPECT_EQ(r.code, 0) << r.err.substr(0, 2000);
    for (const char* line :
         {"settings file unusable, defaults used: settings.json (nested more than 64 deep)",
          "store file unreadable, kept aside: store.json.corrupt-1 (nested more than 64 deep)"}) {
        EXPECT_NE(r.err.find(line), std::string::npos) << line << "\n" << r.err.substr(0, 2000);
    }
    EXPECT_NE(readFile(dir + "/store/store.json").find("\"Launch\": true"), std::string::npos);
}

// Another program holding the store's lock for the whole run: the first launch's saves are
// put off (one line says so) instead of waiting, and the play runs to its end; once the lock
// is free, the next start writes the defaults.
TEST(Program, AStoreHeldByAnotherProgramDoesNotStopThePlay) {
    const std::string dir = freshDir();
    std::filesystem::create_directories(dir + "/store");
    const int held =
        ::open((dir + "/store/store.json.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    const std::vector<std::string> args = {"--headless",   "--assets", dir,        "--store",
                                           dir + "/store", "--log",    "--script", "-"};
    const RunResult r = runProgram(args, "wait 2.5\ntap 384 512\nwait 1\n");
    EXPECT_EQ(r.code, 0) << r.err;
    const std::string line =
        "store in use by another program, changes kept for a later save: store.json";
    const auto first = r.err.find(line);
    EXPECT_NE(first, std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(line, first + 1), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir + "/store/store.json"));
    ::close(held);

    const RunResult again = runProgram(args, "wait 0.1\n");
    EXPECT_EQ(again.code, 0) << again.err;
    EXPECT_NE(readFile(dir + "/store/store.json").find("\"Launch\": true"), std::string::npos);
}

// The real game killed with SIGKILL as each of the first launch's eleven saves is logged: the
// next start completes the defaults, so the sound is never left off.
TEST(Program, AFirstLaunchKilledDuringAnySaveIsCompletedByTheNextStart) {
    const std::string dir = freshDir();
    for (int killedAt = 1; killedAt <= 11; ++killedAt) {
        SCOPED_TRACE(killedAt);
        // Each kill point has its own store, so every pass is a first launch and not a start on
        // data that an earlier pass completed.
        const std::string store = dir + "/store-" + std::to_string(killedAt);
        const std::vector<std::string> args = {"--headless", "--assets", dir,
                                               "--store",    store,      "--log"};
        {
            Child child(args);
            ASSERT_TRUE(child.started());
            // The save is logged just before it is written: the kill lands in it or just after.
            ASSERT_TRUE(child.waitForErr(" store save\n", killedAt)) << child.err();
            child.killNow();
        }
        // The same arguments, and so the same store: this start finds whatever the killed run left
        // behind.
        const RunResult again = runProgram(args);
        EXPECT_EQ(again.code, 0) << again.err;
        const std::string json = readFile(store + "/store.json");
        // Eleven entries, one for each value that must be present whichever save was cut short.
        for (const char* key :
             {"\"Launch\": true", "\"MusicOnOff\": true", "\"SFXOnOff\": true",
              "\"MemoryLevel\": 0", "\"GlobleLevel_0\": 0", "\"GlobleLevel_1\": 0",
              "\"GlobleLevel_2\": 0", "\"GlobleLevel_3\": 0", "\"GlobleLevel_4\": 0",
              "\"GlobleLevel_5\": 0", "\"GlobleLevel_6\": 0"}) {
            EXPECT_NE(json.find(key), std::string::npos) << key << "\n" << json;
        }
    }
}

// Three children, the first playing: choosing the second on the main menu is one save. The real
// game killed with SIGKILL as that save is logged starts again with every child whole, the
// first child's keys as they were, and either child playing.
TEST(Program, AChildSwitchKilledDuringItsSaveLosesNothing) {
    const std::string dir = freshDir();
    nlohmann::json doc = {{"Launch", true},           {"MusicOnOff", true},
                          {"SFXOnOff", true},         {"MemoryLevel", 3},
                          {"Child_2.Animal", 4},      {"Child_3.Animal", 9},
                          {"Child_2.SFXOnOff", true}, {"Child_3.SFXOnOff", true},
                          {"Child_2.MemoryLevel", 0}, {"Child_3.MemoryLevel", 0}};
    for (int i = 0; i < 7; ++i) {
        const std::string key = "GlobleLevel_" + std::to_string(i);
        doc[key] = 10 + i;
        doc["Child_2." + key] = 20 + i;
        doc["Child_3." + key] = 30 + i;
    }
    const std::string stored = doc.dump(2) + "\n";
    // The corner animal at the top left, then the middle one of the row of three.
    const std::string choose = "wait 3.5\ntap 62 48\nwait 0.2\ntap 384 512\nwait 0.5\n";
    for (bool killed : {false, true}) {
        SCOPED_TRACE(killed);
        const std::string store = dir + (killed ? "/killed" : "/whole");
        std::filesystem::create_directories(store);
        writeFile(store + "/store.json", stored);
        const std::vector<std::string> args = {"--headless", "--assets", TW_TEST_ASSET_DIR,
                                               "--store",    store,      "--log",
                                               "--script",   "-"};
        {
            Child child(args);
            ASSERT_TRUE(child.started());
            child.send(choose);
            if (killed) {
                ASSERT_TRUE(child.waitForErr(" store save\n")) << child.err();
                child.killNow();
            } else {
                EXPECT_EQ(child.finish(), 0) << child.err();
                EXPECT_NE(child.err().find("store set PlayingChild 2"), std::string::npos)
                    << child.err();
            }
        }
        const RunResult again = runProgram(args, "wait 0.1\n");
        EXPECT_EQ(again.code, 0) << again.err;
        nlohmann::json found = nlohmann::json::parse(readFile(store + "/store.json"));
        const int playing = found.value("PlayingChild", 1);
        if (killed) {
            EXPECT_TRUE(playing == 1 || playing == 2) << found.dump();
        } else {
            EXPECT_EQ(playing, 2);
        }
        found.erase("PlayingChild");
        EXPECT_EQ(found, doc);
    }
}

TEST(Program, UnusableCommandLinesExitWithCodeTwoAndSayWhy) {
    const std::string dir = freshDir();
    writeFile(dir + "/file.txt", "wait 1\n");
    struct Case {
        std::vector<std::string> extra;
        std::string says;
    };
    const std::vector<Case> cases = {
        {{"--size", "big"}, "--size needs WxH in pixels (for example 768x1024), not \"big\""},
        {{"--seed", "x"}, "--seed needs a whole number, not \"x\""},
        {{"--seed=x"}, "--seed needs a whole number, not \"x\""},
        {{"--script", dir + "/missing.txt"}, "--script \"" + dir + "/missing.txt\": no such file"},
        {{"--script", dir}, "--script \"" + dir + "\": is a folder, not a script"},
        {{"--script=" + dir}, "--script \"" + dir + "\": is a folder, not a script"},
        {{"--assets", dir + "/missing"}, "--assets \"" + dir + "/missing\": no such folder"},
        {{"--assets", dir + "/file.txt"},
         "--assets \"" + dir + "/file.txt\": is a file, not a folder"},
        {{"stray"}, "unexpected argument \"stray\""},
        // Options nobody reads are refused with the usage line, not handed on in silence.
        {{"--frobnicate"}, "unknown option \"--frobnicate\""},
        {{"--seed5"}, "unknown option \"--seed5\""},
        {{"--store_url", "https://x.org"}, "unknown option \"--store_url\""},
        {{"--log=1"}, "--log takes no value"},
        {{"--demo=yes"}, "--demo takes no value"},
        // An address the game would never open is refused, not dropped with a warning.
        {{"--store-url", "ftp://x"}, "--store-url needs an http or https address, not \"ftp://x\""},
        {{"--review-url=javascript:x"},
         "--review-url needs an http or https address, not \"javascript:x\""},
    };
    // One line saying why, then the one usage line, whoever refused: the program or a host.
    const auto refusal = [](const std::string& why) {
        return "tarnwick: " + why +
               "\nusage: tarnwick [--headless] [OPTION]...\nTry \"tarnwick --help\" for the "
               "options.\n";
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.extra));
        auto args = demoArgs(dir);
        // Before the script, so a script cannot be what fails.
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const RunResult r = runProgram(args);
        EXPECT_EQ(r.code, 2) << r.err;
        EXPECT_EQ(r.err, refusal(c.says));
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
    // Without --headless the same words are refused before any window would open, so this
    // needs no display.
    for (const Case& c : std::vector<Case>{
             {{"--store-url", "ftp://x"},
              "--store-url needs an http or https address, not \"ftp://x\""},
             {{"--script", dir}, "--script \"" + dir + "\": is a folder, not a script"},
             {{"--assets", dir + "/missing"}, "--assets \"" + dir + "/missing\": no such folder"},
             {{"--frobnicate"}, "unknown option \"--frobnicate\""},
             // Refused by the desktop host itself, before SDL starts.
             {{"--size", "big"}, "--size needs WxH, for example 450x800"},
             {{"stray"}, "unexpected argument 'stray'"},
         }) {
        SCOPED_TRACE("window " + ::testing::PrintToString(c.extra));
        const RunResult r = runProgram(c.extra);
        EXPECT_EQ(r.code, 2) << r.err;
        EXPECT_EQ(r.err, refusal(c.says));
    }
}

TEST(Program, VersionAndHelpPrintAndExitWithoutStarting) {
    const std::string dir = freshDir();
    const RunResult version = runProgram({"--version"});
    EXPECT_EQ(version.code, 0) << version.err;
    EXPECT_EQ(version.out, std::string("tarnwick ") + kTarnwickVersion + "\n");

    struct Case {
        std::vector<std::string> args;
        std::string storeLine;
    };
    const std::vector<Case> cases = {
        {{"--headless", "--help"}, "(now a new temporary folder, removed at exit)"},
        {{"--help", "--store", dir + "/mine"}, "(now " + dir + "/mine)"},
        {{"--store=" + dir + "/mine", "--help"}, "(now " + dir + "/mine)"},
        // Help starts nothing: a folder that is not there yet is named, not refused.
        {{"--headless", "--help", "--assets", dir + "/missing"},
         "(now a new temporary folder, removed at exit)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const RunResult r = runProgram(c.args);
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_TRUE(r.err.empty()) << r.err;
        EXPECT_EQ(r.out.rfind("usage: tarnwick [--headless] [OPTION]...\n", 0), 0u) << r.out;
        std::istringstream lines(r.out);
        std::string line, storeLine;
        std::vector<std::string> named;
        while (std::getline(lines, line)) {
            std::smatch m;
            if (std::regex_match(line, m, std::regex(R"(^  --([a-z-]+)( \S+)? +\S.*$)"))) {
                named.push_back(m[1]);
            }
            if (line.rfind("  --store ", 0) == 0) storeLine = line;
        }
        EXPECT_NE(storeLine.find(c.storeLine), std::string::npos) << storeLine;
        // Every option on its own line, the hosts' and the game's alike.
        for (const char* option :
             {"size", "fullscreen", "full-redraw", "store", "assets", "seed", "log", "store-url",
              "review-url", "headless", "script", "demo", "version", "help"}) {
            EXPECT_EQ(std::count(named.begin(), named.end(), option), 1) << option;
        }
    }
    // Each option --help names is one the program takes: none is refused as unknown.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--fullscreen"}, {"--store-url", "https://x.org"}, {"--review-url=https://x.org"}}) {
        SCOPED_TRACE(::testing::PrintToString(args));
        auto all = demoArgs(dir);
        all.insert(all.end(), args.begin(), args.end());
        const RunResult r = runProgram(withScript(all, "-"), "wait 0.1\n");
        EXPECT_EQ(r.code, 0) << r.err;
    }
}

TEST(Program, DemoButtonFadesToTheSecondSceneAndLogsEachEvent) {
    const std::string dir = freshDir();
    writeDemoAssets(dir);
    // The first dump falls after 30 + 1 + 90 frames at 60 a second. The first Back leads to the
    // first scene, which the second dump shows; the last Back is pressed on that scene and must
    // bring up the exit prompt.
    writeFile(dir + "/s.txt",
              "wait 0.5\ntap 384 774\nwait 1.5\ndump -\nkey back\ndump -\nkey back\n");
    auto args = withScript(demoArgs(dir), dir + "/s.txt");
    args.push_back("--log");
    const RunResult r = runProgram(args);
    ASSERT_EQ(r.code, 0) << r.err;

    std::istringstream dumps(r.out);
    std::string first, second;
    std::getline(dumps, first);
    std::getline(dumps, second);
    EXPECT_NE(first.find("\"DemoSecondScreen\""), std::string::npos);
    EXPECT_NE(second.find("\"DemoScreen\""), std::string::npos);  // Back returns at once
    // 0.5 s, the tap's one frame, 1.5 s.
    EXPECT_NEAR(dumpTime(first), 121.0 / 60, 1e-3);

    const std::regex form(
        R"(^[0-9]+\.[0-9]{3} (scene|effect|music|volume|store|url|bridge|service|warn) \S.*$)");
    std::istringstream log(r.err);
    std::string line;
    std::vector<std::string> scenes;
    int lines = 0;
    while (std::getline(log, line)) {
        ++lines;
        EXPECT_TRUE(std::regex_match(line, form)) << line;
        // Cuts off the time stamp and the space after it: "0.000 " is six characters. That holds
        // for stamps below ten seconds, and this run lasts about two.
        if (line.find(" scene ") != std::string::npos) scenes.push_back(line.substr(6));
    }
    // The pattern check passes trivially on an empty log, so some lines must have been seen.
    EXPECT_GT(lines, 2);
    // No fourth entry: the last Back asks for the prompt and changes no scene.
    EXPECT_EQ(scenes, (std::vector<std::string>{"scene DemoScreen", "scene DemoSecondScreen",
                                                "scene DemoScreen"}));
    EXPECT_NE(r.err.find("0.000 scene DemoScreen\n"), std::string::npos) << r.err;
    // Back on the first screen asks the activity for its exit prompt, which the host provides.
    EXPECT_NE(r.err.find(" bridge org/tarnwick/game/TarnwickActivity popup1 ()V found\n"),
              std::string::npos)
        << r.err;
}

TEST(Program, KeyLinesMoveTheFocusRingAndChooseAsATapWould) {
    const std::string dir = freshDir();
    writeDemoAssets(dir);
    writeFile(dir + "/s.txt", "wait 0.5\ndump -\nkey tab\ndump -\nkey enter\nwait 1.5\ndump -\n");
    const RunResult r = runProgram(withScript(demoArgs(dir), dir + "/s.txt"));
    ASSERT_EQ(r.code, 0) << r.err;
    std::istringstream dumps(r.out);
    std::string before, shown, chosen;
    std::getline(dumps, before);
    std::getline(dumps, shown);
    std::getline(dumps, chosen);
    EXPECT_TRUE(nlohmann::json::parse(before).at("focus").is_null()) << before;
    // The ring on the button, in the same window pixels as the button's own box.
    const nlohmann::json doc = nlohmann::json::parse(shown);
    const nlohmann::json box = nlohmann::json::array({324.0, 744.0, 120.0, 60.0});
    EXPECT_EQ(doc.at("focus"), (nlohmann::json{{"name", "Play"}, {"box", box}})) << shown;
    bool buttonThere = false;
    std::vector<nlohmann::json> open{doc.at("root")};
    while (!open.empty()) {
        const nlohmann::json node = open.back();
        open.pop_back();
        if (node.at("texture") == "play_button.png") buttonThere = node.at("box") == box;
        for (const nlohmann::json& child : node.at("children")) open.push_back(child);
    }
    EXPECT_TRUE(buttonThere) << shown;
    EXPECT_NE(chosen.find("\"DemoSecondScreen\""), std::string::npos) << chosen;
}

// PNG stores its numbers with the highest byte first: 00 00 00 F0 is 240. The cast to uint8_t
// keeps a byte such as F0 from being extended as a negative number. A file that is too short gives
// 0, which matches none of the expected sizes.
uint32_t pngSide(const std::string& png, size_t at) {
    if (png.size() < at + 4) return 0;
    return (uint32_t(uint8_t(png[at])) << 24) | (uint32_t(uint8_t(png[at + 1])) << 16) |
           (uint32_t(uint8_t(png[at + 2])) << 8) | uint32_t(uint8_t(png[at + 3]));
}

TEST(Program, ShotsArePngsOfTheWindowSize) {
    const std::string dir = freshDir();
    struct Case {
        const char* size;  // nullptr: the default
        uint32_t w, h;
    };
    for (const Case c :
         {Case{nullptr, 768, 1024}, Case{"240x320", 240, 320}, Case{"1000x500", 1000, 500}}) {
        writeFile(dir + "/s.txt", "wait 0.2\nshot " + dir + "/frame.png\n");
        auto args = withScript(demoArgs(dir), dir + "/s.txt");
        if (c.size) {
            args.push_back("--size");
            args.push_back(c.size);
        }
        const RunResult r = runProgram(args);
        ASSERT_EQ(r.code, 0) << r.err;
        const std::string png = readFile(dir + "/frame.png");
        // The first byte of a PNG is not a letter, so the name starts at index 1.
        EXPECT_EQ(png.substr(1, 3), "PNG");
        // Width and height follow the 8-byte signature and the 4-byte length and 4-byte type of
        // the first chunk, hence offsets 16 and 20.
        EXPECT_EQ(pngSide(png, 16), c.w);
        EXPECT_EQ(pngSide(png, 20), c.h);
        // Removed so that the next size cannot pass on the picture of this one.
        std::filesystem::remove(dir + "/frame.png");
    }
}

TEST(Program, SameSeedAndScriptGiveByteIdenticalDumpAndPng) {
    const std::string dir = freshDir();
    writeDemoAssets(dir);
    // Runs the same script with the given seed options and returns the dump and the shot as bytes.
    // The tag gives each run its own output files, so no run reads the result of another.
    auto runWithSeed = [&](const std::vector<std::string>& seed, const std::string& tag) {
        const std::string shot = dir + "/shot_" + tag + ".png";
        const std::string dump = dir + "/dump_" + tag + ".json";
        writeFile(dir + "/s.txt", "wait 0.4\ndrag 100 100 600 900 0.3\nwait 0.2\nshot " + shot +
                                      "\ndump " + dump + "\n");
        // The runs share one store folder; emptying it gives each the same starting point, so
        // saved data cannot cause or hide a difference.
        std::filesystem::remove_all(dir + "/store");
        auto args = withScript(demoArgs(dir), dir + "/s.txt");
        args.insert(args.end(), seed.begin(), seed.end());
        const RunResult r = runProgram(args);
        EXPECT_EQ(r.code, 0) << r.err;
        return std::make_pair(readFile(dump), readFile(shot));
    };
    const auto a = runWithSeed({"--seed", "7"}, "a");
    const auto b = runWithSeed({"--seed", "7"}, "b");
    const auto joined = runWithSeed({"--seed=7"}, "joined");
    const auto c = runWithSeed({"--seed", "8"}, "c");
    // A missing file reads as an empty string, and two missing files would compare as equal, so
    // the contents are checked first.
    ASSERT_FALSE(a.first.empty());
    ASSERT_FALSE(a.second.empty());
    EXPECT_EQ(a.first, b.first);
    // Comparing inside EXPECT_TRUE keeps a failure from printing the raw bytes of both pictures.
    EXPECT_TRUE(a.second == b.second) << "the two shots differ";
    // --seed=7 is --seed 7, not an unknown option the run quietly ignores.
    EXPECT_EQ(joined.first, a.first);
    EXPECT_TRUE(joined.second == a.second) << "--seed=7 drew another picture than --seed 7";
    // The particles are drawn from the seed, so another seed must give another picture;
    // otherwise the check above proves nothing.
    EXPECT_FALSE(a.second == c.second);
}

// The input stays open between the questions, so a program that waited for the end of its input
// before answering would time out in readLine().
TEST(Program, ScriptFromStandardInputAnswersEachDumpAsItsLineArrives) {
    const std::string dir = freshDir();
    Child child(withScript(demoArgs(dir), "-"));
    ASSERT_TRUE(child.started());
    child.send("dump -\n");
    const std::string first = child.readLine();
    ASSERT_FALSE(first.empty()) << "no answer to the first dump: " << child.err();
    // No wait has been sent yet, so the game clock must still stand at 0; time passes only as the
    // script asks for it.
    EXPECT_DOUBLE_EQ(dumpTime(first), 0.0);
    // The program is still waiting for input: the next answer depends on what we send now.
    child.send("wait 1\ndump -\n");
    const std::string second = child.readLine();
    ASSERT_FALSE(second.empty()) << child.err();
    EXPECT_DOUBLE_EQ(dumpTime(second), 1.0);
    child.send("wait 0.5\ndump -\n");
    EXPECT_DOUBLE_EQ(dumpTime(child.readLine()), 1.5);
    // Closing the input ends the script, which must count as a normal end with code 0.
    EXPECT_EQ(child.finish(), 0);
}

// How long the run lasts leaves no trace outside the process (nothing is logged after the
// opening), so the three seconds are checked on the host's clock in the headless host's tests;
// here the program itself starts the scene and exits cleanly.
TEST(Program, WithoutAScriptStartsTheSceneAndExits) {
    const std::string dir = freshDir();
    auto args = demoArgs(dir);
    args.push_back("--log");
    const RunResult r = runProgram(args);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("0.000 scene DemoScreen\n"), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty());
}

}  // namespace
