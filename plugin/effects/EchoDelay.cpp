#include "plugin/effects/EchoDelay.h"

namespace vnx {

void EchoDelay::requestClear(int32_t samples) {
    const int32_t n = std::clamp(samples, 0, delayCapacity);
    int32_t seen = clearRequest_.load();
    while (seen < n && !clearRequest_.compare_exchange_weak(seen, n)) {
    }
}

int32_t EchoDelay::applyPendingClear() {
    const int32_t clear = clearRequest_.exchange(0);
    std::fill_n(buffer_.begin(), clear, 0.0f);
    return clear;
}

}  // namespace vnx
