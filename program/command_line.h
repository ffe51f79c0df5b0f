// The tarnwick program's whole command line: every option any host or the game takes, the
// --help text built from it and the check that refuses an option nobody would read. The hosts
// parse their own options; this table is what lets the program say "unknown option" instead of
// quietly handing a typo to the game.
#pragma once

#include <string>
#include <vector>

namespace program {

struct OptionSpec {
    const char* name;   // without the leading "--"
    const char* value;  // the value's placeholder ("DIR"), nullptr for a switch
    const char* help;   // one line
};

const std::vector<OptionSpec>& optionSpecs();

extern const char* const kUsageLine;

// What the command line asks of the program itself, before any host sees it.
struct CommandLine {
    bool help = false;
    bool version = false;
    bool headless = false;
    std::string storeDir;   // --store, when given
    std::string assetsDir;  // --assets, when given
    std::string error;      // non-empty: refuse with this message and the usage line
};

// args excludes the program name. Options may be written "--name value" or "--name=value".
CommandLine readCommandLine(const std::vector<std::string>& args);

// The --help text; storeDir and assetsDir are the folders this start would use.
std::string helpText(const std::string& storeDir, const std::string& assetsDir);

}  // namespace program
