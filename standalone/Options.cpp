#include "standalone/Options.h"

#include <charconv>
#include <cstring>
#include <string_view>

namespace vnx {

bool parseOptions(int argc, const char* const* argv, Options& options, std::string& problem) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                problem = "option " + std::string(arg) + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--version") {
            options.version = true;
        } else if (arg == "--no-gui") {
            options.noGui = true;
        } else if (arg == "--connect") {
            options.connect = true;
        } else if (arg == "--program") {
            std::string text;
            if (!value(text)) {
                return false;
            }
            int number = 0;
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
            if (error != std::errc() || end != text.data() + text.size() || number < 1 || number > 256) {
                problem = "--program takes a number from 1 to 256, not '" + text + "'";
                return false;
            }
            options.program = number;
        } else if (arg == "--bank") {
            if (!value(options.bank)) {
                return false;
            }
        } else if (arg == "--jack-name") {
            if (!value(options.jackName)) {
                return false;
            }
            if (options.jackName.empty()) {
                problem = "--jack-name needs a name";
                return false;
            }
        } else {
            problem = "unknown option '" + std::string(arg) + "'";
            return false;
        }
    }
    return true;
}

const char* usageText() {
    return "usage: varnoxel [OPTION]...\n"
           "Plays the Varnoxel synthesizer as a JACK client: MIDI in, stereo audio out.\n"
           "\n"
           "  --no-gui          no window: audio and MIDI only (stop with Ctrl+C or SIGTERM)\n"
           "  --connect         connect the outputs to the system playback ports and every\n"
           "                    physical MIDI output to the MIDI input\n"
           "  --program N       start with program N (1..256)\n"
           "  --bank FILE       load a bank file (.vxb) at start\n"
           "  --jack-name NAME  the JACK client's name (default Varnoxel)\n"
           "  --version         print the version and exit\n"
           "  --help            print this text and exit\n"
           "\n"
           "The instrument is saved on quit to VarnoxelStandalone.state in the settings folder\n"
           "(~/.config/QRT/) and restored at the next start.\n";
}

}  // namespace vnx
