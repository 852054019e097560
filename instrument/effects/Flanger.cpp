#include "instrument/effects/Flanger.h"

#include "common/LfoPhase.h"

namespace vnx {

void Flanger::tickLfo(int64_t tickCount, float rate, float randomMode, Random15& random) {
    previousPhase_ = phase_;
    if (finiteOrZero(randomMode) != 0.0f) {
        phase_ = lfoPhase(tickCount, 4096.0, rate);
        if (phase_ < previousPhase_) {
            held_ = static_cast<float>(random.next()) / 32768.0f;
        }
    } else {
        phase_ = lfoPhase(tickCount, 40.96, rate);
        const float x = static_cast<float>(phase_) / static_cast<float>(kLfoPhaseSteps);
        held_ = x < 0.5f ? 2.0f * x : 2.0f * (1.0f - x);
    }
}

void Flanger::clearMemory() {
    ringLeft_.fill(0.0f);
    ringRight_.fill(0.0f);
    feedbackLeft_ = 0.0f;
    feedbackRight_ = 0.0f;
}

}  // namespace vnx
