// varnoxel-demo-picture: draws a WAV file's waveform above its spectrogram, for the demo.
// Exit codes: 0 done, 1 a file could not be read or written, 2 bad command line.

#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "DemoPicture.h"

namespace {

constexpr const char* kUsage =
    "usage: varnoxel-demo-picture [--title TEXT] input.wav spectrogram.png output.png\n"
    "Draws the waveform of input.wav (left channel above right) with a caption holding the\n"
    "title, the duration and the peak level, and puts spectrogram.png unchanged below it.\n"
    "The picture is as wide as the spectrogram, which is typically made with\n"
    "  sox input.wav -n spectrogram -x 1200 -y 400 -t TITLE -o spectrogram.png\n"
    "\n"
    "options:\n"
    "  --title TEXT  caption title (default: the WAV's file name)\n"
    "  --help        show this text\n";

struct UsageError {
    std::string message;
};

struct Options {
    vnx::picture::PictureRequest request;
    bool help = false;
};

Options parseOptions(int argc, char** argv) {
    Options options;
    std::vector<std::string_view> positional;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            positional.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help" || arg == "-h") {
            options.help = true;
            return options;
        } else if (arg == "--title") {
            if (i + 1 >= argc)
                throw UsageError{"--title needs a value"};
            options.request.title = argv[++i];
        } else if (arg.starts_with("--title=")) {
            options.request.title = std::string(arg.substr(8));
        } else {
            throw UsageError{"unknown option " + std::string(arg)};
        }
    }
    if (positional.size() < 3)
        throw UsageError{"needs input.wav, spectrogram.png and output.png"};
    if (positional.size() > 3)
        throw UsageError{"unexpected argument '" + std::string(positional[3]) + "'"};
    options.request.wav = positional[0];
    options.request.spectrogram = positional[1];
    options.request.output = positional[2];
    return options;
}

}  // namespace

// Under LeakSanitizer: fontconfig, which cairo loads to draw text, keeps its configuration
// until the process ends and never frees it. Not ours to free; all other leaks still count.
// The table of suppressions used is not printed, so stderr stays as the tool writes it.
// Unused outside sanitizer builds.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_options() {
    return "print_suppressions=0";
}
// Under AddressSanitizer the common flags are read from its own defaults.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
    return "print_suppressions=0";
}

int main(int argc, char** argv) {
    // No setlocale() call: the C locale keeps the caption's numbers locale-independent.
    Options options;
    try {
        options = parseOptions(argc, argv);
    } catch (const UsageError& e) {
        std::fprintf(stderr, "varnoxel-demo-picture: %s\n%s", e.message.c_str(), kUsage);
        return 2;
    }
    if (options.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    try {
        vnx::picture::makeDemoPicture(options.request);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "varnoxel-demo-picture: %s\n", e.what());
        return 1;
    }
}
