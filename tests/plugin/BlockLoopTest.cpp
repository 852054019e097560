// The audio block: control ticks, the program fade, master gain and the two process entries.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "common/CurveTable.h"
#include "common/LfoPhase.h"
#include "common/Timing.h"
#include "engine/PitchLfo.h"
#include "tests/support/PluginFixture.h"
#include "tests/support/PluginRunner.h"

namespace vnx::test {
namespace {

class BlockLoop : public PluginFixture {
protected:
    BlockLoop() : runner(*plugin) { setSinePatch(runner); }
    PluginRunner runner;
};

// The ticks lie on one grid of the sample clock: a tick that a block ends inside goes on in the
// next block.
TEST_F(BlockLoop, ABlockEndingInsideATickLeavesItToTheNextBlock) {
    runner.render(441 * 41, 441);
    runner.noteOn(60);
    runner.block(1000);  // two ticks, and 118 frames of a third
    EXPECT_FLOAT_EQ(plugin->instrument().engine().voice(0).envelopeTime, 2.0f);
    EXPECT_TRUE(plugin->instrument().engine().tickOpen());
    runner.block(441);  // the third tick's other 323 frames, 118 of a fourth
    EXPECT_FLOAT_EQ(plugin->instrument().engine().voice(0).envelopeTime, 3.0f);
    runner.block(323);
    EXPECT_FLOAT_EQ(plugin->instrument().engine().voice(0).envelopeTime, 4.0f);
    EXPECT_FALSE(plugin->instrument().engine().tickOpen());
    EXPECT_EQ(plugin->instrument().renderer().sampleClock(), 441 * 41 + 1764);
    EXPECT_EQ(plugin->instrument().renderer().processingClock(), 441 * 45);

    const int64_t clock = plugin->instrument().renderer().sampleClock();
    Stereo empty = runner.block(0);
    EXPECT_EQ(plugin->instrument().renderer().sampleClock(), clock);
}

TEST_F(BlockLoop, AProgramChangeFadesInOver40Ticks) {
    // Two instances play the same note; one had its fade long before, the other just now.
    FakeHost otherHost;
    SynthPlugin faded(&FakeHost::callback);
    PluginRunner fadedRunner(faded);
    setSinePatch(fadedRunner);
    runner.render(441 * 41, 441);
    fadedRunner.render(441 * 41, 441);
    faded.instrument().applyProgramValues(0);  // same values, no fade: then restart only the fade
    faded.setProgram(0);
    setSinePatch(fadedRunner);
    setSinePatch(runner);

    runner.noteOn(57);
    fadedRunner.noteOn(57);
    for (int tick = 1; tick <= 42; ++tick) {
        const Stereo full = runner.block(441);
        const Stereo part = fadedRunner.block(441);
        const double ratio = rms(part.left, 200) / rms(full.left, 200);
        const double expected = tick <= 40 ? curveOf(0.025f * static_cast<float>(tick)) : 1.0;
        EXPECT_NEAR(ratio, expected, 0.02 * expected + 1e-6) << "tick " << tick;
    }
}

TEST_F(BlockLoop, MasterGainScalesTheOutput) {
    FakeHost otherHost;
    SynthPlugin other(&FakeHost::callback);
    PluginRunner otherRunner(other);
    setSinePatch(otherRunner);
    runner.set({{63, 0.5f}});
    otherRunner.set({{63, 1.0f}});
    runner.noteOn(57);
    otherRunner.noteOn(57);
    const Stereo half = runner.render(441 * 60, 441);
    const Stereo full = otherRunner.render(441 * 60, 441);
    EXPECT_NEAR(rms(full.left, 441 * 50) / rms(half.left, 441 * 50), 15.963632 / 0.245584, 1e-3);

    runner.set({{63, 0.0f}});
    const Stereo silent = runner.render(4410, 441);
    for (float v : silent.left) {
        ASSERT_EQ(v, 0.0f);
    }
}

TEST_F(BlockLoop, ProcessAndProcessReplacingAreBitIdenticalAndOverwrite) {
    FakeHost otherHost;
    SynthPlugin other(&FakeHost::callback);
    PluginRunner otherRunner(other);
    setSinePatch(otherRunner);
    for (int block = 0; block < 40; ++block) {
        if (block % 7 == 0) {
            runner.noteOn(50 + block, 90, block * 11);
            otherRunner.noteOn(50 + block, 90, block * 11);
        }
        if (block % 9 == 4) {
            runner.noteOff(50 + block - 4);
            otherRunner.noteOff(50 + block - 4);
        }
        const Stereo a = runner.block(300, true);
        const Stereo b = otherRunner.block(300, false);  // buffers start at 0.25 in both
        ASSERT_EQ(a.left, b.left) << block;
        ASSERT_EQ(a.right, b.right) << block;
    }
}

// The clock counts samples in 64 bits and every LFO takes its phase from the tick count in
// double, so a session past 2^31 (and 2^32) samples carries on without a jump.
TEST(Clock, LfoPhasesCarryOnPastThe32BitRange) {
    static_assert(std::is_same_v<decltype(std::declval<AudioRenderer>().processingClock()), int64_t>);
    for (const int64_t clock : {int64_t{1} << 31, int64_t{1} << 32, int64_t{1} << 40}) {
        const int64_t tick = tickCountFor(clock, 441);
        for (double stepsPerTick : {40.96, 4096.0}) {
            const float rate = 0.037f;
            const double step = stepsPerTick * rate;
            const int32_t before = lfoPhase(tick - 1, stepsPerTick, rate);
            const int32_t after = lfoPhase(tick, stepsPerTick, rate);
            const int32_t advance = (after - before + kLfoPhaseSteps) % kLfoPhaseSteps;
            EXPECT_NEAR(advance, step, 1.0) << "clock " << clock << ", steps per tick " << stepsPerTick;
        }
        EXPECT_TRUE(std::isfinite(pitchLfo(tick, 0.8f, 1.0f)));
    }
}

}  // namespace
}  // namespace vnx::test
