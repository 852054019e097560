#include "plugin/effects/EchoDelay.h"

namespace vnx {

void EchoDelay::requestLength(int32_t length) {
    const uint64_t n = static_cast<uint64_t>(std::clamp(length, 0, delayCapacity));
    // In one step: this length, and the larger of the pending clear and this one.
    uint64_t seen = request_.load();
    uint64_t wanted;
    do {
        const uint64_t clear = std::max(seen >> 32, n);
        wanted = (clear << 32) | n;
    } while (!request_.compare_exchange_weak(seen, wanted));
}

void EchoDelay::applyPendingLength() {
    // One atomic step takes the clear count and reads the length it belongs with.
    const uint64_t taken = request_.fetch_and(kLengthMask);
    length_ = static_cast<int32_t>(taken & kLengthMask);
    const auto clear = static_cast<int32_t>(taken >> 32);
    std::fill_n(buffer_.begin(), clear, 0.0f);
}

}  // namespace vnx
