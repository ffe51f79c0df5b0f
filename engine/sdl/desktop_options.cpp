/*
 * Turns the command line into options in one pass, and works out and creates the folder for the
 * store. The number and size helpers check a whole value before writing it, so a refused one
 * leaves the default standing. The first bad argument ends the parse with ok false and a message,
 * while options keeps what was read before it. Only makeUserOnlyDirs touches the file system.
 */
#include "engine/sdl/desktop_options.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "engine/core/host.h"

namespace tw {

namespace {

// Largest window side we accept; beyond this the GPU would refuse the surface anyway.
constexpr int kMaxWindowSide = 16384;

// Digits only, so signs and spaces are refused. The limit of five characters keeps the sum at
// 99999 or less, which fits an int, before the range is checked.
bool parsePositive(const std::string& text, int& out) {
    if (text.empty() || text.size() > 5) return false;
    int value = 0;
    for (char ch : text) {
        if (ch < '0' || ch > '9') return false;
        value = value * 10 + (ch - '0');
    }
    if (value < 1 || value > kMaxWindowSide) return false;
    out = value;
    return true;
}

// Splits at the first x: "450x800x2" fails because "800x2" is not a number, and "450x" because its
// second half is empty.
bool parseSize(const std::string& text, int& w, int& h) {
    size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    int pw = 0, ph = 0;
    if (!parsePositive(text.substr(0, x), pw) || !parsePositive(text.substr(x + 1), ph)) {
        return false;
    }
    w = pw;
    h = ph;
    return true;
}

bool parseSeed(const std::string& text, uint64_t& out) {
    if (text.empty() || text.size() > 20) return false;
    uint64_t value = 0;
    for (char ch : text) {
        if (ch < '0' || ch > '9') return false;
        uint64_t digit = static_cast<uint64_t>(ch - '0');
        // Tests before multiplying, as unsigned overflow would wrap silently. With value at
        // 1844674407370955161, a digit of 5 passes and gives UINT64_MAX exactly, while a 6 is
        // refused.
        if (value > (UINT64_MAX - digit) / 10) return false;
        value = value * 10 + digit;
    }
    out = value;
    return true;
}

// A single dash is not an option, so "-" or "-5" can stand as a value.
bool isOption(const char* arg) { return arg != nullptr && std::strncmp(arg, "--", 2) == 0; }

}  // namespace

DesktopOptionsResult parseDesktopOptions(int argc, const char* const* argv) {
    DesktopOptionsResult result;
    DesktopOptions& o = result.options;
    auto fail = [&](const std::string& why) {
        result.ok = false;
        result.error = why;
        return result;
    };
    for (int i = 1; i < argc; ++i) {
        const char* raw = argv[i];
        if (raw == nullptr) continue;
        std::string arg = raw;
        // A bare "--" is refused too; it does not mark the end of the options here.
        if (!isOption(raw) || arg.size() == 2) return fail("unexpected argument '" + arg + "'");
        // "--name=value" is accepted as well as "--name value".
        const OptionWord word = splitOptionWord(arg);
        const std::string& name = word.name;
        std::string value = word.value;
        const bool hasInlineValue = word.inlineValue;
        auto takeValue = [&](std::string& out) {
            if (hasInlineValue) {
                out = value;
                return true;
            }
            // Moving i past the value keeps the loop from reading it again as an argument.
            if (i + 1 >= argc || argv[i + 1] == nullptr) return false;
            out = argv[++i];
            return true;
        };
        if (name == "fullscreen") {
            o.fullscreen = true;
        } else if (name == "full-redraw") {
            o.fullRedraw = true;
        } else if (name == "log") {
            o.log = true;
        } else if (name == "size") {
            std::string text;
            if (!takeValue(text) || !parseSize(text, o.width, o.height)) {
                return fail("--size needs WxH, for example 450x800");
            }
        } else if (name == "seed") {
            std::string text;
            if (!takeValue(text) || !parseSeed(text, o.seed)) {
                return fail("--seed needs a whole number");
            }
        } else if (name == "assets" || name == "store") {
            std::string text;
            if (!takeValue(text) || text.empty()) return fail("--" + name + " needs a folder");
            (name == "assets" ? o.assetsDir : o.storeDir) = text;
        } else if (name == "script") {
            if (!takeValue(o.scriptPath) || o.scriptPath.empty()) {
                return fail("--script needs a file, or - for standard input");
            }
        } else if (name.empty()) {
            return fail("unexpected argument '" + arg + "'");
        } else {
            // "--level 3" stores "3", but in "--level --log" the next word is left for the loop.
            // If a name is given twice, the later value stands.
            if (!hasInlineValue && i + 1 < argc && argv[i + 1] != nullptr &&
                !isOption(argv[i + 1])) {
                value = argv[++i];
            }
            o.extra[name] = value;
        }
    }
    return result;
}

std::string defaultStoreDir(const char* xdgDataHome, const char* home) {
    // The base directory rules say relative values are to be ignored.
    if (xdgDataHome != nullptr && xdgDataHome[0] == '/') {
        return std::string(xdgDataHome) + "/tarnwick";
    }
    // Reached also when XDG_DATA_HOME is empty or relative. The home folder itself need only be
    // non-empty.
    if (home != nullptr && home[0] != '\0') return std::string(home) + "/.local/share/tarnwick";
    return {};
}

// Makes one level at a time, parents first: "/a/b/c" tries "/a", "/a/b", then "/a/b/c". Folders
// that already exist keep the permissions they have.
bool makeUserOnlyDirs(const std::string& dir) {
    if (dir.empty()) return false;
    std::string path;
    size_t pos = 0;
    while (pos != std::string::npos) {
        size_t next = dir.find('/', pos + 1);
        path = dir.substr(0, next);
        pos = next;
        if (path.empty() || path == "/") continue;
        if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat st {};
    // mkdir reports EEXIST for a plain file as well, so only this check shows that dir is a
    // folder. stat follows links, so a link to a folder counts.
    return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace tw
