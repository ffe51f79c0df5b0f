// The tarnwick program's whole command line: every option any host or the game takes, the
// --help text built from it and the check that refuses an option nobody would read. The hosts
// parse their own options; this table is what lets the program say "unknown option" instead of
// quietly handing a typo to the game.
#pragma once

#include <string>
#include <vector>

namespace program {

struct OptionSpec {
    const char* name;            // without the leading "--"
    const char* value;           // the value's placeholder ("DIR"), nullptr for a switch
    const char* help;            // one line
    const char* more = nullptr;  // what the manual page adds to the line, if anything
};

const std::vector<OptionSpec>& optionSpecs();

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
// A value no host could use (a missing folder, a script that is a folder, an address that is
// not http or https) is refused here, before any window opens.

CommandLine readCommandLine(const std::vector<std::string>& args);

// The --help text; storeDir and assetsDir are the folders this start would use.
std::string helpText(const std::string& storeDir, const std::string& assetsDir);

// The OPTIONS section of the manual page, in roff, from the same table as --help.
std::string manOptions();

}  // namespace program
