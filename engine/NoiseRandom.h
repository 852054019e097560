// The engine's noise source: the minimal-standard Park–Miller generator. One seed per engine,
// set back to 1 whenever a voice starts; callers use the low 16 bits of each value.
#pragma once

#include <cstdint>

namespace vnx {

class NoiseRandom {
public:
    void reset() { seed_ = 1; }
    // 0..65535.
    uint32_t next16() {
        // (16807 · seed) mod (2^31 − 1), exactly: a Mersenne modulus folds the high bits back in
        // instead of dividing.
        seed_ = static_cast<uint32_t>(mulMod(16807, seed_));
        return (seed_ / 2) & 0xFFFFu;
    }

    // Moves on by count values at once, as count calls of next16 would.
    void skip(uint64_t count) {
        uint64_t factor = 16807;
        uint64_t result = seed_;
        while (count > 0) {
            if (count & 1u) {
                result = mulMod(result, factor);
            }
            factor = mulMod(factor, factor);
            count >>= 1;
        }
        seed_ = static_cast<uint32_t>(result);
    }

private:
    static constexpr uint64_t kModulus = 0x7FFFFFFFu;
    // a · b mod (2^31 − 1) for a, b below the modulus.
    static uint64_t mulMod(uint64_t a, uint64_t b) {
        const uint64_t product = a * b;
        uint64_t folded = (product & kModulus) + (product >> 31);
        folded = (folded & kModulus) + (folded >> 31);
        return folded >= kModulus ? folded - kModulus : folded;
    }

    uint32_t seed_ = 1;
};

}  // namespace vnx
