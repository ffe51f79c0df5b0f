// Command lines as a shell, a desktop entry or a page address may hand them over: the input's
// lines are the words (argv), and the whole input is also read as a page's query string.
// The program's check and each host's own parser must agree on what is an option.
#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/host.h"
#include "engine/headless/headless_host.h"
#include "engine/sdl/desktop_options.h"
#include "engine/web/web_query.h"
#include "program/command_line.h"
#include "tests/fuzz/fuzz_support.h"

using tw::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> args;
    std::istringstream in(input);
    for (std::string word; std::getline(in, word);) args.push_back(word);

    for (const std::string& arg : args) {
        if (arg.compare(0, 2, "--") != 0) continue;
        const tw::OptionWord word = tw::splitOptionWord(arg);
        require(word.name.find('=') == std::string::npos, "an option's name holds no '='");
        require(arg == "--" + word.name + (word.inlineValue ? "=" + word.value : ""),
                "an option word splits into its name and value and nothing is lost");
    }

    const program::CommandLine line = program::readCommandLine(args);
    std::set<std::string> known;
    for (const program::OptionSpec& spec : program::optionSpecs()) known.insert(spec.name);

    tw::HeadlessOptions headless;
    std::string error;
    const bool headlessOk = tw::parseHeadlessArgs(args, headless, error);
    require(headlessOk || !error.empty(), "a refused headless command line says why");

    std::vector<const char*> argv{"tarnwick"};
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    const tw::DesktopOptionsResult desktop =
        tw::parseDesktopOptions(static_cast<int>(argv.size()), argv.data());
    require(desktop.ok || !desktop.error.empty(), "a refused desktop command line says why");

    if (line.error.empty()) {
        // Past the program's check, every option a host hands on is one somebody reads.
        if (headlessOk) {
            for (const auto& [name, value] : headless.options) {
                require(known.count(name) == 1, "the headless host hands on only known options");
            }
        }
        if (desktop.ok) {
            for (const auto& [name, value] : desktop.options.extra) {
                require(known.count(name) == 1, "the desktop host hands on only known options");
            }
        }
    }

    (void)tw::parseWebQuery(input);
    return 0;
}
