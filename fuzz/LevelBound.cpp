#include "fuzz/LevelBound.h"

#include <algorithm>
#include <cmath>

namespace vnx::fuzz {

namespace {

constexpr float kBassBoost = 1.2f;   // x + 0.2 of its low-passed self
constexpr float kDcBlocker = 2.0f;   // a step from −x to x passes whole
constexpr float kConverter = 1.25f;  // the interpolator's ripple on a full-scale step

// A value the stages read limited to what they read it as (NaN as 0).
float limited(float v, float hi) {
    return v > 0.0f ? std::min(v, hi) : 0.0f;
}

}  // namespace

// Each copy of a delay line gives at most (rate / 2 + 1) times the largest value its ring
// holds, times its gain. Left copies feed on the running left signal; right copies on the left
// signal after them.
float detuneGain(const OutputControls& c) {
    const float count = std::isfinite(c.oscillatorCount) ? c.oscillatorCount : 0.0f;
    const int copies = std::clamp(static_cast<int>((count - 3.0f) / 3.0f), 0, 10);
    const float d = std::isfinite(c.detune) ? std::fabs(c.detune) : 0.0f;
    if (copies == 0 || d == 0.0f) {
        return 1.0f;
    }
    const int half = copies / 2;
    float left = 1.0f;
    float step = 1.0f;
    for (int k = 0; k < half; ++k, step *= 1.25f) {
        left *= 1.0f + (0.5f / step) * ((1.0f + 0.4f * d / step) / 2.0f + 1.0f);
    }
    float right = 0.0f;
    step = 1.0f;
    for (int j = 0; j < copies - half; ++j, step *= 1.25f) {
        right += (1.0f / step) * ((1.0f + 0.2f * d / step) / 2.0f + 1.0f);
    }
    return std::max(left, 1.0f + right * left);
}

// x + mix · tap, the ring holding x plus feedback · (x + mix · tap).
float flangerGain(const OutputControls& c) {
    const float mix = limited(c.flangeMix, 1.0f);
    if (mix == 0.0f || !(c.procFunction * 25.1f >= 1.0f)) {
        return 1.0f;  // the flanger does not run
    }
    const float feedback = limited(c.flangeFeedback, 0.6f);
    return (1.0f + mix) / (1.0f - mix * feedback);
}

// (rate / 2 + 1) times the larger of the dry and the delayed signal.
float chorusGain(const OutputControls& c) {
    if (!(c.chorusMix > 0.0f)) {
        return 1.0f;
    }
    return (1.005f + 0.025f * limited(c.chorusDepth, 1.0f)) / 2.0f + 1.0f;
}

// mix · buffer + (1 − mix) · x, the buffer holding x plus 0.75 · feedback of that.
float echoGain(const OutputControls& c, int channel) {
    const float mix = limited(c.echoMix[channel], 1.0f);
    const float feedback = limited(c.echoFeedback[channel], 1.0f);
    return mix / (1.0f - 0.75f * mix * feedback) + (1.0f - mix);
}

void LevelBound::beforeBlock(int voices, const OutputControls& c, bool converting) {
    voices_ = std::max(voices_, static_cast<float>(voices));
    detune_ = std::max(detune_, detuneGain(c));
    flanger_ = std::max(flanger_, flangerGain(c));
    chorus_ = std::max(chorus_, chorusGain(c));
    echo_ = std::max({echo_, echoGain(c, 0), echoGain(c, 1)});
    master_ = std::max(master_, limited(c.masterGain, 16.0f));
    converter_ = std::max(converter_, converting ? kConverter : 1.0f);
}

float LevelBound::bound() const {
    return voices_ * kOscillators * detune_ * flanger_ * chorus_ * kBassBoost * kDcBlocker * echo_ * master_ *
           converter_;
}

}  // namespace vnx::fuzz
