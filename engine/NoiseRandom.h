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
        const uint64_t product = uint64_t{16807} * seed_;
        uint64_t folded = (product & 0x7FFFFFFFu) + (product >> 31);
        if (folded >= 0x7FFFFFFFu) {
            folded -= 0x7FFFFFFFu;
        }
        seed_ = static_cast<uint32_t>(folded);
        return (seed_ / 2) & 0xFFFFu;
    }

private:
    uint32_t seed_ = 1;
};

}  // namespace vnx
