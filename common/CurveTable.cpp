#include "common/CurveTable.h"

#include <cmath>

namespace vnx {

namespace {

std::array<float, kCurveTableSize> buildCurveTable() {
    std::array<float, kCurveTableSize> table{};
    for (int i = 0; i < kCurveTableSize; ++i) {
        const double exact = (std::exp2(12.0 * i / kCurveTableSize) - 1.0) / kCurveTableSize;
        table[i] = static_cast<float>(std::round(exact * 1e6) / 1e6);
    }
    return table;
}

}  // namespace

const std::array<float, kCurveTableSize> curveTable = buildCurveTable();

float curveOf(float x) {
    if (!std::isfinite(x)) {
        return curveTable[0];
    }
    const float scaled = x * 4095.0f;
    if (scaled <= 0.0f) {
        return curveTable[0];
    }
    if (scaled >= 4095.0f) {
        return curveTable[4095];
    }
    return curveTable[static_cast<int>(scaled)];
}

float bipolarCurveOf(float x) {
    if (!std::isfinite(x)) {
        x = 0.0f;
    }
    if (x >= 0.5f) {
        return 0.5f + 0.5f * curveOf(2.0f * (x - 0.5f));
    }
    return 0.5f - 0.5f * curveOf(2.0f * (0.5f - x));
}

}  // namespace vnx
