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
        seed_ = static_cast<uint32_t>((uint64_t{16807} * seed_) % 2147483647u);
        return (seed_ / 2) & 0xFFFFu;
    }

private:
    uint32_t seed_ = 1;
};

}  // namespace vnx
