// An echo returns after its length: trunc(48000 · t) samples of the processing rate for a free
// echo, a beat or a division of it for a synced one, on a fresh instance and after another
// length, at every host rate.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "instrument/AudioRenderer.h"
#include "tests/support/PluginFixture.h"
#include "tests/support/PluginRunner.h"

namespace vnx::test {
namespace {

constexpr double kThreshold = 0.01;

// The frame where the signal first passes the threshold, from `from` on; -1 if it never does.
int64_t onset(const std::vector<float>& signal, size_t from) {
    for (size_t i = from; i < signal.size(); ++i) {
        if (std::fabs(signal[i]) > kThreshold) {
            return static_cast<int64_t>(i);
        }
    }
    return -1;
}

struct EchoCase {
    const char* what;
    float time;         // left echo time value
    bool synced;        // left echo sync
    double tempo;       // BPM the host answers
    float earlierTime;  // a length played before (negative: none, a fresh instance)
    int32_t length;     // expected echo length in samples of the processing rate
};

// A short sine note through the left echo at half mix, no feedback: the output is half the note
// and half its echo, the same shape one echo length later. Returns the distance of the two
// onsets in host frames.
int64_t echoDistance(const EchoCase& c, float rate) {
    FakeHost host;
    VstTimeInfo time{};
    time.tempo = c.tempo;
    time.flags = kVstTempoValid | kVstPpqPosValid | kVstTimeSigValid;
    host.timeInfo = &time;
    SynthPlugin plugin(&FakeHost::callback);
    PluginRunner run(plugin);
    run.setRate(rate);
    setSinePatch(run);
    run.set({{50, 0.5f}, {51, 0.0f}, {52, c.synced ? 1.0f : 0.0f}, {54, 0.0f}});
    if (c.earlierTime >= 0.0f) {
        run.set({{49, c.earlierTime}});
        run.noteOn(57);
        run.noteOff(57, 441);
        run.render(static_cast<int>(rate), 256);
    }
    run.set({{49, c.time}});
    run.render(static_cast<int>(rate * 0.5f), 256);  // past the fade-in and the new length's tick
    run.noteOn(57);
    run.noteOff(57, static_cast<int>(rate * 0.02f));
    const double seconds = static_cast<double>(c.length) / AudioRenderer::kProcessingRate;
    const Stereo out = run.render(static_cast<int>(rate * (seconds + 0.3)), 256);
    const int64_t dry = onset(out.left, 0);
    const int64_t echo = onset(out.left, static_cast<size_t>(dry + rate * 0.1));
    return dry >= 0 && echo >= 0 ? echo - dry : -1;
}

TEST(EchoTime, AnEchoReturnsAfterItsLengthAtEveryRate) {
    const EchoCase cases[] = {
        {"free 1.0", 1.0f, false, 120.0, -1.0f, 48000},
        {"free 0.75", 0.75f, false, 120.0, -1.0f, 36000},
        {"free 0.5", 0.5f, false, 120.0, -1.0f, 24000},
        {"free 1.0 after 0.2", 1.0f, false, 120.0, 0.2f, 48000},
        {"free 0.75 after 1.0", 0.75f, false, 120.0, 1.0f, 36000},
        {"synced 0.9 at 60 BPM: one beat", 0.9f, true, 60.0, -1.0f, 44100},
        {"synced 0.9 at 60 BPM after 0.1", 0.9f, true, 60.0, 0.1f, 44100},
        {"synced 0.8 at 120 BPM: half a beat", 0.8f, true, 120.0, -1.0f, 11025},
    };
    for (const float rate : {44100.0f, 48000.0f, 96000.0f}) {
        for (const EchoCase& c : cases) {
            const double expected = c.length * static_cast<double>(rate) / AudioRenderer::kProcessingRate;
            const int64_t distance = echoDistance(c, rate);
            // At the processing rate exactly; elsewhere the converter samples the two copies at
            // other points of their shape.
            EXPECT_NEAR(static_cast<double>(distance), expected, rate == AudioRenderer::kProcessingRate ? 0.0 : 1.0)
                << c.what << " at " << rate << " Hz";
        }
    }
}

}  // namespace
}  // namespace vnx::test
