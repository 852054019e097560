// The answers a host gets from the dispatcher and the record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "tests/support/PluginFixture.h"
#include "tests/support/PluginRunner.h"

namespace vnx::test {
namespace {

using HostOperations = PluginFixture;

TEST_F(HostOperations, RecordDescribesAStereoInstrument) {
    const AEffect* e = plugin->getAeffect();
    EXPECT_EQ(e->magic, 0x56737450);
    EXPECT_EQ(e->numPrograms, 256);
    EXPECT_EQ(e->numParams, 64);
    EXPECT_EQ(e->numInputs, 0);
    EXPECT_EQ(e->numOutputs, 2);
    // The editor's flag comes with the editor (the module; see the editor tests).
    EXPECT_EQ(e->flags, effFlagsHasVu | effFlagsIsSynth | effFlagsCanReplacing | effFlagsProgramChunks);
    EXPECT_EQ(e->uniqueID, ('q' << 24) | ('r' << 16) | ('V' << 8) | 'a');
    EXPECT_EQ(e->version, 1);
    EXPECT_EQ(e->initialDelay, 0);
    EXPECT_FLOAT_EQ(e->ioRatio, 1.0f);
    EXPECT_NE(e->process, nullptr);
    EXPECT_NE(e->processReplacing, nullptr);
    EXPECT_EQ(e->object, plugin.get());
}

TEST_F(HostOperations, IdentityAndFixedAnswers) {
    EXPECT_EQ(text(effGetEffectName), "Varnoxel");
    EXPECT_EQ(text(effGetVendorString), "QRT");
    EXPECT_EQ(text(effGetProductString), "QRT Varnoxel 1.0");
    EXPECT_EQ(dispatch(effGetEffectName, 0, 0, std::string(32, 'x').data()), 1);

    struct Case {
        VstInt32 opcode;
        VstIntPtr expected;
    };
    const Case cases[] = {
        {effGetVendorVersion, 10},
        {effGetPlugCategory, kPlugCategSynth},
        {effGetVstVersion, 2200},
        {effIdentify, 0x4E764566},
        {effGetVu, 0},
        {effOpen, 0},
        {effGetChunk, 0},
        {effSetChunk, 0},
        {effGetTailSize, 0},
        {effEditGetRect, 0},
        {effEditOpen, 0},
        {effKeysRequired, 0},
        {effGetNumMidiInputChannels, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dispatch(c.opcode), c.expected) << "opcode " << c.opcode;
    }
}

TEST_F(HostOperations, CanDoAnswersOnlyForMidiInput) {
    const struct {
        const char* text;
        VstIntPtr expected;
    } cases[] = {{"receiveVstEvents", 1},
                 {"receiveVstMidiEvent", 1},
                 {"sendVstEvents", -1},
                 {"", -1},
                 {"receiveVstTimeInfo", -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(dispatch(effCanDo, 0, 0, const_cast<char*>(c.text)), c.expected) << '"' << c.text << '"';
    }
}

TEST_F(HostOperations, OutputPinsAreTwoStereoHalves) {
    VstPinProperties pin{};
    ASSERT_EQ(dispatch(effGetOutputProperties, 0, 0, &pin), 1);
    EXPECT_STREQ(pin.label, "Varnoxel L");
    EXPECT_STREQ(pin.shortLabel, "VNX L");
    EXPECT_EQ(pin.flags, 3);
    ASSERT_EQ(dispatch(effGetOutputProperties, 1, 0, &pin), 1);
    EXPECT_STREQ(pin.label, "Varnoxel R");
    EXPECT_STREQ(pin.shortLabel, "VNX R");
    EXPECT_EQ(pin.flags, 3);

    VstPinProperties untouched{};
    std::memset(&untouched, 0x5A, sizeof untouched);
    VstPinProperties probe = untouched;
    EXPECT_EQ(dispatch(effGetOutputProperties, 2, 0, &probe), 0);
    EXPECT_EQ(std::memcmp(&probe, &untouched, sizeof probe), 0);
    EXPECT_EQ(dispatch(effGetInputProperties, 0, 0, &probe), 0);
}

TEST_F(HostOperations, ProgramNumbersOutsideTheBankAreIgnored) {
    dispatch(effSetProgram, 0, 5);
    for (VstIntPtr bad : {VstIntPtr{256}, VstIntPtr{1000}, VstIntPtr{-1}}) {
        dispatch(effSetProgram, 0, bad);
        EXPECT_EQ(dispatch(effGetProgram), 5) << bad;
    }
    dispatch(effSetProgram, 0, 255);
    EXPECT_EQ(dispatch(effGetProgram), 255);
}

// While suspended both entries write silence (a host that reuses its buffers would otherwise
// play what they held) and render nothing.
TEST_F(HostOperations, SuspendWritesSilenceAndResumeAsksForMidi) {
    float left[64], right[64];
    float* outputs[] = {left, right};
    dispatch(effMainsChanged, 0, 0);
    for (const AEffectProcessProc entry : {plugin->getAeffect()->process, plugin->getAeffect()->processReplacing}) {
        std::fill(std::begin(left), std::end(left), 0.5f);
        std::fill(std::begin(right), std::end(right), 0.5f);
        entry(plugin->getAeffect(), nullptr, outputs, 64);
        for (int i = 0; i < 64; ++i) {
            ASSERT_EQ(left[i], 0.0f);
            ASSERT_EQ(right[i], 0.0f);
        }
    }
    EXPECT_EQ(plugin->instrument().renderer().sampleClock(), 0);

    host.calls.clear();
    dispatch(effMainsChanged, 0, 1);
    EXPECT_EQ(host.count(audioMasterWantMidi), 1);
    plugin->getAeffect()->processReplacing(plugin->getAeffect(), nullptr, outputs, 64);
    EXPECT_NE(left[0], 0.5f);
    EXPECT_EQ(plugin->instrument().renderer().sampleClock(), 64);
}

// A block of no frames, or a count below zero, applies the events it was given and touches no
// buffer; the clock stays where it was.
TEST_F(HostOperations, BlocksOfNoFramesApplyTheirEventsOnly) {
    for (const VstInt32 frames : {0, -1, std::numeric_limits<VstInt32>::min()}) {
        SCOPED_TRACE(frames);
        SynthPlugin fresh(&FakeHost::callback);
        PluginRunner run(fresh);
        setSinePatch(run);
        const int64_t before = fresh.instrument().renderer().sampleClock();
        run.noteOn(60, 100, 300);
        run.deliver();
        float* outputs[] = {nullptr, nullptr};
        fresh.getAeffect()->processReplacing(fresh.getAeffect(), nullptr, outputs, frames);
        EXPECT_EQ(fresh.instrument().renderer().sampleClock(), before);
        const Stereo out = run.render(4410);
        EXPECT_GT(*std::max_element(out.left.begin(), out.left.end()), 1e-5f);  // the note sounds
    }
}

TEST_F(HostOperations, ParameterTextsAndAutomation) {
    dispatch(effSetProgram, 0, 0);
    plugin->getAeffect()->setParameter(plugin->getAeffect(), 46, 0.5f);
    EXPECT_EQ(text(effGetParamName, 46), "FiltCut ");
    EXPECT_EQ(text(effGetParamLabel, 46), " freq   ");
    EXPECT_EQ(text(effGetParamDisplay, 46), "0.500000");
    EXPECT_FLOAT_EQ(plugin->getAeffect()->getParameter(plugin->getAeffect(), 46), 0.5f);
    EXPECT_EQ(dispatch(effCanBeAutomated, 46), 1);
    EXPECT_EQ(dispatch(effCanBeAutomated, 64), 0);

    host.calls.clear();
    plugin->setParameterAutomated(47, 0.25f);
    ASSERT_EQ(host.count(audioMasterAutomate), 1);
    EXPECT_EQ(host.calls.back().index, 47);
    EXPECT_FLOAT_EQ(host.calls.back().opt, 0.25f);
    EXPECT_FLOAT_EQ(plugin->getParameter(47), 0.25f);
}

TEST(HostEntry, SampleRateAndBlockSizeAreStoredUntilTheNextBlock) {
    FakeHost host;
    SynthPlugin plugin(&FakeHost::callback);
    EXPECT_FLOAT_EQ(plugin.getSampleRate(), 44100.0f);
    EXPECT_EQ(plugin.getBlockSize(), 1024);
    plugin.dispatcher(effSetSampleRate, 0, 0, nullptr, 48000.0f);
    plugin.dispatcher(effSetBlockSize, 0, 256, nullptr, 0.0f);
    EXPECT_EQ(plugin.getBlockSize(), 256);
    EXPECT_FLOAT_EQ(plugin.instrument().renderer().hostRate(), 44100.0f);
    float left[8], right[8];
    float* outputs[] = {left, right};
    plugin.processReplacing(nullptr, outputs, 0);
    EXPECT_EQ(plugin.instrument().renderer().sampleClock(), 0);
    EXPECT_FLOAT_EQ(plugin.instrument().renderer().hostRate(), 48000.0f);

    // Rates below 100 Hz still play: the ticks run at the processing rate.
    plugin.dispatcher(effSetSampleRate, 0, 0, nullptr, 50.0f);
    plugin.processReplacing(nullptr, outputs, 8);
    EXPECT_GT(plugin.instrument().renderer().processingClock(), 0);
    for (float v : left) {
        EXPECT_TRUE(std::isfinite(v));
    }
}

}  // namespace
}  // namespace vnx::test
