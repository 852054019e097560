#include "instrument/effects/EchoDelay.h"

#include <span>

namespace vnx {

void EchoDelay::requestClear(int32_t samples) {
    const int32_t n = std::clamp(samples, 0, delayCapacity);
    int32_t seen = clearRequest_.load();
    while (seen < n && !clearRequest_.compare_exchange_weak(seen, n)) {
    }
}

bool EchoDelay::isFinite() const {
    return allFinite(std::span<const float>(buffer_.data(), static_cast<size_t>(written_)));
}

void EchoDelay::clearBuffer() {
    std::fill_n(buffer_.begin(), written_, 0.0f);
    written_ = 0;
}

int32_t EchoDelay::applyPendingClear() {
    const int32_t clear = clearRequest_.exchange(0);
    std::fill_n(buffer_.begin(), clear, 0.0f);
    if (clear >= written_) {
        written_ = 0;
    }
    return clear;
}

}  // namespace vnx
