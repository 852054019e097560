// The output chain inside the plug-in: echo lengths from parameters and the host's tempo, and
// what a program change clears.
#include <gtest/gtest.h>

#include "tests/support/PluginFixture.h"
#include "tests/support/PluginRunner.h"

namespace vnx::test {
namespace {

class OutputChain : public PluginFixture {
protected:
    OutputChain() : runner(*plugin) { runner.setRate(44100.0f); }
    PluginRunner runner;
};

TEST_F(OutputChain, EchoLengthsFollowTimeParametersAndTheHostTempo) {
    VstTimeInfo time{};
    const struct {
        bool hostGivesTime;
        double tempo;
        float sync;
        float timeValue;
        int32_t length;
    } cases[] = {
        {false, 0.0, 0.0f, 0.5f, 24000},  // free: trunc(48000 · t) samples of the processing rate
        {false, 0.0, 0.0f, 1.0f, 48000},
        {false, 0.0, 1.0f, 1.0f, 22050},   // synced before any time information: 120 BPM
        {true, 100.0, 1.0f, 0.8f, 13230},  // one beat is 26460 samples; 0.8 selects half a beat
        {true, 100.0, 1.0f, 0.1f, 206},    // a 128th
        {true, 50.0, 1.0f, 1.0f, 26460},   // 52920 halved below 48000
        {true, 0.0, 1.0f, 1.0f, 22050},    // a tempo of 0 counts as 120 BPM
        {false, 0.0, 1.0f, 0.8f, 22050},   // no information any more: not recomputed at all
    };
    // The echoes run at the processing rate whatever the host's rate: the same lengths at both.
    for (float rate : {44100.0f, 96000.0f}) {
        runner.setRate(rate);
        for (const auto& c : cases) {
            time.tempo = c.tempo;
            time.flags = kVstTempoValid | kVstPpqPosValid | kVstTimeSigValid;
            host.timeInfo = c.hostGivesTime ? &time : nullptr;
            runner.set({{52, c.sync}, {49, c.timeValue}});
            runner.block(static_cast<int>(rate / 100.0f) + 2);  // a tick at the processing rate, and more
            EXPECT_EQ(plugin->instrument().renderer().echoLength(0), c.length)
                << rate << " Hz, " << c.tempo << " BPM, sync " << c.sync << ", t " << c.timeValue;
        }
    }
}

TEST_F(OutputChain, AProgramChangeClearsTheChorusMemory) {
    // A chorus and nothing else after the voice: the chorus ring replays the note for a while.
    auto play = [&](bool changeProgram) {
        FakeHost h;
        SynthPlugin instance(&FakeHost::callback);
        PluginRunner run(instance);
        setSinePatch(run);
        run.set({{31, 1.0f}, {41, 1.0f}, {40, 0.3f}});
        run.render(480 * 41, 480);
        run.noteOn(57);
        run.render(480 * 20, 480);
        run.noteOff(57);
        run.render(480 * 2, 480);  // the voice is silent now; the ring still holds it
        if (changeProgram) {
            instance.setProgram(0);  // the same sound, so only the clearing differs
        }
        run.render(AudioRenderer::kTickFrames);  // the change takes effect at the next tick
        return rms(run.render(960, 480).left);
    };
    const double kept = play(false);
    const double cleared = play(true);
    EXPECT_GT(kept, 1e-4);
    EXPECT_LT(cleared, kept * 1e-3);
}

}  // namespace
}  // namespace vnx::test
