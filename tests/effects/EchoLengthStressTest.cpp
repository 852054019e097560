// Echo clears requested from another thread (the host's parameter changes) while the audio
// thread processes. Run under ThreadSanitizer, any unsynchronised access fails the test.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <memory>
#include <thread>

#include "instrument/effects/EchoDelay.h"

namespace vnx::test {
namespace {

TEST(EchoLengthStress, ClearRequestsWhileTheAudioThreadRuns) {
    constexpr int32_t kClears[] = {30000, 500, 48000, 7, 12000, 0, 47999, 1};
    constexpr int kLockstepRequests = 800;
    constexpr int kBurstRequests = 2000;
    auto echo = std::make_unique<EchoDelay>();
    std::atomic<int> ticks{0};
    std::atomic<bool> done{false};

    // Written by the audio thread only, read after join.
    int applied = 0;
    bool clearedWhenApplied = true;
    bool insideBuffer = true;
    bool finite = true;

    std::thread audio([&] {
        int32_t length = 1;
        while (!done.load()) {
            const int32_t cleared = echo->applyPendingClear();
            if (cleared > 0) {
                ++applied;
                for (int32_t i = 0; i < cleared; ++i) {
                    clearedWhenApplied = clearedWhenApplied && echo->sample(i) == 0.0f;
                }
                length = cleared;
            }
            for (int n = 0; n < 480; ++n) {
                const float y = echo->process(n % 2 == 0 ? 1.0f : -0.5f, 0.5f, 0.8f, length, 1e-20f);
                finite = finite && std::isfinite(y);
                insideBuffer =
                    insideBuffer && echo->writePosition() < delayCapacity && echo->readPosition() < delayCapacity;
            }
            ticks.fetch_add(1);
        }
    });

    // Two full ticks after a request its tick has certainly begun, so the audio thread has taken it.
    auto waitTwoTicks = [&] {
        const int seen = ticks.load();
        while (ticks.load() < seen + 2) {
            std::this_thread::yield();
        }
    };
    int lockstepNonZero = 0;
    for (int i = 0; i < kLockstepRequests + kBurstRequests; ++i) {
        const int32_t clear = kClears[i % std::size(kClears)];
        echo->requestClear(clear);
        if (i < kLockstepRequests) {
            lockstepNonZero += clear > 0 ? 1 : 0;
            waitTwoTicks();
        }
    }
    waitTwoTicks();
    done.store(true);
    audio.join();

    EXPECT_TRUE(clearedWhenApplied);
    EXPECT_TRUE(insideBuffer);
    EXPECT_TRUE(finite);
    EXPECT_GE(applied, lockstepNonZero);  // every lock-step request was carried out
}

}  // namespace
}  // namespace vnx::test
