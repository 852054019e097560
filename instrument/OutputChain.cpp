#include "instrument/OutputChain.h"

#include <cmath>

namespace vnx {

void OutputChain::process(float* left, float* right, int32_t from, int32_t to, const OutputTick& t,
                          DenormalOffset& denormal) {
    for (int32_t i = from; i < to; ++i) {
        const float d = denormal.flip();
        flanger.smooth(d);
        float l = d + left[i];
        float r = d + right[i];
        detune.process(l, r, d);
        flanger.process(l, r, t.flangeMix, t.procFunction, t.flangeFrequency, t.flangeDepth, t.flangeFeedback, d);
        chorus.process(l, r, t.chorusMix, t.chorusDepth, d);
        l = dcBlocker[0].step(bassBoost[0].step(l, t.boostA, t.boostB, d), t.dcC);
        r = dcBlocker[1].step(bassBoost[1].step(r, t.boostA, t.boostB, d), t.dcC);
        l *= t.fadeGain;
        r *= t.fadeGain;
        // The fade shapes what enters the echoes, not what they already hold.
        const float mixedLeft = echo[0].process(l, t.echoMix[0], t.echoFeedback[0], t.echoLength[0], d);
        left[i] = (d + mixedLeft) * t.masterGain;
        const float mixedRight = echo[1].process(r, t.echoMix[1], t.echoFeedback[1], t.echoLength[1], d);
        right[i] = (d + mixedRight) * t.masterGain;
    }
}

bool OutputChain::clearNonFinite() {
    bool cleared = false;
    const auto check = [&cleared](bool finite, auto&& clear) {
        if (!finite) {
            clear();
            cleared = true;
        }
    };
    for (int c = 0; c < 2; ++c) {
        check(bassBoost[c].isFinite(), [&] { bassBoost[c] = BassBoost{}; });
        check(dcBlocker[c].isFinite(), [&] { dcBlocker[c] = DcBlocker{}; });
        check(echo[c].isFinite(), [&] { echo[c].clearBuffer(); });
    }
    check(detune.isFinite(), [&] { detune.clearMemory(); });
    check(flanger.isFinite(), [&] { flanger.reset(); });
    check(chorus.isFinite(), [&] { chorus.clearMemory(); });
    return cleared;
}

bool replaceNonFinite(float* left, float* right, int32_t from, int32_t to) {
    bool found = false;
    for (int32_t i = from; i < to; ++i) {
        // x − x is 0 for every finite x and NaN otherwise: one test for both infinities and NaN.
        const bool badLeft = !(left[i] - left[i] == 0.0f);
        const bool badRight = !(right[i] - right[i] == 0.0f);
        left[i] = badLeft ? 0.0f : left[i];
        right[i] = badRight ? 0.0f : right[i];
        found = found || badLeft || badRight;
    }
    return found;
}

}  // namespace vnx
