/*
 * Checks the program's arguments against one table of options and prints that same table as the
 * --help text and as roff for the manual page. readCommandLine walks the words once, keeps the few
 * values the program itself acts on and stops at the first error; paths that survive the walk then
 * go through the engine's own check. helpText and manOptions loop over the table in its order. A
 * new row is therefore accepted and documented at once, but readCommandLine takes its value only
 * if a line there names it.
 */
#include "program/command_line.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "engine/core/host.h"
#include "engine/core/platform.h"
#include "engine/headless/headless_host.h"

namespace program {

// The table is built on the first call and lives until exit, so references to it and the pointers
// findSpec hands out stay valid. A row with three entries leaves more at nullptr.
const std::vector<OptionSpec>& optionSpecs() {
    static const std::vector<OptionSpec> specs = {
        {"size", "WxH", "window size in pixels (window 450x800, headless 768x1024)"},
        {"fullscreen", nullptr, "fill the whole screen"},
        {"full-redraw", nullptr, "draw and present every frame whole (for comparisons)"},
        {"store", "DIR", "folder of the saved progress",
         "default: $XDG_DATA_HOME/tarnwick, else ~/.local/share/tarnwick; headless: a new "
         "temporary folder, removed at exit"},
        {"assets", "DIR", "folder of the pictures, sounds and font",
         "default: assets beside the program, else ../share/tarnwick/assets from the "
         "program's folder"},
        {"seed", "N", "deal the same boards on every start (a whole number)"},
        {"log", nullptr, "print one line per event on standard error"},
        {"store-url", "URL", "address the more-games button opens (http or https)"},
        {"review-url", "URL", "address the rate button opens (http or https)"},
        {"headless", nullptr, "no window: run on a virtual clock at 60 frames a second"},
        {"script", "FILE|-",
         "play this script (- reads standard input); the window plays it at full speed"},
        {"demo", nullptr, "show the engine's demo scene instead of the game"},
        {"version", nullptr, "print the version and exit"},
        {"help", nullptr, "print this help and exit"},
    };
    return specs;
}

namespace {

// Only the whole name matches: "head" does not find "headless". The result points into the static
// table and is not the caller's to free.
const OptionSpec* findSpec(const std::string& name) {
    const auto& specs = optionSpecs();
    const auto it = std::find_if(specs.begin(), specs.end(),
                                 [&](const OptionSpec& s) { return name == s.name; });
    return it == specs.end() ? nullptr : &*it;
}

// A lone "-" is shorter than the prefix and compares unequal, so it counts as a value; that is
// what lets "--script -" name standard input. An empty word also gives false.
bool looksLikeOption(const std::string& arg) { return arg.compare(0, 2, "--") == 0; }

// roff takes a leading dot or quote as a request and a backslash as an escape; "-" in an
// option's name must be \- to stay a hyphen-minus a reader can search for and copy.
std::string roff(const std::string& text) {
    std::string out;
    for (char ch : text) {
        if (ch == '\\') {
            out += "\\e";
        } else if (ch == '-') {
            out += "\\-";
        } else {
            out += ch;
        }
    }
    // This comes after the loop because the loop would escape the guard's own backslash. The text
    // ".x-y" becomes "\&.x\-y". A leading hyphen needs no guard, as it already starts with its
    // escape.
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
    return out;
}

}  // namespace

// Returns at the first error, with the fields read so far still set, so callers must look at error
// before anything else. When an option is repeated, the last value wins.
CommandLine readCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    std::string script;
    for (size_t i = 0; i < args.size(); ++i) {
        // A bare "--" starts like an option but names none, so the size test skips it along with
        // the stray words.
        const std::string& arg = args[i];
        // Stray words and missing values are the hosts' to report, with their own wording.
        if (!looksLikeOption(arg) || arg.size() == 2) continue;
        const tw::OptionWord word = tw::splitOptionWord(arg);
        const std::string& name = word.name;
        std::string value = word.value;
        const bool inlineValue = word.inlineValue;
        const OptionSpec* spec = findSpec(name);
        if (spec == nullptr) {
            line.error = "unknown option \"--" + name + "\"";
            return line;
        }
        if (spec->value == nullptr && inlineValue) {
            line.error = "--" + name + " takes no value";
            return line;
        }
        // Takes the next word as the value and steps over it, so it is not read again as a stray
        // word. In "--store --headless" the next word is an option: the value stays empty and
        // --headless is still read in its own turn.
        if (spec->value != nullptr && !inlineValue && i + 1 < args.size() &&
            !looksLikeOption(args[i + 1])) {
            value = args[++i];
        }
        if (name == "help") line.help = true;
        if (name == "version") line.version = true;
        if (name == "headless") line.headless = true;
        if (name == "store") line.storeDir = value;
        if (name == "assets") line.assetsDir = value;
        if (name == "script") script = value;
        // An empty address passes here, since a missing value is not this function's to report.
        // The message quotes at most 200 characters of a bad one.
        if ((name == "store-url" || name == "review-url") && !value.empty() &&
            !tw::isOpenableUrl(value)) {
            line.error = "--" + name + " needs an http or https address, not \"" +
                         value.substr(0, 200) + "\"";
            return line;
        }
    }
    // The same checks the headless host makes, so that the window refuses what it would.
    // --help and --version start nothing, so the folders they would use need not exist.
    if (line.help || line.version) return line;
    // Only the two paths are filled in; everything else in the options keeps its default.
    tw::HeadlessOptions files;
    files.assetsDir = line.assetsDir;
    files.scriptPath = script;
    line.error = tw::commandLineProblem(files);
    return line;
}

std::string helpText(const std::string& storeDir, const std::string& assetsDir) {
    std::string text = std::string(tw::kCommandUsage) + "\n";
    text += "A learning game for children aged 3 to 7: letters, words, shapes, sums, memory.\n\n";
    for (const OptionSpec& spec : optionSpecs()) {
        std::string left = std::string("  --") + spec.name;
        if (spec.value != nullptr) left += std::string(" ") + spec.value;
        // Pads the left column to 22 characters, so the 12 of "  --size WxH" gain 10 spaces. A
        // longer entry still gets one space before its help text. The explicit size_t is needed
        // because 22 is an int and std::max would not accept mixed types.
        left.resize(std::max<size_t>(left.size() + 1, 22), ' ');
        std::string help = spec.help;
        // The folder in use now stands here in place of the row's more text, which only the manual
        // page prints.
        if (std::strcmp(spec.name, "store") == 0) help += " (now " + storeDir + ")";
        if (std::strcmp(spec.name, "assets") == 0) help += " (now " + assetsDir + ")";
        text += left + help + "\n";
    }
    text += "\nEvery option may also be written --name=value.\n";
    return text;
}

std::string manOptions() {
    std::string text =
        ".SH OPTIONS\nEvery option may also be written\n.BI \\-\\- name = value\\fR.\n";
    for (const OptionSpec& spec : optionSpecs()) {
        text += ".TP\n";
        if (spec.value == nullptr) {
            text += ".B \\-\\-" + roff(spec.name) + "\n";
        } else {
            // .BI sets its arguments in bold and italic by turns and joins them without a space,
            // so the space before the placeholder has to sit inside the quotes: .BI \-\-size "
            // WxH".
            text += ".BI \\-\\-" + roff(spec.name) + " \" " + roff(spec.value) + "\"\n";
        }
        std::string help = spec.help;
        // The capital is set before roff runs, as roff may put an escape in front of the first
        // letter. The cast keeps toupper defined for bytes above 127.
        help[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(help[0])));
        if (spec.more != nullptr) help += std::string(" (") + spec.more + ")";
        text += roff(help) + ".\n";
    }
    return text;
}

}  // namespace program
