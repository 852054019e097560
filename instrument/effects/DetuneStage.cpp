#include "instrument/effects/DetuneStage.h"

#include <algorithm>

#include "instrument/effects/EffectInputs.h"

namespace vnx {

void DetuneStage::tick(float oscillatorCount, float detune) {
    // 33 = 3·10 + 3; the limit makes the conversion to int defined for any input.
    const float count = limitInput(oscillatorCount, 0.0f, 3.0f * kMaxCopies + 3.0f);
    copies_ = std::clamp((static_cast<int>(count) - 3) / 3, 0, kMaxCopies);
    const float amount = finiteOrZero(detune);
    active_ = copies_ > 0 && amount != 0.0f;
    if (!active_) {
        return;
    }
    linesUsed_ = std::max(linesUsed_, copies_);
    // Each successive line's offset and gain are the previous one's divided by 1.25 (in float),
    // so the copies spread ever closer to the original pitch and grow quieter.
    const int half = copies_ / 2;
    float offset = 0.4f * amount;
    float gain = 0.5f;
    for (int k = 0; k < half; ++k) {
        rates_[k] = 1.0f + offset;
        gains_[k] = gain;
        offset /= 1.25f;
        gain /= 1.25f;
    }
    offset = 0.2f * amount;
    gain = 1.0f;
    for (int k = half; k < copies_; ++k) {
        rates_[k] = 1.0f - offset;
        gains_[k] = gain;
        offset /= 1.25f;
        gain /= 1.25f;
    }
}

bool DetuneStage::isFinite() const {
    for (int k = 0; k < linesUsed_; ++k) {
        if (!lines_[k].isFinite()) {
            return false;
        }
    }
    return true;
}

void DetuneStage::clearMemory() {
    for (int k = 0; k < linesUsed_; ++k) {
        lines_[k].clearRing();
    }
    linesUsed_ = 0;
}

}  // namespace vnx
