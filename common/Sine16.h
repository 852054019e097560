// 4096-entry sine as signed 16-bit values: trunc(32767 · sin(2π·i/4096)).
// Read by the delay-line cross-fade and the filter LFO.
#pragma once

#include <array>
#include <cstdint>

namespace vnx {

constexpr int kSine16Size = 4096;

// Process-wide and constant; filled before the first plug-in is created.
extern const std::array<int16_t, kSine16Size> sine16;

}  // namespace vnx
