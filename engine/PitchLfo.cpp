#include "engine/PitchLfo.h"

#include <cmath>
#include <numbers>

#include "common/LfoPhase.h"
#include "common/Numeric.h"

namespace vnx {

float pitchLfo(int64_t tickCount, float rate, float depth) {
    const int32_t phase = lfoPhase(tickCount, 409.6, clampFinite(rate, 0.0f, 1.0f));
    float value = static_cast<float>(std::sin(2.0 * std::numbers::pi * static_cast<double>(phase) / 4096.0)) *
                  finiteOrZero(depth);
    if (value < 0.0012f) {
        value = 0.0f;
    }
    return value;
}

}  // namespace vnx
