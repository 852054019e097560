#include "common/Sine16.h"

#include <cmath>
#include <numbers>

namespace vnx {

namespace {

std::array<int16_t, kSine16Size> buildSine16() {
    std::array<int16_t, kSine16Size> table{};
    for (int i = 0; i < kSine16Size; ++i) {
        table[i] = static_cast<int16_t>(std::trunc(32767.0 * std::sin(2.0 * std::numbers::pi * i / kSine16Size)));
    }
    return table;
}

}  // namespace

const std::array<int16_t, kSine16Size> sine16 = buildSine16();

}  // namespace vnx
