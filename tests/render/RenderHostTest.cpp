// Renders the demo song through real instruments: Debian's amsynth (proves the host speaks the
// interface a third-party plug-in expects) and our own Varnoxel.so.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "MidiFile.h"
#include "RenderTestSupport.h"

namespace vnx::render::test {
namespace {

const fs::path kDemo = fs::path(VARNOXEL_SOURCE_DIR) / "examples" / "demo.mid";
const fs::path kAmsynth = "/usr/lib/vst/amsynth_vst.so";
const fs::path kVarnoxel = fs::path(VARNOXEL_OUT_DIR) / "Varnoxel.so";

constexpr int kRate = 44100;
constexpr int kBlock = 256;
constexpr double kTail = 1.0;

// Renders the demo and checks the file's format and length (events + tail, within one block).
Wav renderDemo(const fs::path& plugin, const std::vector<std::string>& extra, const ScratchDir& scratch) {
    const fs::path out = scratch / "demo.wav";
    std::vector<std::string> args{"--plugin", plugin.string(),        "--rate", std::to_string(kRate),
                                  "--block",  std::to_string(kBlock), "--tail", "1"};
    args.insert(args.end(), extra.begin(), extra.end());
    args.insert(args.end(), {kDemo.string(), out.string()});
    ToolRun run = runTool(args, scratch);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    if (run.exitCode != 0)
        return {};

    Wav wav = readWav(out);
    EXPECT_EQ(wav.info.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    EXPECT_EQ(wav.info.channels, 2);
    EXPECT_EQ(wav.info.samplerate, kRate);
    const double expected = (readMidiFile(kDemo).events.back().seconds + kTail) * kRate;
    EXPECT_NEAR(static_cast<double>(wav.info.frames), expected, kBlock);
    return wav;
}

TEST(RenderHost, AmsynthPlaysTheDemo) {
    if (!fs::exists(kAmsynth))
        GTEST_SKIP() << kAmsynth << " is not installed (Debian package amsynth)";
    ScratchDir scratch;
    Wav wav = renderDemo(kAmsynth, {"--program", "3"}, scratch);
    ASSERT_FALSE(wav.samples.empty());

    double sumSquares = 0.0;
    for (float sample : wav.samples) {
        ASSERT_TRUE(std::isfinite(sample));
        sumSquares += static_cast<double>(sample) * sample;
    }
    const double rms = std::sqrt(sumSquares / static_cast<double>(wav.samples.size()));
    EXPECT_GT(rms, 0.01) << "the demo should be clearly audible";
}

TEST(RenderHost, VarnoxelPlaysTheDemo) {
#ifndef VARNOXEL_PLUGIN_BUILT
    if (!fs::exists(kVarnoxel))
        GTEST_SKIP() << kVarnoxel << " is not built in this tree";
#endif
    ScratchDir scratch;
    Wav wav = renderDemo(kVarnoxel, {}, scratch);
    for (float sample : wav.samples)
        ASSERT_TRUE(std::isfinite(sample));
}

}  // namespace
}  // namespace vnx::render::test
