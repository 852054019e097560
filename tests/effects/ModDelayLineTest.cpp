// The delay line under the detuned copies and the chorus: gain, the two cross-faded heads and
// the pitch shift of the read rate.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "common/Sine16.h"
#include "instrument/effects/ModDelayLine.h"
#include "tests/effects/TestSignals.h"

namespace vnx::test {
namespace {

TEST(InterpolateSamples, MovesFromAToBWhicheverIsLarger) {
    struct Case {
        float a, b, f, expected;
    };
    for (const Case& c : {Case{0.0f, 1.0f, 0.25f, 0.25f}, Case{1.0f, 0.0f, 0.25f, 0.75f}, Case{-1.0f, 1.0f, 0.5f, 0.0f},
                          Case{0.5f, 0.5f, 0.7f, 0.5f}, Case{3.0f, -1.0f, 0.0f, 3.0f}}) {
        EXPECT_EQ(interpolateSamples(c.a, c.b, c.f), c.expected) << c.a << " → " << c.b << " at " << c.f;
    }
}

// With mix 0 the wet part drops out exactly, leaving the dry signal scaled by rate/2 + 1.
TEST(ModDelayLine, MixZeroGivesTheDrySignalTimesHalfTheRatePlusOne) {
    for (const float rate : {0.97f, 1.0f, 1.016f, 1.03f}) {
        auto line = std::make_unique<ModDelayLine>();
        Noise noise;
        float d = 1e-20f;
        for (int n = 0; n < 5000; ++n) {
            const float x = noise.next();
            ASSERT_EQ(line->modDelayTick(x, 0.0f, rate, d), d + (rate / 2.0f + 1.0f) * x)
                << "rate " << rate << " sample " << n;
            d = -d;
        }
    }
}

// A read head standing still on slot 0 while the write head moves away: the output is the
// near head's weight, sin(2π·(dist/2)/4096) with dist the folded head distance (0 on the write
// head, 1 at 2048 slots).
TEST(ModDelayLine, CrossFadeWeightFollowsTheDistanceBetweenTheHeads) {
    auto line = std::make_unique<ModDelayLine>();
    std::vector<float> out;
    for (int n = 0; n < 4096; ++n) {
        out.push_back(line->modDelayTick(n == 0 ? 1.0f : 0.0f, 1.0f, 0.0f, 0.0f));
    }
    for (const int n : {0, 1, 2, 3, 100, 1024, 2047, 2048, 2049, 3072, 4094, 4095}) {
        const int dist = n <= 2048 ? n : 4096 - n;
        const double expected = std::sin(2.0 * std::numbers::pi * (dist / 2) / 4096.0);
        EXPECT_NEAR(out[n], expected, 1.0 / 32767.0) << "sample " << n;
    }
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[2048], 1.0f);
}

// At rate 1 the heads stay together, so only the far head sounds: a pure delay of 2047 samples
// with the gain 1.5.
TEST(ModDelayLine, RateOneIsAPureDelayOfHalfARing) {
    auto line = std::make_unique<ModDelayLine>();
    std::vector<float> out;
    for (int n = 0; n < 3 * 4096; ++n) {
        out.push_back(line->modDelayTick(n == 10 || n == 5000 ? 1.0f : 0.0f, 1.0f, 1.0f, 0.0f));
    }
    EXPECT_EQ(nonZero(out), (std::map<int, float>{{10 + 2047, 1.5f}, {5000 + 2047, 1.5f}}));
}

// The wet signal is pitched by the read rate: count zero crossings of a 440 Hz sine over one
// second once the ring is full.
TEST(ModDelayLine, ReadRateShiftsThePitchOfTheWetSignal) {
    for (const float rate : {0.97f, 0.992f, 1.0f, 1.016f, 1.03f}) {
        auto line = std::make_unique<ModDelayLine>();
        int crossings = 0;
        float previous = 0.0f;
        for (int n = 0; n < 4096 + 48000; ++n) {
            const float x = std::sin(2.0f * std::numbers::pi_v<float> * 440.0f * static_cast<float>(n) / 48000.0f);
            const float y = line->modDelayTick(x, 1.0f, rate, 0.0f);
            if (n > 4096 && (previous < 0.0f) != (y < 0.0f)) {
                ++crossings;
            }
            previous = y;
        }
        EXPECT_NEAR(crossings, 2.0 * 440.0 * rate, 3.0) << "rate " << rate;
    }
}

}  // namespace
}  // namespace vnx::test
