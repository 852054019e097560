// Pseudo-random integers 0..32767, uniformly distributed, seeded 1 and never reseeded, so a
// session repeats its sequence. One per plug-in instance; shared by the flanger (audio thread)
// and patch evolution (host or editor thread), hence the lock-free atomic state.
#pragma once

#include <atomic>
#include <cstdint>

namespace vnx {

class Random15 {
public:
    int next() {
        uint32_t state = state_.load(std::memory_order_relaxed);
        uint32_t advanced;
        do {
            advanced = state * 214013u + 2531011u;
        } while (!state_.compare_exchange_weak(state, advanced, std::memory_order_relaxed));
        return static_cast<int>((advanced >> 16) & 0x7FFFu);
    }

    // Where the sequence stands, for a host session to continue it where it was left.
    uint32_t state() const { return state_.load(std::memory_order_relaxed); }
    void restore(uint32_t state) { state_.store(state, std::memory_order_relaxed); }

private:
    std::atomic<uint32_t> state_{1};
};

}  // namespace vnx
