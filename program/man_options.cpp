// Prints the manual page's OPTIONS section from the program's option table, so the page and
// --help never list different options. Run by the build (dist/) to make tarnwick.6.
#include <cstdio>

#include "program/command_line.h"

int main() {
    std::fputs(program::manOptions().c_str(), stdout);
    return 0;
}
