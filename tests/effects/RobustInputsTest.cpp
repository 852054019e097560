// Hosts may send anything: every stage, with any one of its inputs NaN, infinite or far out of
// range, keeps its indices inside its arrays and turns a finite signal into a finite one.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

#include "common/Random15.h"
#include "instrument/effects/Chorus.h"
#include "instrument/effects/DetuneStage.h"
#include "instrument/effects/EchoDelay.h"
#include "instrument/effects/Flanger.h"
#include "tests/effects/TestSignals.h"

namespace vnx::test {
namespace {

constexpr float kBadValues[] = {std::numeric_limits<float>::quiet_NaN(),
                                std::numeric_limits<float>::infinity(),
                                -std::numeric_limits<float>::infinity(),
                                1e30f,
                                -1e30f,
                                -1.0f,
                                3.0f};
constexpr int kTicks = 12;
constexpr int kTickLength = 480;

void expectInRing(const ModDelayLine& line) {
    EXPECT_GE(line.readPosition(), 0.0f);
    EXPECT_LT(line.readPosition(), 4096.0f);
    EXPECT_GE(line.writePosition(), 0);
    EXPECT_LT(line.writePosition(), 4096);
}

// Runs `stage` for a few ticks with input slot `slot` replaced by `bad` and reports whether every
// output sample stayed finite. Slots are the stage's own inputs, tick inputs included.
template <size_t N, typename Step>
bool finiteWith(std::array<float, N> inputs, size_t slot, float bad, Step step) {
    inputs[slot] = bad;
    Noise noise;
    bool finite = true;
    float d = 1e-20f;
    for (int t = 0; t < kTicks; ++t) {
        for (int n = 0; n < kTickLength; ++n) {
            float l = noise.next(), r = noise.next();
            step(inputs, t, n, l, r, d);
            finite = finite && std::isfinite(l) && std::isfinite(r);
            d = -d;
        }
    }
    return finite;
}

TEST(RobustInputs, DetuneStage) {
    const std::array<float, 2> normal = {33.0f, 0.04f};  // oscillator count, detune
    for (const float bad : kBadValues) {
        for (size_t slot = 0; slot < normal.size(); ++slot) {
            auto stage = std::make_unique<DetuneStage>();
            EXPECT_TRUE(finiteWith(normal, slot, bad,
                                   [&](auto& in, int, int n, float& l, float& r, float d) {
                                       if (n == 0) {
                                           stage->tick(in[0], in[1]);
                                       }
                                       stage->process(l, r, d);
                                   }))
                << "slot " << slot << " = " << bad;
            for (int k = 0; k < DetuneStage::kLines; ++k) {
                expectInRing(stage->line(k));
            }
        }
    }
}

TEST(RobustInputs, Flanger) {
    // rate, random mode, mix, proc function, frequency, depth, feedback
    for (const float randomMode : {0.0f, 1.0f}) {
        const std::array<float, 7> normal = {0.0999f, randomMode, 0.8f, 0.5f, 0.5f, 1.0f, 0.6f};
        for (const float bad : kBadValues) {
            for (size_t slot = 0; slot < normal.size(); ++slot) {
                auto flanger = std::make_unique<Flanger>();
                Random15 random;
                EXPECT_TRUE(finiteWith(normal, slot, bad,
                                       [&](auto& in, int t, int n, float& l, float& r, float d) {
                                           if (n == 0) {
                                               flanger->tickLfo(int64_t{1'000'000'007} * t, in[0], in[1], random);
                                               ASSERT_GE(flanger->phase(), 0);
                                               ASSERT_LT(flanger->phase(), 4096);
                                           }
                                           flanger->smooth(d);
                                           flanger->process(l, r, in[2], in[3], in[4], in[5], in[6], d);
                                       }))
                    << "slot " << slot << " = " << bad;
                EXPECT_GE(flanger->held(), 0.0f);
                EXPECT_LE(flanger->held(), 1.0f);
            }
        }
    }
}

TEST(RobustInputs, Chorus) {
    const std::array<float, 3> normal = {0.1f, 0.5f, 1.0f};  // rate, mix, depth
    for (const float bad : kBadValues) {
        for (size_t slot = 0; slot < normal.size(); ++slot) {
            auto chorus = std::make_unique<Chorus>();
            EXPECT_TRUE(finiteWith(normal, slot, bad,
                                   [&](auto& in, int t, int n, float& l, float& r, float d) {
                                       if (n == 0) {
                                           chorus->tickLfo(t, in[0]);
                                           ASSERT_GE(chorus->phase(), 0);
                                           ASSERT_LT(chorus->phase(), 4096);
                                       }
                                       chorus->process(l, r, in[1], in[2], d);
                                   }))
                << "slot " << slot << " = " << bad;
            expectInRing(chorus->leftLine());
            expectInRing(chorus->rightLine());
        }
    }
}

TEST(RobustInputs, EchoDelay) {
    const std::array<float, 2> normal = {0.5f, 0.9f};  // mix, feedback
    for (const float bad : kBadValues) {
        for (size_t slot = 0; slot < normal.size(); ++slot) {
            auto left = std::make_unique<EchoDelay>();
            auto right = std::make_unique<EchoDelay>();
            left->requestClear(300);
            EXPECT_TRUE(finiteWith(normal, slot, bad,
                                   [&](auto& in, int t, int, float& l, float& r, float d) {
                                       left->applyPendingClear();
                                       l = left->process(l, in[0], in[1], 300, d);
                                       r = right->process(r, in[0], in[1], t % 2 == 0 ? 100 : 70000, d);
                                       ASSERT_LT(right->writePosition(), delayCapacity);
                                       ASSERT_LT(right->readPosition(), delayCapacity);
                                   }))
                << "slot " << slot << " = " << bad;
        }
    }
}

}  // namespace
}  // namespace vnx::test
