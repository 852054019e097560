#include "engine/ProcSection.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <type_traits>
#include <utility>

#include "common/FastSine.h"
#include "common/Lanes.h"
#include "common/Numeric.h"
#include "common/ProcFunctions.h"
#include "engine/ProcFrames.h"

namespace vnx {

using proc_frames::isBandBank;
using proc_frames::isDistortionFilter;
using proc_frames::isHighPass;
using proc_frames::stepChaos;

int noiseDrawsPerFrame(int function) {
    switch (function) {
        case kBpDist:
            return 2;
        case kNoise:
        case kLpDistC:
        case kHpDistC:
            return 1;
        default:
            return 0;
    }
}

ProcPeriod procSetup(ProcState& state, const ProcInputs& in, NoiseRandom& /*noise*/) {
    ProcPeriod p;
    p.e = in.envelope;
    p.m = clampFinite(in.amount, 0.0f, 1.0f) * in.envelope;
    if (finiteOrZero(in.invert) != 0.0f) {
        p.m = 1.0f - p.m;
    }
    p.function = procFunctionFor(in.selector);
    p.z = in.zone;
    p.k = 40000.0f / in.sampleRate;
    p.flangeFeedback = clampFinite(in.flangeFeedback, 0.0f, 1.0f);
    const int fn = p.function;

    if (fn == kPitchModHi) {
        p.procPitch = p.z * p.m * 48.0f;
    } else if (fn == kPitchModLo) {
        p.procPitch = p.z * p.m * 12.0f;
    } else if (isBandBank(fn) || fn == kBpDist) {
        float u = p.k * p.m * p.z;
        if (fn == kBpMod) {
            // The depth falls back by a quarter on each successive hundredth of m.
            const int j = static_cast<int>(p.m * 100.0f) % 4;
            u = p.k * p.m * (1.0f - static_cast<float>(j) / 4.0f) * p.z;
        } else if (fn == kBpDist) {
            u = p.k * (1.0f - p.m) * p.z;
        }
        const BankDesign& design = *bankDesignFor(fn);
        p.bandCount = design.bands;
        for (int b = 0; b < design.bands; ++b) {
            p.coefficients[b] = bandPass(design.frequency[b].at(u), design.d, in.sampleRate);
            p.gains[b] = design.gain[b].at(u);
        }
    } else if (fn == kChaosOsc1 || fn == kChaosAll) {
        const float v = p.m * p.z;
        stepChaos(state, v);
        const int b = ((floorToInt(state.chaosValue * 255.0f) % 256) + 256) % 256;
        const float val = (static_cast<float>(b) - 128.0f) / 128.0f * v;
        ++state.oscPhaseCount;
        p.semitones[0] = val * 24.0f;
        if (fn == kChaosAll) {
            p.semitones[1] = val * 20.0f;
            p.semitones[2] = val * 28.0f;
        }
    } else if (fn == kPhaser1 || fn == kPhaser2) {
        p.phaserCoef = std::clamp((1.0f - p.m) * 0.65f * p.z - 0.95f, -0.95f, -0.3f);
    } else if (isDistortionFilter(fn)) {
        p.distU = p.k * p.m * p.z;
        const float pole = distortionPole(fn, p.distU, 0.0f);
        p.dist = stableDistortionCoefficients(pole, distortionFeedback(fn, pole, p.distU), p.m, isHighPass(fn));
    }
    return p;
}

float procApply(ProcState& state, const ProcPeriod& p, const ProcFrame& f, NoiseRandom& noise) {
    return proc_frames::withFunction(p.function,
                                     [&](auto fn) { return proc_frames::procStep<fn.value>(state, p, f, noise); });
}

}  // namespace vnx
