// Runs the built varnoxel-render against the probe plug-ins (ProbePlugin.cpp), which turn
// what the host delivered into the WAV's samples.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "RenderTestSupport.h"

namespace vnx::render::test {
namespace {

const std::string kProbeReplacing = PROBE_REPLACING_PATH;
const std::string kProbeAccumulating = PROBE_ACCUMULATING_PATH;
const std::string kProbeNullEntry = PROBE_NULL_ENTRY_PATH;
const std::string kProbeNoEntry = PROBE_NO_ENTRY_PATH;

// Three tracks at 480 ticks per quarter. Track 0: 120 BPM, 60 BPM from tick 960 (1 s).
// Track 1: note-on 60 vel 127 at 0 s, note-off at 0.5 s, note-on 62 vel 64 at 1 s, and a
// running-status note-on with velocity 0 at tick 1200 (1.5 s).
// Track 2: note-on 48 vel 100 at tick 720 (0.75 s), note-off at tick 1440 (2 s).
Bytes fixtureFile() {
    return smf(1, 480,
               {concat({{0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20},
                        {0x87, 0x40, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40},
                        kEndOfTrack}),
                concat({{0x00, 0x90, 0x3C, 0x7F},
                        {0x83, 0x60, 0x80, 0x3C, 0x40},
                        {0x83, 0x60, 0x90, 0x3E, 0x40},
                        {0x81, 0x70, 0x3E, 0x00},
                        kEndOfTrack}),
                concat({{0x85, 0x50, 0x90, 0x30, 0x64}, {0x85, 0x50, 0x80, 0x30, 0x00}, kEndOfTrack})});
}

struct Impulse {
    double seconds;
    float value;  // as the probe writes it, before the gain
    int track;
};

const std::vector<Impulse> kFixtureImpulses{
    {0.0, 1.0f, 1}, {0.5, -0.5f, 1}, {0.75, 100 / 127.0f, 2}, {1.0, 64 / 127.0f, 1}, {1.5, -0.5f, 1}, {2.0, -0.5f, 2},
};

class RenderCli : public ::testing::Test {
protected:
    void SetUp() override { writeFile(midi(), fixtureFile()); }
    fs::path midi() const { return scratch / "fixture.mid"; }
    fs::path wav() const { return scratch / "out.wav"; }

    ScratchDir scratch;
};

struct RenderCase {
    std::string name;
    std::string plugin;
    int rate;
    int block;
    std::vector<std::string> extra;  // further options
    int onlyTrack;                   // -1: all tracks
    float gain;
    double tempo;    // expected in the time info; 0: from the file's map
    int64_t frames;  // expected WAV length
};

void PrintTo(const RenderCase& c, std::ostream* os) {
    *os << c.name;
}

class RenderThroughProbe : public RenderCli, public ::testing::WithParamInterface<RenderCase> {};

TEST_P(RenderThroughProbe, PlacesEveryEventOnItsFrameAndReportsTheTempo) {
    const RenderCase& c = GetParam();
    std::vector<std::string> args{
        "--plugin", c.plugin, "--rate", std::to_string(c.rate), "--block", std::to_string(c.block)};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    args.insert(args.end(), {midi().string(), wav().string()});
    ToolRun run = runTool(args, scratch);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "") << "no progress bar when stderr is not a terminal";
    // One summary line: audio length, CPU time, speed and the output path.
    double audio = 0, cpu = 0, speed = 0;
    int pathStart = 0;
    ASSERT_EQ(std::sscanf(run.out.c_str(), "rendered %lf s of audio in %lf s CPU (%lfx realtime) -> %n", &audio, &cpu,
                          &speed, &pathStart),
              3)
        << run.out;
    EXPECT_EQ(run.out.substr(static_cast<size_t>(pathStart)), wav().string() + "\n");
    EXPECT_NEAR(audio, static_cast<double>(c.frames) / c.rate, 0.006);

    Wav out = readWav(wav());
    EXPECT_EQ(out.info.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    EXPECT_EQ(out.info.channels, 2);
    EXPECT_EQ(out.info.samplerate, c.rate);
    ASSERT_EQ(out.info.frames, c.frames);

    std::vector<float> expectedLeft(static_cast<size_t>(c.frames), 0.0f);
    for (const Impulse& impulse : kFixtureImpulses) {
        if (c.onlyTrack >= 0 && impulse.track != c.onlyTrack)
            continue;
        expectedLeft[static_cast<size_t>(std::llround(impulse.seconds * c.rate))] += impulse.value * c.gain;
    }
    int leftMismatches = 0, rightMismatches = 0;
    for (sf_count_t frame = 0; frame < c.frames; ++frame) {
        if (std::abs(out.at(frame, 0) - expectedLeft[static_cast<size_t>(frame)]) > 1e-6f && leftMismatches++ < 5)
            ADD_FAILURE() << "left at frame " << frame << ": " << out.at(frame, 0) << ", expected "
                          << expectedLeft[static_cast<size_t>(frame)];
        // Time info is taken at the block's first frame.
        double blockStart = static_cast<double>(frame / c.block * c.block) / c.rate;
        double tempo = c.tempo > 0 ? c.tempo : (blockStart < 1.0 ? 120.0 : 60.0);
        if (std::abs(out.at(frame, 1) - tempo / 1000.0) > 1e-6 && rightMismatches++ < 5)
            ADD_FAILURE() << "right at frame " << frame << ": " << out.at(frame, 1) << " (-1: the probe saw a fault)";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RenderThroughProbe,
    ::testing::Values(
        // (2 s + 0.25 s tail) at 44100 Hz; events fall inside 100-frame blocks.
        RenderCase{"ReplacingOddBlocks", kProbeReplacing, 44100, 100, {"--tail", "0.25"}, -1, 1.0f, 0.0, 99225},
        // Old accumulating entry found through "main"; one track (last event 1.5 s), gain and tempo set.
        RenderCase{"AccumulatingOneTrackWithSettings",
                   kProbeAccumulating,
                   48000,
                   512,
                   {"--tail=0.5", "--track", "1", "--set", "0=0.5", "--tempo", "90", "--program", "3"},
                   1,
                   0.5f,
                   90.0,
                   96000},
        // Every event at frame 0 of its own block.
        RenderCase{"SingleFrameBlocks", kProbeReplacing, 8000, 1, {"--tail", "0"}, -1, 1.0f, 0.0, 16001},
        // One partial block holds the whole render; without a tail it still ends after the last event.
        RenderCase{"BlockLongerThanTheSong", kProbeReplacing, 22050, 65536, {"--tail", "0"}, -1, 1.0f, 0.0, 44101}),
    [](const auto& info) { return info.param.name; });

TEST_F(RenderCli, DefaultPluginIsVarnoxelBesideTheProgram) {
    // The tool finds <its folder>/../Varnoxel/Varnoxel.so; a copy of it gets the probe there.
    fs::create_directories(scratch / "bin");
    fs::create_directories(scratch / "Varnoxel");
    fs::copy_file(kTool, scratch / "bin" / "varnoxel-render");
    fs::copy_file(kProbeReplacing, scratch / "Varnoxel" / "Varnoxel.so");
    ToolRun run =
        runProgram(scratch / "bin" / "varnoxel-render", {"--tail", "0", midi().string(), wav().string()}, scratch);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(readWav(wav()).info.frames, 96001);
}

TEST_F(RenderCli, HelpGoesToStdout) {
    ToolRun run = runTool({"--help"}, scratch);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.out.find("usage: varnoxel-render [options] input.mid output.wav"), std::string::npos);
    EXPECT_EQ(run.err, "");
}

TEST_F(RenderCli, RefusesBadJobsWithOneLineAndNoOutput) {
    const fs::path text = scratch / "notes.txt";
    const fs::path truncated = scratch / "truncated.mid";
    writeFile(text, Bytes{'h', 'e', 'l', 'l', 'o', '\n'});
    Bytes cut = fixtureFile();
    cut.resize(cut.size() - 3);
    writeFile(truncated, cut);
    const std::string dir = scratch.path().string(), in = midi().string(), out = wav().string();
    const std::string missingFolderOut = dir + "/no/such/folder/out.wav";

    const struct {
        const char* name;
        std::vector<std::string> args;
        int exitCode;
        std::string message;  // part of the first line
    } cases[] = {
        {"missing plug-in", {"--plugin", dir + "/absent.so", in, out}, 1, "plug-in not found: " + dir + "/absent.so"},
        {"not a plug-in", {"--plugin", text.string(), in, out}, 1, "cannot load plug-in " + text.string()},
        {"no entry point", {"--plugin", kProbeNoEntry, in, out}, 1, "no VSTPluginMain or main entry point"},
        {"null from the entry point", {"--plugin", kProbeNullEntry, in, out}, 1, "returned no plug-in"},
        {"not a MIDI file", {"--plugin", kProbeReplacing, text.string(), out}, 1, "not a Standard MIDI File"},
        {"truncated MIDI file", {"--plugin", kProbeReplacing, truncated.string(), out}, 1, "truncated"},
        {"missing MIDI file",
         {"--plugin", kProbeReplacing, dir + "/absent.mid", out},
         1,
         "cannot read " + dir + "/absent.mid"},
        {"unwritable output",
         {"--plugin", kProbeReplacing, in, missingFolderOut},
         1,
         "cannot write " + missingFolderOut},
        {"program out of range",
         {"--plugin", kProbeReplacing, "--program", "5", in, out},
         1,
         "--program 5: the plug-in has 4 program(s), numbered from 1"},
        {"parameter out of range",
         {"--plugin", kProbeReplacing, "--set", "1=0.5", in, out},
         1,
         "--set 1: the plug-in has 1 parameter(s)"},
        {"track out of range",
         {"--plugin", kProbeReplacing, "--track", "3", in, out},
         1,
         "--track 3: " + in + " has 3 track(s)"},
        {"not a number", {"--rate", "44k", in, out}, 2, "--rate: '44k' is not a number"},
        {"decimal comma", {"--tail", "0,5", in, out}, 2, "--tail: '0,5' is not a number"},
        {"parameter value above 1", {"--set", "0=1.5", in, out}, 2, "--set value: '1.5'"},
        {"zero block size", {"--block", "0", in, out}, 2, "--block: '0'"},
        {"unknown option", {"--speed", "2", in, out}, 2, "unknown option --speed"},
        {"option without its value", {in, out, "--plugin"}, 2, "--plugin needs a value"},
        {"no output file", {in}, 2, "missing output file"},
        {"extra argument", {in, out, "more.wav"}, 2, "unexpected argument 'more.wav'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(wav());
        ToolRun run = runTool(c.args, scratch);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.err.rfind("varnoxel-render: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        if (c.exitCode == 1) {
            EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
        } else {
            EXPECT_NE(run.err.find("usage: varnoxel-render"), std::string::npos);
        }
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(fs::exists(wav())) << "nothing is written for a refused job";
    }
}

}  // namespace
}  // namespace vnx::render::test
