// The echo delays: echo times, mix and feedback, short and shrinking lengths, clear requests, and
// the free and tempo-synced lengths.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "instrument/effects/EchoDelay.h"
#include "instrument/effects/EchoSync.h"
#include "tests/effects/TestSignals.h"

namespace vnx::test {
namespace {

std::unique_ptr<EchoDelay> freshEcho() {
    return std::make_unique<EchoDelay>();
}

// The echo returns after exactly its active length: on a fresh echo, after a shorter length and
// after a longer one, whatever length came before (the read position is set onto the write
// position at every change of length).
TEST(EchoDelay, AnEchoReturnsAfterItsLengthWhateverCameBefore) {
    struct Case {
        std::vector<int32_t> before;  // lengths played for a while first
        int32_t length;
    };
    const Case cases[] = {
        {{}, 24000},
        {{}, 48000},
        {{}, 36000},
        {{}, 1000},
        {{1000}, 48000},
        {{48000}, 1000},
        {{24000, 6000}, 36000},
        {{47999, 48000}, 47999},
    };
    for (const Case& c : cases) {
        auto echo = freshEcho();
        for (const int32_t length : c.before) {
            for (int n = 0; n < 30011; ++n) {
                echo->process(0.0f, 1.0f, 0.0f, length, 0.0f);
            }
        }
        std::vector<float> out;
        for (int n = 0; n < c.length + 200; ++n) {
            out.push_back(echo->process(n == 100 ? 1.0f : 0.0f, 1.0f, 0.0f, c.length, 0.0f));
        }
        EXPECT_EQ(nonZero(out), (std::map<int, float>{{100 + c.length, 1.0f}})) << "length " << c.length;
    }
}

// Mix 0 hands the input through unchanged and still stores it, with feedback on the mixed
// signal, dry part included: the stored echo is x·(1 + 0.75·feedback).
TEST(EchoDelay, MixZeroPassesTheInputAndStillFillsTheBuffer) {
    struct Case {
        float feedback;
        float echoGain;
    };
    for (const Case& c : {Case{0.0f, 1.0f}, Case{0.5f, 1.375f}, Case{1.0f, 1.75f}}) {
        auto echo = freshEcho();
        Noise noise;
        std::vector<float> in;
        for (int n = 0; n < 1000; ++n) {
            in.push_back(noise.next());
            ASSERT_EQ(echo->process(in.back(), 0.0f, c.feedback, 24000, 0.0f), in.back());
        }
        for (int n = 1000; n < 24000 + 1000; ++n) {
            const float y = echo->process(0.0f, 1.0f, 0.0f, 24000, 0.0f);
            if (n >= 24000) {
                ASSERT_FLOAT_EQ(y, in[n - 24000] * c.echoGain) << "feedback " << c.feedback << " sample " << n;
            }
        }
    }
}

// Lengths 0 and 1 (and anything below) hold both positions at 0: each sample reads what the
// previous one wrote, an echo one sample late.
TEST(EchoDelay, ShortLengthsHoldBothPositionsAtZero) {
    for (const int32_t length : {0, 1, -7, std::numeric_limits<int32_t>::min()}) {
        auto echo = std::make_unique<EchoDelay>();
        Noise noise;
        float previous = 0.0f;
        for (int n = 0; n < 1000; ++n) {
            const float x = noise.next();
            const float y = echo->process(x, 1.0f, 0.0f, length, 0.0f);
            ASSERT_EQ(echo->writePosition(), 0);
            ASSERT_EQ(echo->readPosition(), 0);
            if (n >= 1) {
                ASSERT_EQ(y, previous) << "length " << length << " sample " << n;
            }
            previous = x;
        }
    }
}

// A position beyond a shrunk length returns to 0, the other one with it. Lengths past the buffer
// are limited to it.
TEST(EchoDelay, PositionsStayInsideShrunkAndOversizedLengths) {
    auto echo = freshEcho();
    for (int n = 0; n < 30000; ++n) {
        echo->process(0.0f, 1.0f, 0.0f, 48000, 0.0f);
    }
    EXPECT_EQ(echo->writePosition(), 30000);
    EXPECT_EQ(echo->readPosition(), 30000);
    echo->process(0.0f, 1.0f, 0.0f, 1000, 0.0f);
    EXPECT_EQ(echo->writePosition(), 1);
    EXPECT_EQ(echo->readPosition(), 1);
    for (int n = 0; n < 3000; ++n) {
        echo->process(0.0f, 1.0f, 0.0f, 1000, 0.0f);
        ASSERT_LT(echo->writePosition(), 1000);
    }

    for (const int32_t length : {48001, std::numeric_limits<int32_t>::max()}) {
        for (int n = 0; n < 100000; ++n) {
            echo->process(0.0f, 1.0f, 0.5f, length, 0.0f);
            ASSERT_LT(echo->writePosition(), delayCapacity);
            ASSERT_LT(echo->readPosition(), delayCapacity);
        }
    }
}

// A clear request takes effect at the next applyPendingClear: the largest clear of the requests
// since the last apply is done once, and an apply with nothing pending clears nothing.
TEST(EchoDelay, ClearRequestsClearAtTheNextTick) {
    struct Case {
        std::vector<int32_t> requests;
        int32_t cleared;
    };
    const Case cases[] = {
        {{1000}, 1000}, {{5000, 2000}, 5000}, {{2000, 5000}, 5000},   {{0}, 0},
        {{-5}, 0},      {{100000}, 48000},    {{30000, 0, 7}, 30000},
    };
    for (const Case& c : cases) {
        auto echo = freshEcho();
        for (int n = 0; n < delayCapacity; ++n) {
            echo->process(1.0f, 0.0f, 0.0f, 48000, 0.0f);
        }
        for (const int32_t request : c.requests) {
            echo->requestClear(request);
        }
        EXPECT_EQ(echo->sample(0), 1.0f);
        EXPECT_EQ(echo->applyPendingClear(), c.cleared);
        for (int32_t i = 0; i < delayCapacity; ++i) {
            ASSERT_EQ(echo->sample(i), i < c.cleared ? 0.0f : 1.0f) << "slot " << i << ", case clearing " << c.cleared;
        }
        for (int n = 0; n < delayCapacity; ++n) {
            echo->process(1.0f, 0.0f, 0.0f, 48000, 0.0f);
        }
        EXPECT_EQ(echo->applyPendingClear(), 0);
        EXPECT_EQ(echo->sample(0), 1.0f);
    }
}

TEST(EchoSync, BaseLengthIsOneBeatHalvedBelowTheBuffer) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    struct Case {
        double tempo;
        float sampleRate;
        int32_t base;
    };
    for (const Case& c : {Case{120.0, 48000.0f, 24000}, Case{60.0, 48000.0f, 24000}, Case{120.0, 44100.0f, 22050},
                          Case{100.0, 44100.0f, 26460}, Case{30.0, 48000.0f, 24000}, Case{61.0, 48000.0f, 47213},
                          Case{1000.0, 48000.0f, 2880}, Case{0.0, 48000.0f, 24000}, Case{-90.0, 48000.0f, 24000},
                          Case{kNaN, 48000.0f, 24000}, Case{kInf, 48000.0f, 24000},
                          Case{120.0, std::numeric_limits<float>::quiet_NaN(), 0}, Case{120.0, -48000.0f, 0}}) {
        EXPECT_EQ(echoBaseLength(c.tempo, c.sampleRate), c.base) << c.tempo << " BPM at " << c.sampleRate << " Hz";
    }
    for (const double tempo : {1e-300, 5e-324}) {  // overflowing beats still end inside the buffer
        const int32_t base = echoBaseLength(tempo, 48000.0f);
        EXPECT_GE(base, delayCapacity / 2) << tempo;
        EXPECT_LT(base, delayCapacity) << tempo;
    }
}

TEST(EchoSync, TimeValueSelectsADivisionOfTheBase) {
    struct Case {
        float time;
        int32_t length;
    };
    for (const Case& c :
         {Case{1.0f, 24000}, Case{0.875f, 24000}, Case{0.8f, 12000}, Case{0.75f, 12000}, Case{0.7f, 6000},
          Case{0.5f, 3000}, Case{0.4f, 1500}, Case{0.3f, 750}, Case{0.2f, 375}, Case{0.125f, 375}, Case{0.1f, 187},
          Case{0.0f, 187}, Case{-1.0f, 187}, Case{7.0f, 24000}, Case{std::numeric_limits<float>::quiet_NaN(), 187}}) {
        EXPECT_EQ(syncedEchoLength(24000, c.time), c.length) << "t = " << c.time;
    }
    EXPECT_EQ(syncedEchoLength(100000, 1.0f), delayCapacity - 1);
    EXPECT_EQ(syncedEchoLength(-5, 1.0f), 0);
}

}  // namespace
}  // namespace vnx::test
