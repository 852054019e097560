#include "params/EnvelopeSteps.h"

#include <cmath>

#include "common/CurveTable.h"

namespace vnx {

int32_t envelopeSteps(float v) {
    // Each intermediate is rounded to single precision, as the step counts are defined.
    float t = static_cast<float>(2.0 * v - std::log10(v + 1.0) / std::log10(2.0));
    t = t * t;
    const float u = curveOf(t);
    return static_cast<int32_t>(3000.0 * static_cast<double>(u));
}

}  // namespace vnx
