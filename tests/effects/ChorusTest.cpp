// The chorus: when it runs, its level and opposite detuning, its LFO and forgetting the sound.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "instrument/effects/Chorus.h"
#include "tests/effects/TestSignals.h"

namespace vnx::test {
namespace {

TEST(Chorus, WithoutAPositiveMixTheSignalIsUntouched) {
    for (const float mix :
         {0.0f, -0.5f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        auto chorus = std::make_unique<Chorus>();
        chorus->tickLfo(3, 0.05f);
        Noise noise;
        for (int n = 0; n < 3000; ++n) {
            const float inL = noise.next(), inR = noise.next();
            float l = inL, r = inR;
            chorus->process(l, r, mix, 1.0f, 1e-20f);
            ASSERT_EQ(l, inL) << "mix " << mix;
            ASSERT_EQ(r, inR) << "mix " << mix;
        }
        EXPECT_EQ(chorus->leftLine().writePosition(), 0);
    }
}

// On a steady signal both heads read the same value, so the level shows the line gain rate/2 + 1:
// about 1.5, a little less on the left (read slower) and more on the right (read faster), the
// more so at the LFO's top (one tick at rate 0 lands on phase 0 and turns the LFO to 1).
TEST(Chorus, RaisesTheLevelByAboutHalfWithTheChannelsDetunedApart) {
    struct Case {
        bool lfoAtTop;
        float depth;
        float leftGain;
        float rightGain;
    };
    for (const Case& c : {Case{false, 1.0f, 1.4975f, 1.5025f}, Case{true, 0.0f, 1.4975f, 1.5025f},
                          Case{true, 1.0f, 1.485f, 1.515f}, Case{true, 0.5f, 1.49125f, 1.50875f}}) {
        auto chorus = std::make_unique<Chorus>();
        if (c.lfoAtTop) {
            chorus->tickLfo(0, 0.0f);
            ASSERT_EQ(chorus->lfoValue(), 1.0f);
        }
        float l = 0.0f, r = 0.0f;
        for (int n = 0; n < 3 * 4096; ++n) {
            l = 1.0f;
            r = 1.0f;
            chorus->process(l, r, 0.5f, c.depth, 0.0f);
        }
        EXPECT_NEAR(l, c.leftGain, 1e-5) << "depth " << c.depth;
        EXPECT_NEAR(r, c.rightGain, 1e-5) << "depth " << c.depth;
    }
}

// Every tick that lands on phase 0 reverses the LFO; at rate 0 that is every tick. A wrap that
// misses 0 (rate 0.07, tick 143 lands on 4) keeps the direction and jumps.
TEST(Chorus, LfoReversesOnPhaseZero) {
    struct Step {
        int64_t tick;
        float lfo;
        float direction;
    };
    struct Case {
        float rate;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {0.0f, {{0, 1.0f, -1.0f}, {1, 0.0f, 1.0f}, {2, 1.0f, -1.0f}, {3, 0.0f, 1.0f}}},
        {0.1f,
         {{0, 1.0f, -1.0f},
          {1, 1.0f - 40.0f / 4096.0f, -1.0f},
          {100, 0.0f, 1.0f},
          {101, 40.0f / 4096.0f, 1.0f},
          {200, 1.0f, -1.0f}}},
        {0.07f, {{0, 1.0f, -1.0f}, {142, 1.0f - 4071.0f / 4096.0f, -1.0f}, {143, 1.0f - 4.0f / 4096.0f, -1.0f}}},
    };
    for (const Case& c : cases) {
        auto chorus = std::make_unique<Chorus>();
        for (const Step& s : c.steps) {
            chorus->tickLfo(s.tick, c.rate);
            EXPECT_EQ(chorus->direction(), s.direction) << "rate " << c.rate << " tick " << s.tick;
            EXPECT_FLOAT_EQ(chorus->lfoValue(), s.lfo) << "rate " << c.rate << " tick " << s.tick;
        }
    }
}

TEST(Chorus, ClearMemorySilencesBothRings) {
    auto chorus = std::make_unique<Chorus>();
    for (int n = 0; n < 5000; ++n) {
        float l = 0.7f, r = -0.7f;
        chorus->process(l, r, 1.0f, 1.0f, 0.0f);
    }
    chorus->clearMemory();
    for (int n = 0; n < 5000; ++n) {
        float l = 0.0f, r = 0.0f;
        chorus->process(l, r, 1.0f, 1.0f, 0.0f);
        ASSERT_EQ(l, 0.0f) << n;
        ASSERT_EQ(r, 0.0f) << n;
    }
}

}  // namespace
}  // namespace vnx::test
