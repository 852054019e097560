#include "engine/LadderFilter.h"

#include <algorithm>

#include "common/CurveTable.h"
#include "common/LfoPhase.h"
#include "common/Numeric.h"
#include "common/Sine16.h"
#include "common/SoundConstants.h"

namespace vnx {

namespace {
// Coefficients are scaled by 40000 / S so that a setting gives about the same cutoff at any
// rate, and capped below 1 to keep the ladder stable.
constexpr float kCoefficientCap = sound::kCutoffCap;
}  // namespace

LadderPeriod ladderPeriod(float filterBase, float envelopeLevel, float envelopeAmount, float velocity,
                          float velocitySensitivity, float resonance, float highPassSwitch, float sampleRate) {
    const float scale = sound::kCutoffScale / sampleRate;
    LadderPeriod p;
    p.base = std::min(filterBase * scale, kCoefficientCap);
    const float amount = envelopeAmount + (1.0f - envelopeAmount) * (velocity / 127.0f) * velocitySensitivity;
    const float e = clampFinite(envelopeLevel * amount, 0.0f, 1.0f);
    p.cutoffTarget = std::min(scale * curveTable[floorToInt(e * 4095.0f)] / 2.0f, kCoefficientCap);
    p.resonance = resonance * sound::kResonanceScale;
    p.highPass = highPassSwitch != 0.0f;
    return p;
}

float FilterLfo::filterBase(int64_t tickCount, float rate, float depth, float cutoff) {
    const int32_t phase = lfoPhase(tickCount, 4096.0, clampFinite(rate, 0.0f, 1.0f));
    const float raw = static_cast<float>(sine16[phase]) / 65536.0f + 0.5f;
    smooth1_ = 0.3f * smooth1_ + 0.7f * raw;
    smooth2_ = 0.3f * smooth2_ + 0.7f * smooth1_;
    const float c = clampFinite(cutoff, 0.0f, 1.0f);
    return c + (1.0f - c) * clampFinite(depth, 0.0f, 1.0f) * smooth2_;
}

}  // namespace vnx
