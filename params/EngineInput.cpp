#include "params/EngineInput.h"

#include <cmath>

#include "common/CurveTable.h"
#include "common/Numeric.h"

namespace vnx {

float engineInputFor(Mapping mapping, float v) {
    v = finiteOrZero(v);
    switch (mapping) {
        case Mapping::plain:
        case Mapping::envelopeStage:
        case Mapping::delayTime:
            return v;
        case Mapping::bipolarCurve:
            return bipolarCurveOf(v);
        case Mapping::bipolarCurveTenth:
            return bipolarCurveOf(v) / 10.0f;
        case Mapping::curve:
            return curveOf(v);
        case Mapping::curveTenth:
            return curveOf(v) / 10.0f;
        case Mapping::tenth:
            return v / 10.0f;
        case Mapping::half:
            return v / 2.0f;
        case Mapping::sixTenths:
            return 0.6f * v;
        case Mapping::oscillatorCount: {
            // At most ten detuned copies: the count is limited with v.
            const float copies = std::trunc(10.0f * clampFinite(v, 0.0f, 1.0f) + 0.1f);
            return 3.0f * copies + 3.0f;
        }
        case Mapping::detune:
            return 0.04f * (v < 0.001f ? 0.1f : v);
        case Mapping::masterGain:
            return 16.0f * curveOf(v);
    }
    return v;
}

}  // namespace vnx
