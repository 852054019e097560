// Detuned copies: how many, at which rates and gains, and which signal each copy hears.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "instrument/effects/DetuneStage.h"
#include "params/EngineInput.h"
#include "tests/effects/TestSignals.h"

namespace vnx::test {
namespace {

constexpr float kFullDetune = 0.04f;  // the detune input at parameter value 1
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

float copiesInput(float parameterValue) {
    return engineInputFor(Mapping::oscillatorCount, parameterValue);
}

TEST(DetuneStage, CopyCountComesFromTheOscillatorCountAndSplitsLeftThenRight) {
    struct Case {
        float input;
        int copies;
    };
    for (const Case& c :
         {Case{copiesInput(0.0f), 0}, Case{copiesInput(0.5f), 5}, Case{copiesInput(1.0f), 10}, Case{6.0f, 1},
          Case{9.0f, 2}, Case{0.0f, 0}, Case{-40.0f, 0}, Case{1e9f, 10}, Case{kNaN, 0}}) {
        auto stage = std::make_unique<DetuneStage>();
        stage->tick(c.input, kFullDetune);
        ASSERT_EQ(stage->copies(), c.copies) << "input " << c.input;
        // The first n/2 copies read fast (left), the others slow (right); one copy goes right.
        for (int k = 0; k < c.copies; ++k) {
            EXPECT_EQ(stage->rate(k) > 1.0f, k < c.copies / 2) << "input " << c.input << " line " << k;
        }
    }
}

TEST(DetuneStage, RatesAndGainsShrinkByAQuarterPerLine) {
    struct Case {
        float input;
        std::vector<float> rates;
        std::vector<float> gains;
    };
    const Case cases[] = {
        {copiesInput(1.0f),
         {1.016f, 1.0128f, 1.01024f, 1.008192f, 1.0065536f, 0.992f, 0.9936f, 0.99488f, 0.995904f, 0.9967232f},
         {0.5f, 0.4f, 0.32f, 0.256f, 0.2048f, 1.0f, 0.8f, 0.64f, 0.512f, 0.4096f}},
        {copiesInput(0.5f), {1.016f, 1.0128f, 0.992f, 0.9936f, 0.99488f}, {0.5f, 0.4f, 1.0f, 0.8f, 0.64f}},
    };
    for (const Case& c : cases) {
        auto stage = std::make_unique<DetuneStage>();
        stage->tick(c.input, kFullDetune);
        ASSERT_EQ(stage->copies(), static_cast<int>(c.rates.size()));
        for (size_t k = 0; k < c.rates.size(); ++k) {
            EXPECT_NEAR(stage->rate(static_cast<int>(k)), c.rates[k], 1e-6) << "line " << k;
            EXPECT_NEAR(stage->gain(static_cast<int>(k)), c.gains[k], 1e-6) << "line " << k;
        }
    }
}

// A detune so small that every rate rounds to exactly 1 turns each copy into a pure delay of
// 2047 samples with gain 1.5·gain (see the delay line's tests). With four copies, an impulse on
// the left then takes these paths:
//   left:  δ + 0.75·δ(2047) from copy 0; copy 1 hears that and adds 0.6·δ(2047) + 0.45·δ(4094);
//   right: copies 2 and 3 (gains 1 and 0.8) hear the finished left signal: 2.7 × each left echo.
// Feeding a copy the dry left signal, or the right copies the right signal or the left signal
// before the left copies, changes this map.
TEST(DetuneStage, LeftCopiesHearTheRunningLeftSignalAndRightCopiesTheFinishedLeft) {
    auto stage = std::make_unique<DetuneStage>();
    stage->tick(copiesInput(0.4f), 1e-10f);
    ASSERT_EQ(stage->copies(), 4);
    ASSERT_EQ(stage->rate(0), 1.0f);
    ASSERT_EQ(stage->rate(3), 1.0f);

    std::vector<float> left, right;
    for (int n = 0; n < 8192; ++n) {
        float l = n == 0 ? 1.0f : 0.0f;
        float r = 0.0f;
        stage->process(l, r, 0.0f);
        left.push_back(l);
        right.push_back(r);
    }
    const auto l = nonZero(left);
    const auto r = nonZero(right);
    ASSERT_EQ(l.size(), 3u);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(l.at(0), 1.0f);
    EXPECT_NEAR(l.at(2047), 1.35f, 1e-6);
    EXPECT_NEAR(l.at(4094), 0.45f, 1e-6);
    EXPECT_NEAR(r.at(2047), 2.7f, 1e-6);
    EXPECT_NEAR(r.at(4094), 3.645f, 1e-5);
    EXPECT_NEAR(r.at(6141), 1.215f, 1e-5);
}

TEST(DetuneStage, TheRightInputPassesUntouched) {
    auto stage = std::make_unique<DetuneStage>();
    stage->tick(copiesInput(1.0f), kFullDetune);
    Noise noise;
    for (int n = 0; n < 6000; ++n) {
        const float in = noise.next();
        float l = 0.0f;
        float r = in;
        stage->process(l, r, 0.0f);
        ASSERT_EQ(l, 0.0f) << n;
        ASSERT_EQ(r, in) << n;
    }
}

// While a tick has no copies (count 0 or detune 0) the signal passes unchanged, and lines out of
// use keep their contents and positions: resuming sounds exactly as if there had been no pause.
TEST(DetuneStage, LinesOutOfUseKeepTheirState) {
    struct Case {
        float count;
        float detune;
        int firstUntouchedLine;
    };
    for (const Case& c : {Case{copiesInput(0.0f), kFullDetune, 0}, Case{copiesInput(1.0f), 0.0f, 0},
                          Case{copiesInput(0.2f), kFullDetune, 2}}) {
        auto paused = std::make_unique<DetuneStage>();
        auto steady = std::make_unique<DetuneStage>();
        Noise noise;
        auto both = [&](int samples, bool checkEqual) {
            for (int n = 0; n < samples; ++n) {
                float l1 = noise.next(), r1 = noise.next();
                float l2 = l1, r2 = r1;
                paused->process(l1, r1, 1e-20f);
                steady->process(l2, r2, 1e-20f);
                if (checkEqual) {
                    ASSERT_EQ(l1, l2);
                    ASSERT_EQ(r1, r2);
                }
            }
        };
        paused->tick(copiesInput(1.0f), kFullDetune);
        steady->tick(copiesInput(1.0f), kFullDetune);
        both(3000, true);

        const auto before = std::make_unique<DetuneStage>(*paused);
        paused->tick(c.count, c.detune);
        Noise pauseNoise(9);
        for (int n = 0; n < 1000; ++n) {
            const float inL = pauseNoise.next(), inR = pauseNoise.next();
            float l = inL, r = inR;
            paused->process(l, r, 0.0f);
            if (c.firstUntouchedLine == 0) {
                ASSERT_EQ(l, inL);
                ASSERT_EQ(r, inR);
            }
        }
        for (int k = c.firstUntouchedLine; k < DetuneStage::kLines; ++k) {
            EXPECT_TRUE(paused->line(k) == before->line(k)) << "line " << k;
        }
        if (c.firstUntouchedLine == 0) {
            paused->tick(copiesInput(1.0f), kFullDetune);
            both(3000, true);
        }
    }
}

// A fault in any line that ran since the last clear is found and silenced, also after the copy
// count came down; a fresh stage, whose lines have not run, is finite.
TEST(DetuneStage, EveryLineThatRanIsCheckedAndCleared) {
    auto stage = std::make_unique<DetuneStage>();
    EXPECT_TRUE(stage->isFinite());
    stage->tick(copiesInput(1.0f), kFullDetune);
    float left = kNaN;
    float right = 0.0f;
    stage->process(left, right, 1e-20f);
    stage->tick(copiesInput(0.2f), kFullDetune);  // two copies now; the NaN sits in all ten lines
    ASSERT_EQ(stage->copies(), 2);
    EXPECT_FALSE(stage->isFinite());
    stage->clearMemory();
    EXPECT_TRUE(stage->isFinite());
    stage->tick(copiesInput(1.0f), kFullDetune);
    for (int i = 0; i < 8192; ++i) {
        left = 0.0f;
        right = 0.0f;
        stage->process(left, right, 0.0f);
        ASSERT_EQ(left, 0.0f) << i;
        ASSERT_EQ(right, 0.0f) << i;
    }
}

}  // namespace
}  // namespace vnx::test
