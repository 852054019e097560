#include "instrument/effects/Chorus.h"

#include "common/LfoPhase.h"

namespace vnx {

void Chorus::tickLfo(int64_t tickCount, float rate) {
    phase_ = lfoPhase(tickCount, 409.6, rate);
    if (phase_ == 0) {
        direction_ = -direction_;
    }
    const float x = static_cast<float>(phase_) / static_cast<float>(kLfoPhaseSteps);
    lfo_ = direction_ < 0.0f ? 1.0f - x : x;
}

}  // namespace vnx
