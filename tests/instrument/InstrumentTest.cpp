// The instrument driven directly, without any plug-in format: MIDI and blocks, parameters and
// programs, the editor's gestures as a door hears them, its evolution requests, and the
// session state.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "instrument/Instrument.h"
#include "tests/support/BuildInstallation.h"

namespace vnx::test {
namespace {

struct NoTempo final : TempoSource {
    bool hostTempo(double&) override { return false; }
};

// What a door hears of the editor's gestures.
struct Gestures final : EditListener {
    std::vector<std::string> heard;
    void editBegan(int index) override { heard.push_back("begin " + std::to_string(index)); }
    void edited(int index, float value) override {
        heard.push_back("edit " + std::to_string(index) + " " + std::to_string(value));
    }
    void editEnded(int index) override { heard.push_back("end " + std::to_string(index)); }
};

class InstrumentTest : public ::testing::Test {
protected:
    InstrumentTest() : config_("config") {
        install_.useFrom(config_);
        instrument = std::make_unique<Instrument>();
    }

    // One block of frames at 48 kHz; the RMS of its left channel.
    double block(int frames) {
        std::vector<float> left(static_cast<size_t>(frames), 0.5f), right(static_cast<size_t>(frames), 0.5f);
        float* outputs[] = {left.data(), right.data()};
        instrument->process(outputs, frames, 48000.0f, tempo_);
        double sum = 0.0;
        for (float x : left) {
            sum += static_cast<double>(x) * x;
        }
        return std::sqrt(sum / frames);
    }

    TempDir config_;
    BuildInstallation install_;
    NoTempo tempo_;
    std::unique_ptr<Instrument> instrument;
};

TEST_F(InstrumentTest, PlaysMidiAtItsFramesAndFallsSilentWhenInactive) {
    block(48000);  // past the fade-in of the first program
    instrument->queueMidi(300, 0x90, 60, 100);
    std::vector<float> left(1024), right(1024);
    float* outputs[] = {left.data(), right.data()};
    instrument->process(outputs, 1024, 48000.0f, tempo_);
    double before = 0.0;
    for (int i = 0; i < 290; ++i) {
        before = std::max(before, static_cast<double>(std::fabs(left[static_cast<size_t>(i)])));
    }
    EXPECT_LT(before, 1e-6);
    EXPECT_GT(block(4800), 1e-3);
    instrument->setActive(false);
    EXPECT_EQ(block(256), 0.0) << "silence, not what the buffers held";
    instrument->setActive(true);
    instrument->queueMidi(0, 0xB0, 123, 0);  // all notes off
    block(48000);
    EXPECT_EQ(instrument->engine().voiceCount(), 0);
}

TEST_F(InstrumentTest, TheEditorsGesturesReachTheDoorAndChangeTheValue) {
    Gestures door;
    instrument->setEditListener(&door);
    EditorHost& editor = *instrument;
    editor.beginEdit(46);
    editor.edit(46, 0.25f);
    editor.edit(46, 7.0f);  // limited to the parameter's range
    editor.endEdit(46);
    editor.edit(64, 0.5f);  // no parameter: nothing
    EXPECT_EQ(door.heard, (std::vector<std::string>{"begin 46", "edit 46 0.250000", "edit 46 1.000000", "end 46"}));
    EXPECT_EQ(instrument->parameter(46), 1.0f);
    // The host's own changes are no gestures of the editor.
    door.heard.clear();
    instrument->setParameter(46, 0.5f);
    EXPECT_TRUE(door.heard.empty());
}

TEST_F(InstrumentTest, EvolutionRequestsWaitForTheAudioWhileItRuns) {
    instrument->setProgram(3);
    const float child = instrument->store().evolution().slotValues(5)[46];
    // No audio yet: the child is taken at once.
    instrument->takeChild(5);
    EXPECT_EQ(instrument->parameter(46), child);
    // While audio runs, by the next block.
    block(64);
    const float other = instrument->store().evolution().slotValues(6)[46];
    instrument->takeChild(6);
    EXPECT_EQ(instrument->parameter(46), child);
    block(64);
    EXPECT_EQ(instrument->parameter(46), other);
    // A suspended instrument takes what was left.
    const float third = instrument->store().evolution().slotValues(7)[46];
    instrument->takeChild(7);
    instrument->setActive(false);
    EXPECT_EQ(instrument->parameter(46), third);
}

TEST_F(InstrumentTest, TheSessionStateRestoresEverythingAndABrokenOneNothing) {
    instrument->setProgram(7);
    instrument->setParameter(46, 0.123f);
    instrument->renameCurrentProgram("Kept");
    const std::vector<unsigned char> state = instrument->sessionState(false);
    ASSERT_FALSE(state.empty());

    Instrument restored;
    ASSERT_TRUE(restored.restoreSessionState(state.data(), state.size(), false));
    EXPECT_EQ(restored.currentProgram(), 7);
    EXPECT_EQ(restored.parameter(46), 0.123f);
    EXPECT_STREQ(restored.programName(7), "Kept");
    EXPECT_EQ(restored.sessionState(false), state);

    std::vector<unsigned char> broken = state;
    broken[0] ^= 0x5A;  // not our marker
    const std::vector<unsigned char> before = restored.sessionState(false);
    EXPECT_FALSE(restored.restoreSessionState(broken.data(), broken.size(), false));
    EXPECT_FALSE(restored.restoreSessionState(state.data(), state.size() - 1, false));
    EXPECT_EQ(restored.sessionState(false), before);
}

}  // namespace
}  // namespace vnx::test
