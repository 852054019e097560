// Echo lengths requested from another thread (the host's parameter changes) while the audio
// thread processes. Run under ThreadSanitizer, any unsynchronised access fails the test.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <memory>
#include <thread>

#include "plugin/effects/EchoDelay.h"

namespace vnx::test {
namespace {

TEST(EchoLengthStress, RequestsWhileTheAudioThreadRuns) {
    constexpr int32_t kLengths[] = {30000, 500, 48000, 7, 12000, 0, 47999, 1};  // no two neighbours equal
    constexpr int kLockstepRequests = 800;
    constexpr int kBurstRequests = 2000;
    auto echo = std::make_unique<EchoDelay>();
    std::atomic<int> ticks{0};
    std::atomic<bool> done{false};

    // Written by the audio thread only, read after join.
    int adoptions = 0;
    int32_t finalLength = -1;
    bool clearedOnAdoption = true;
    bool insideBuffer = true;
    bool finite = true;

    std::thread audio([&] {
        int32_t adopted = echo->length();
        while (!done.load()) {
            echo->applyPendingLength();
            if (echo->length() != adopted) {
                adopted = echo->length();
                ++adoptions;
                // A new length arrives with (at least) its own clear already done.
                for (int32_t i = 0; i < adopted; ++i) {
                    clearedOnAdoption = clearedOnAdoption && echo->sample(i) == 0.0f;
                }
            }
            for (int n = 0; n < 480; ++n) {
                const float y = echo->process(n % 2 == 0 ? 1.0f : -0.5f, 0.5f, 0.8f, adopted, 1e-20f);
                finite = finite && std::isfinite(y);
                insideBuffer = insideBuffer && echo->writePosition() < delayCapacity && echo->readPosition() < delayCapacity;
            }
            ticks.fetch_add(1);
        }
        finalLength = adopted;
    });

    // Two full ticks after a request its tick has certainly begun, so the audio thread has taken it.
    auto waitTwoTicks = [&] {
        const int seen = ticks.load();
        while (ticks.load() < seen + 2) {
            std::this_thread::yield();
        }
    };
    int32_t last = 0;
    for (int i = 0; i < kLockstepRequests + kBurstRequests; ++i) {
        last = kLengths[i % std::size(kLengths)];
        echo->requestLength(last);
        if (i < kLockstepRequests) {
            waitTwoTicks();
        }
    }
    waitTwoTicks();
    done.store(true);
    audio.join();

    EXPECT_TRUE(clearedOnAdoption);
    EXPECT_TRUE(insideBuffer);
    EXPECT_TRUE(finite);
    EXPECT_GE(adoptions, kLockstepRequests);  // every lock-step request was adopted
    EXPECT_EQ(finalLength, last);
}

}  // namespace
}  // namespace vnx::test
