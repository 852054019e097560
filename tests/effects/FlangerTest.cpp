// The flanger: when it runs, where its tap sits, its feedback, its two LFO modes and forgetting
// the sound.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <vector>

#include "common/Random15.h"
#include "instrument/effects/Flanger.h"
#include "tests/effects/TestSignals.h"

namespace vnx::test {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(Flanger, RunsOnlyWithAMixAndAProcFunctionPastTheFirst) {
    struct Case {
        float mix;
        float procFunction;
        bool runs;
    };
    for (const Case& c :
         {Case{0.5f, 0.039f, false}, Case{0.5f, 0.04f, true}, Case{0.5f, 1.0f, true}, Case{0.0f, 1.0f, false},
          Case{-0.5f, 1.0f, false}, Case{kNaN, 1.0f, false}, Case{0.5f, kNaN, false}, Case{0.5f, 0.0f, false}}) {
        auto flanger = std::make_unique<Flanger>();
        Noise noise;
        bool changed = false;
        for (int n = 0; n < 2000; ++n) {
            flanger->smooth(1e-20f);
            const float inL = noise.next(), inR = noise.next();
            float l = inL, r = inR;
            flanger->process(l, r, c.mix, c.procFunction, 0.5f, 1.0f, 0.3f, 1e-20f);
            changed = changed || l != inL || r != inR;
        }
        EXPECT_EQ(changed, c.runs) << "mix " << c.mix << ", proc function " << c.procFunction;
        EXPECT_EQ(flanger->writeCounter(), c.runs ? (2 * 2000) % 4096 : 0);
    }
}

// An impulse on the left, mix 1, sweep depth 0 so the tap depends on the frequency alone
// (m = frequency). The ring keeps two slots per sample, so m = 0 and m = 1 read midpoints
// (155.5 and 2.5 samples back) and m = 0.5 (off 153) a whole sample, 79 back. Feedback re-enters
// one sample after each tap.
TEST(Flanger, ImpulseResponseFollowsFrequencyAndFeedback) {
    struct Case {
        float frequency;
        float feedback;
        std::map<int, float> left;
    };
    const Case cases[] = {
        {0.0f, 0.0f, {{0, 1.0f}, {155, 0.5f}, {156, 0.5f}}},
        {1.0f, 0.0f, {{0, 1.0f}, {2, 0.5f}, {3, 0.5f}}},
        {0.5f, 0.0f, {{0, 1.0f}, {79, 1.0f}}},
        {0.5f, 0.5f, {{0, 1.0f}, {79, 1.0f}, {80, 0.5f}, {159, 0.5f}, {160, 0.25f}}},
    };
    for (const Case& c : cases) {
        auto flanger = std::make_unique<Flanger>();
        std::vector<float> left, right;
        for (int n = 0; n < 200; ++n) {
            flanger->smooth(0.0f);
            float l = n == 0 ? 1.0f : 0.0f;
            float r = 0.0f;
            flanger->process(l, r, 1.0f, 1.0f, c.frequency, 0.0f, c.feedback, 0.0f);
            left.push_back(l);
            right.push_back(r);
        }
        EXPECT_EQ(nonZero(left), c.left) << "frequency " << c.frequency << ", feedback " << c.feedback;
        EXPECT_TRUE(nonZero(right).empty());
    }
}

// Clearing must take the pending feedback values too, or the next sample re-injects them.
TEST(Flanger, ClearMemoryLeavesNoTail) {
    auto flanger = std::make_unique<Flanger>();
    Noise noise;
    for (int n = 0; n < 3000; ++n) {
        flanger->smooth(0.0f);
        float l = noise.next(), r = noise.next();
        flanger->process(l, r, 1.0f, 1.0f, 0.3f, 1.0f, 0.6f, 0.0f);
    }
    flanger->clearMemory();
    for (int n = 0; n < 5000; ++n) {
        flanger->smooth(0.0f);
        float l = 0.0f, r = 0.0f;
        flanger->process(l, r, 1.0f, 1.0f, 0.3f, 1.0f, 0.6f, 0.0f);
        ASSERT_EQ(l, 0.0f) << n;
        ASSERT_EQ(r, 0.0f) << n;
    }
}

// At the fastest rate (0.0999) and 100 ticks a second, random mode wraps its phase every 10.01
// ticks and draws a new level each time: 99 new levels in the ticks of ten seconds.
TEST(Flanger, RandomModeDrawsANewLevelAboutTenTimesASecond) {
    auto flanger = std::make_unique<Flanger>();
    Random15 random;
    int changes = 0;
    float held = flanger->held();
    for (int64_t tick = 0; tick < 1000; ++tick) {
        flanger->tickLfo(tick, 0.0999f, 1.0f, random);
        ASSERT_GE(flanger->held(), 0.0f);
        ASSERT_LT(flanger->held(), 1.0f);
        if (flanger->held() != held) {
            ++changes;
            EXPECT_LT(flanger->phase(), flanger->previousPhase()) << "tick " << tick;
        }
        held = flanger->held();
    }
    EXPECT_EQ(changes, 99);
}

// Sweep mode: a triangle 0 → 1 → 0, one cycle per 1/ρ seconds (1000 ticks at ρ = 0.1).
TEST(Flanger, SweepModeIsATriangleOverOneCycle) {
    struct Case {
        int64_t tick;
        float held;
    };
    auto flanger = std::make_unique<Flanger>();
    Random15 random;
    for (const Case& c : {Case{0, 0.0f}, Case{125, 0.25f}, Case{250, 0.5f}, Case{500, 1.0f}, Case{750, 0.5f},
                          Case{1000, 0.0f}, Case{1250, 0.5f}}) {
        flanger->tickLfo(c.tick, 0.1f, 0.0f, random);
        EXPECT_NEAR(flanger->held(), c.held, 1e-6) << "tick " << c.tick;
    }
}

// The phase is formed in double from the 64-bit tick count, so it stays exact long after a
// 32-bit product would have overflowed. ρ = 1/16 makes the exact phase easy to state.
TEST(Flanger, PhaseStaysExactInLongSessions) {
    auto flanger = std::make_unique<Flanger>();
    Random15 random;
    for (const int64_t tick : {int64_t{3'000'000'001}, int64_t{1} << 40, (int64_t{1} << 40) + 7}) {
        flanger->tickLfo(tick, 0.0625f, 1.0f, random);
        EXPECT_EQ(flanger->phase(), (tick * 256) % 4096) << tick;  // tick·4096/16
        flanger->tickLfo(tick, 0.0625f, 0.0f, random);
        EXPECT_EQ(flanger->phase(), (tick * 256 / 100) % 4096) << tick;  // tick·40.96/16
    }
}

TEST(Flanger, SmoothingGlidesTheSweepTowardsTheHeldLevel) {
    auto flanger = std::make_unique<Flanger>();
    Random15 random;
    flanger->tickLfo(500, 0.1f, 0.0f, random);  // held 1
    flanger->smooth(0.0f);
    EXPECT_NEAR(flanger->sweep(), 0.5f + 0.0000125f, 1e-7);  // one step of both stages from 0
    for (int n = 0; n < 10000; ++n) {
        flanger->smooth(1e-20f);
    }
    EXPECT_NEAR(flanger->sweep(), 1.0f, 1e-4);  // float one-poles settle a few ulps short
}

}  // namespace
}  // namespace vnx::test
