#include "engine/LadderFilter.h"

#include <algorithm>

#include "common/CurveTable.h"
#include "common/Numeric.h"
#include "common/Sine16.h"

namespace vnx {

namespace {
// Coefficients are scaled by 40000 / S so that a setting gives about the same cutoff at any
// rate, and capped below 1 to keep the ladder stable.
constexpr float kCoefficientCap = 0.99f;
}  // namespace

LadderPeriod ladderPeriod(float filterBase, float envelopeLevel, float envelopeAmount, float velocity,
                          float velocitySensitivity, float resonance, float highPassSwitch, float sampleRate) {
    const float scale = 40000.0f / sampleRate;
    LadderPeriod p;
    p.base = std::min(filterBase * scale, kCoefficientCap);
    const float amount = envelopeAmount + (1.0f - envelopeAmount) * (velocity / 127.0f) * velocitySensitivity;
    const float e = clampFinite(envelopeLevel * amount, 0.0f, 1.0f);
    p.cutoffTarget = std::min(scale * curveTable[floorToInt(e * 4095.0f)] / 2.0f, kCoefficientCap);
    p.resonance = resonance * 0.880362f;
    p.highPass = highPassSwitch != 0.0f;
    return p;
}

float LadderFilter::process(float x, const LadderPeriod& period, float d) {
    cutoffSmooth = 0.1f * period.cutoffTarget + 0.9f * cutoffSmooth;
    const float f0 = period.base + (1.0f - period.base) * cutoffSmooth;
    const float q = 1.0f - f0;
    const float p = f0 + 0.8f * f0 * q;
    const float f = 2.0f * p - 1.0f;
    const float k = period.resonance * (1.0f + 0.5f * q * (1.0f - q + 5.6f * q * q));
    const float in = x - k * y4;
    float t1 = y1;
    y1 = (in + x0) * p + d - f * y1;
    const float t2 = y2;
    y2 = (y1 + t1) * p + d - f * y2;
    t1 = y3;
    y3 = (y2 + t2) * p + d - f * y3;
    y4 = (y3 + t1) * p + d - f * y4;
    y4 = y4 - 0.32f * y4 * y4 * y4;  // soft clip of the last stage
    x0 = in + d;
    return period.highPass ? x - y4 : y4;
}

float FilterLfo::filterBase(int64_t tickCount, float rate, float depth, float cutoff) {
    const double product = static_cast<double>(tickCount) * 4096.0 * clampFinite(rate, 0.0f, 1.0f);
    const int64_t phase = static_cast<int64_t>(product) % 4096;
    const float raw = static_cast<float>(sine16[phase]) / 65536.0f + 0.5f;
    smooth1_ = 0.3f * smooth1_ + 0.7f * raw;
    smooth2_ = 0.3f * smooth2_ + 0.7f * smooth1_;
    const float c = clampFinite(cutoff, 0.0f, 1.0f);
    return c + (1.0f - c) * clampFinite(depth, 0.0f, 1.0f) * smooth2_;
}

}  // namespace vnx
