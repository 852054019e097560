#pragma once

#include <cstdint>

namespace vnx {

// Length in envelope steps (10 ms each) of an envelope stage set to v:
// trunc(3000 · curveOf((2v − log2(1 + v))²)). 0 up to v ≈ 0.408, 2 at 0.5, 2993 at 1.
int32_t envelopeSteps(float v);

}  // namespace vnx
