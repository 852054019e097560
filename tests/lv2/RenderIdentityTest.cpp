// The LV2 plug-in gives the VST 2 plug-in's samples to the bit: varnoxel-render plays the same
// MIDI file through each (--lv2 for the LV2 one) at 44.1 and 48 kHz. The phrase holds what the
// doors translate: notes, controllers, pitch bend, sustain, program changes, CC 120 and 121 at
// their frames, and a tempo the synced echo follows; a program is chosen by MIDI program change,
// by --program (VST 2) against its preset (LV2).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lv2/Lv2Identity.h"
#include "tests/render/RenderTestSupport.h"
#include "tests/support/TempDir.h"

namespace vnx::test {
namespace {

using namespace vnx::render::test;

// A variable-length quantity of a delta time.
Bytes delta(uint32_t ticks) {
    Bytes out{static_cast<uint8_t>(ticks & 0x7F)};
    while (ticks >>= 7) {
        out.insert(out.begin(), static_cast<uint8_t>(0x80 | (ticks & 0x7F)));
    }
    return out;
}

struct Step {
    uint32_t ticks;  // after the step before, at 480 per quarter
    Bytes message;
};

// 133 beats per minute; two programs by program change, chords held by the pedal, the mod wheel
// and the bend moving, everything silenced by CC 120 with a note after it, controllers reset by
// CC 121.
Bytes phrase() {
    const Step steps[] = {
        {0, {0xFF, 0x51, 0x03, 0x06, 0xE2, 0x38}},
        {0, {0xC0, 5}},
        {0, {0x90, 48, 100}},
        {0, {0x90, 55, 90}},
        {10, {0x90, 60, 80}},
        {240, {0xB0, 1, 64}},
        {120, {0xE0, 0, 80}},
        {0, {0xB0, 64, 127}},
        {240, {0x80, 48, 0}},
        {0, {0x80, 55, 0}},
        {0, {0x80, 60, 0}},
        {480, {0xB0, 64, 0}},
        {5, {0xC0, 12}},
        {0, {0x90, 69, 110}},
        {0, {0x90, 64, 70}},
        {600, {0xB0, 120, 0}},
        {7, {0x90, 72, 96}},
        {240, {0xB0, 121, 0}},
        {480, {0x80, 72, 0}},
        {0, {0x80, 69, 0}},
        {0, {0x80, 64, 0}},
    };
    Bytes track;
    for (const Step& step : steps) {
        const Bytes time = delta(step.ticks);
        track.insert(track.end(), time.begin(), time.end());
        track.insert(track.end(), step.message.begin(), step.message.end());
    }
    track.insert(track.end(), kEndOfTrack.begin(), kEndOfTrack.end());
    return smf(0, 480, {track});
}

bool sameBits(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

double peak(const std::vector<float>& samples) {
    double most = 0.0;
    for (float s : samples) {
        most = std::max(most, static_cast<double>(std::abs(s)));
    }
    return most;
}

struct Case {
    const char* name;
    bool demo;                     // the demo song, else the phrase
    std::vector<std::string> vst;  // options of the VST 2 render
    std::vector<std::string> lv2;  // options of the LV2 render, besides --lv2
};

TEST(Lv2Render, GivesTheVst2SamplesToTheBit) {
    TempDir config("config");
    config.setAsConfigHome();  // no settings: each plug-in reads its own folder
    ScratchDir scratch;
    writeFile(scratch / "phrase.mid", phrase());
    const std::string demo = std::string(VARNOXEL_SOURCE_DIR) + "/examples/demo.mid";
    // A synced echo with feedback, so that the tempo shows in the sound.
    const std::vector<std::string> echo = {"--set", "52=1", "--set", "50=0.5", "--set", "51=0.6"};
    const std::string preset7 = std::string(lv2::kPresetPrefix) + "7";
    const Case cases[] = {
        {"demo song", true, {}, {}},
        {"phrase, programs by program change", false, echo, echo},
        {"phrase, program 7 by --program and by preset",
         false,
         {"--program", "7", "--tail", "3"},
         {"--preset", preset7, "--tail", "3"}},
    };
    for (const Case& c : cases) {
        for (const char* rate : {"44100", "48000"}) {
            SCOPED_TRACE(std::string(c.name) + " at " + rate);
            const std::string input = c.demo ? demo : (scratch / "phrase.mid").string();
            std::vector<std::string> vst = {"--rate", rate, "--block", "300"};
            vst.insert(vst.end(), c.vst.begin(), c.vst.end());
            vst.insert(vst.end(), {input, (scratch / "vst.wav").string()});
            std::vector<std::string> lv2 = {"--rate", rate, "--block", "300", "--lv2", lv2::kPluginUri};
            lv2.insert(lv2.end(), c.lv2.begin(), c.lv2.end());
            lv2.insert(lv2.end(), {input, (scratch / "lv2.wav").string()});
            const ToolRun vstRun = runTool(vst, scratch);
            ASSERT_EQ(vstRun.exitCode, 0) << vstRun.err;
            const ToolRun lv2Run = runTool(lv2, scratch);
            ASSERT_EQ(lv2Run.exitCode, 0) << lv2Run.err;
            const Wav fromVst = readWav(scratch / "vst.wav");
            const Wav fromLv2 = readWav(scratch / "lv2.wav");
            EXPECT_GT(peak(fromVst.samples), 0.01);
            EXPECT_TRUE(sameBits(fromVst.samples, fromLv2.samples));
        }
    }
}

}  // namespace
}  // namespace vnx::test
