// Renders a demo through the plug-in (factory programs, chords, a sweep of the proc functions,
// at 48 kHz so the rate converter takes part) and writes it as raw stereo floats, or compares it
// with such a file from another build: the same length, and the difference (null) below -80 dB
// of the reference's level.
// Usage: cross_render write FILE | cross_render compare FILE
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/BuildInstallation.h"
#include "tests/support/PluginRunner.h"
#include "tests/support/TempDir.h"

namespace vnx::test {
namespace {

std::vector<float> renderDemo() {
    TempDir config("cross-render");
    const BuildInstallation install;  // the build's waveform data and bank
    install.useFrom(config);
    FakeHost host;
    SynthPlugin plugin(&FakeHost::callback);
    PluginRunner run(plugin);
    run.setRate(48000.0f);
    std::vector<float> interleaved;
    for (int program : {0, 7, 19, 42, 77, 101}) {
        run.midi(0xC0, static_cast<unsigned char>(program), 0);
        for (int note : {43, 55, 59, 62, 66}) {
            run.noteOn(note, 70 + note % 40, note);
        }
        for (int b = 0; b < 120; ++b) {
            if (b == 90) {
                for (int note : {43, 55, 59, 62, 66}) {
                    run.noteOff(note, 17);
                }
            }
            run.midi(0xB0, 1, static_cast<unsigned char>(b));
            const Stereo part = run.block(256);
            for (size_t i = 0; i < part.left.size(); ++i) {
                interleaved.push_back(part.left[i]);
                interleaved.push_back(part.right[i]);
            }
        }
    }
    return interleaved;
}

int compare(const std::vector<float>& ours, const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<float> theirs(ours.size() + 1);
    in.read(reinterpret_cast<char*>(theirs.data()), static_cast<std::streamsize>(theirs.size() * sizeof(float)));
    const size_t count = static_cast<size_t>(in.gcount()) / sizeof(float);
    if (count != ours.size()) {
        std::fprintf(stderr, "cross_render: %zu samples here, %zu in %s\n", ours.size(), count, path.c_str());
        return 1;
    }
    double signal = 0.0;
    double difference = 0.0;
    size_t different = 0;
    for (size_t i = 0; i < count; ++i) {
        signal += static_cast<double>(theirs[i]) * theirs[i];
        const double d = static_cast<double>(ours[i]) - theirs[i];
        difference += d * d;
        different += std::memcmp(&ours[i], &theirs[i], sizeof(float)) != 0 ? 1 : 0;
    }
    const double db = difference > 0.0 ? 10.0 * std::log10(difference / signal) : -INFINITY;
    std::printf("cross_render: %zu samples, %zu differ, null %.1f dB below the reference\n", count, different, -db);
    if (signal <= 0.0 || !(db < -80.0)) {
        std::fprintf(stderr, "cross_render: the null is not below -80 dB (or the reference is silent)\n");
        return 1;
    }
    return 0;
}

}  // namespace
}  // namespace vnx::test

int main(int argc, char** argv) {
    const std::string mode = argc == 3 ? argv[1] : "";
    if (mode != "write" && mode != "compare") {
        std::fprintf(stderr, "usage: cross_render write FILE | cross_render compare FILE\n");
        return 2;
    }
    const std::vector<float> audio = vnx::test::renderDemo();
    if (mode == "compare") {
        return vnx::test::compare(audio, argv[2]);
    }
    std::ofstream out(argv[2], std::ios::binary);
    out.write(reinterpret_cast<const char*>(audio.data()), static_cast<std::streamsize>(audio.size() * sizeof(float)));
    return out ? 0 : 1;
}
