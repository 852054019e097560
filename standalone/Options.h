// The standalone program's command line. Main thread.
#pragma once

#include <string>

namespace vnx {

struct Options {
    bool help = false;
    bool version = false;
    bool noGui = false;
    bool connect = false;
    int program = 0;   // 1..256 as the panel numbers them; 0 keeps the restored program
    std::string bank;  // a bank file loaded over the restored programs
    std::string jackName = "Varnoxel";
};

// Reads argv into options; false, with problem set to one line, for an unknown option, a
// missing value or a program number outside 1..256.
bool parseOptions(int argc, const char* const* argv, Options& options, std::string& problem);

// The text of --help.
const char* usageText();

}  // namespace vnx
