// Notes at every supported rate and block size, rate changes mid-note, and the calling thread's
// floating-point environment.
#include <gtest/gtest.h>

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

#include <cfloat>
#include <cmath>

#include "tests/support/PluginFixture.h"
#include "tests/support/PluginRunner.h"

namespace vnx::test {
namespace {

// The control half of the floating-point environment: SSE rounding, masks, flush-to-zero and
// denormals-are-zero, and the x87 control word (on ARM64: FPCR). The status flags are left out:
// arithmetic sets them.
struct FloatControl {
    unsigned sse;
    unsigned short x87;
    bool operator==(const FloatControl&) const = default;
};

FloatControl floatControl() {
#if defined(__aarch64__)
    uint64_t fpcr = 0;
    asm volatile("mrs %0, fpcr" : "=r"(fpcr));
    return {static_cast<unsigned>(fpcr), 0};
#else
    FloatControl control{_mm_getcsr() & ~0x3Fu, 0};
    asm volatile("fnstcw %0" : "=m"(control.x87));
    return control;
#endif
}

class RenderMatrix : public PluginFixture {
protected:
    RenderMatrix() : runner(*plugin) {}
    PluginRunner runner;
};

TEST_F(RenderMatrix, EveryRateAndBlockSizeGivesFiniteNormalSamples) {
    const float rates[] = {22050.0f, 44100.0f, 48000.0f, 96000.0f, 192000.0f};
    const int blockSizes[] = {1, 250, 512, 4096, 0};  // 0: a size that changes from call to call
    for (float rate : rates) {
        for (int blockSize : blockSizes) {
            FakeHost host;
            SynthPlugin instance(&FakeHost::callback);
            PluginRunner play(instance);
            play.setRate(rate);
            // Three oscillators over every wave set, with bend and mod wheel.
            play.set({{0, 0.0f},
                      {3, 0.9f},
                      {4, 0.4f},
                      {5, 0.3f},
                      {7, 0.8f},
                      {8, 1.0f},
                      {9, 0.9f},
                      {11, 0.6f},
                      {12, 0.6f},
                      {13, 0.8f},
                      {59, 0.3f},
                      {61, 0.7f},
                      {62, 0.6f},
                      {63, 1.0f}});
            const int total = static_cast<int>(rate * 0.4f);
            int done = 0;
            int call = 0;
            bool bad = false;
            while (done < total && !bad) {
                const int n = blockSize > 0 ? blockSize : 1 + (call * 7919) % 1500;
                if (call % 40 == 0) {
                    play.noteOn(40 + call % 50, 30 + call % 97, n / 2);
                    play.midi(0xE0, static_cast<unsigned char>(call % 128), 0x50);
                    play.midi(0xB0, 1, static_cast<unsigned char>(call % 128));
                }
                if (call % 40 == 25) {
                    play.noteOff(40 + (call - 25) % 50, n - 1);
                }
                const FloatControl before = floatControl();
                const Stereo out = play.block(n);
                ASSERT_TRUE(floatControl() == before) << rate << " Hz, block " << blockSize;
                for (int i = 0; i < n; ++i) {
                    for (float v : {out.left[i], out.right[i]}) {
                        if (!std::isfinite(v) || (v != 0.0f && std::fabs(v) < FLT_MIN)) {
                            ADD_FAILURE() << "sample " << v << " at " << rate << " Hz, block " << blockSize;
                            bad = true;
                        }
                    }
                }
                done += n;
                ++call;
            }
        }
    }
}

TEST_F(RenderMatrix, AHeldNoteKeepsItsPitchAcrossRateChanges) {
    setSinePatch(runner);
    runner.render(441 * 41, 441);
    runner.noteOn(57);
    runner.render(4410);
    EXPECT_NEAR(measureFrequency(runner.render(44100).left, 44100.0), 440.0, 0.05);

    runner.setRate(48000.0f);
    runner.render(4800);
    EXPECT_NEAR(measureFrequency(runner.render(48000).left, 48000.0), 440.0, 0.05);

    dispatch(effMainsChanged, 0, 0);
    runner.setRate(96000.0f);
    dispatch(effMainsChanged, 0, 1);
    runner.render(9600);
    EXPECT_NEAR(measureFrequency(runner.render(96000).left, 96000.0), 440.0, 0.05);
}

}  // namespace
}  // namespace vnx::test
