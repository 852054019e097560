#include "engine/ProcSection.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "common/Numeric.h"

namespace vnx {

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr float kRingReference = 44100.0f;  // the oscillators' recording rate, not the output rate
// The distortion filters' two states are kept within this bound: with p · (p + m · g) above 1
// (high sample rates, or low key-zone values with m near 1) they would grow without end.
constexpr float kDistStateLimit = 2.0f;

enum Function {
    kFlanging = 1,
    kPitchModHi = 2,
    kPitchModLo = 3,
    kRingMod = 4,
    kBpMod = 8,
    kBpDist = 10,
    kNoise = 11,
    kChaosOsc = 16,
    kChaosOsc1 = 17,
    kChaosAll = 18,
    kWaveshaping1 = 19,
    kWaveshaping2 = 20,
    kPhaser1 = 25,
    kPhaser2 = 26,
    kMixContinuous = 27,
    kMixBinary = 28,
    kLpDistA = 29,
    kHpDistA = 30,
    kLpDistB = 31,
    kHpDistB = 32,
    kLpDistC = 33,
    kHpDistC = 34,
};

bool isBandBank(int f) {
    return (f >= 5 && f <= 9) || (f >= 12 && f <= 15) || (f >= 21 && f <= 24);
}

bool isDistortionFilter(int f) {
    return f >= kLpDistA && f <= kHpDistC;
}

bool isHighPass(int f) {
    return f == kHpDistA || f == kHpDistB || f == kHpDistC;
}

// Pole of the distortion filters: below 0.05 becomes 0.05, 0.95 or more becomes 0.95.
float limitPole(float p) {
    if (!(p >= 0.05f)) {
        return 0.05f;
    }
    return p >= 0.95f ? 0.95f : p;
}

// The logistic map with r between 3.57 and 4.
void stepChaos(ProcState& state, float v) {
    const float r = std::min(3.57f + 0.43f * v, 4.0f);
    state.chaosValue = (state.chaosValue - state.chaosValue * state.chaosValue) * r;
}

// Phase of the ring and chaos oscillators, restarting its count at every wrap.
float ringPhase(ProcState& state, float increment) {
    float phase = static_cast<float>(state.oscPhaseCount) * increment + state.oscPhaseFrac;
    if (phase >= 1.0f) {
        state.oscPhaseFrac = phase - 1.0f;
        state.oscPhaseCount = 0;
        phase = state.oscPhaseFrac;
    }
    return phase;
}

float crossfadeIn(int64_t counter, int64_t start, float wet, float dry) {
    if (counter < start) {
        return dry;
    }
    if (counter < 2 * start) {
        const float f = static_cast<float>(counter - start) / static_cast<float>(start);
        return f * wet + (1.0f - f) * dry;
    }
    return wet;
}

// ---- per-frame functions --------------------------------------------------------------------

float flanging(ProcState& st, const ProcPeriod& p, float mix, float d) {
    st.procSmooth = d + 0.5f * st.procSmooth + 0.5f * p.m;
    const float depth = std::clamp((st.procSmooth + 1.0f) / 2.0f, 0.0f, 1.0f);
    const float dry = mix;
    float s = mix * 0.1f;
    const float t = std::clamp(depth * p.z, 0.05f, 0.95f);
    // Two entries per frame: the new input and the midpoint to the previous one.
    const int64_t c = st.procCounter;
    const float previous = st.flangerLine[(c - 1) & 4095];
    st.flangerLine[(c + 1) & 4095] = d + s + st.flangerFeedback;
    st.flangerLine[c & 4095] = (st.flangerLine[(c + 1) & 4095] + previous) / 2.0f;
    const int32_t k = floorToInt(t * 306.0f);
    s += st.flangerLine[(c - 310 + k) & 4095];
    st.flangerFeedback = p.flangeFeedback * s + d;
    st.procCounter += 2;
    s *= 10.0f;
    return crossfadeIn(st.procCounter, 4096, s, dry);
}

float ringModulation(ProcState& st, const ProcPeriod& p, float mix, float ratio1) {
    st.procSmooth = 0.5f * st.procSmooth + 0.5f * p.m;
    float v = (1.0f - (st.procSmooth + 1.0f) / 2.0f) * p.z;
    if (v < 0.001f) {
        v = 0.001f;
    }
    const float increment = 1.0f / ((v + 0.001f) * (kRingReference / ratio1) / 440.0f);
    const float phase = ringPhase(st, increment);
    ++st.oscPhaseCount;
    return std::sin(kTwoPi * phase) * mix;
}

float chaosOscillator(ProcState& st, const ProcPeriod& p, float mix, float ratio1) {
    const float v = p.m * p.z;
    stepChaos(st, v);
    float increment = 1.0f / ((v + 0.01f) * (kRingReference / ratio1) / 440.0f);
    if (!std::isfinite(increment)) {
        increment = 0.0f;  // v = −0.01 exactly: hold the phase
    }
    const float phase = ringPhase(st, increment);
    const float s = v * std::sin((v * st.chaosValue + 1.0f) * phase * kTwoPi) / 20.0f + (1.0f - v) * mix;
    ++st.oscPhaseCount;
    return s / 8.0f;
}

float bandBank(ProcState& st, const ProcPeriod& p, float mix, float d) {
    float sum = 0.0f;
    for (int b = 0; b < p.bandCount; ++b) {
        sum += p.gains[b] * st.bands[b].step(p.coefficients[b], mix, d);
    }
    return sum;
}

float stageOneBand(ProcState::StageOne& f, const BandCoefficients& c, float in, float d) {
    f.y2 = f.y1 + d;
    f.y1 = f.y0 + d;
    f.x2 = f.x1 + d;
    f.x1 = f.x0 + d;
    const float y = c.b0 * in + c.b2 * f.x2 - c.a1 * f.y1 - c.a2 * f.y2;
    f.x0 = in + d;
    f.y0 = y + d;
    return y;
}

float bandDistortion(ProcState& st, const ProcPeriod& p, float mix, float d, NoiseRandom& noise) {
    const float dry = mix;
    float s = mix;
    // Stage one: a coarse four-level quantiser with a little noise, through both bands.
    s = s < -0.1f ? -0.1f : s < 0.0f ? -0.3f : s < 0.1f ? 0.2f : 0.5f;
    s += static_cast<float>(noise.next16()) / 65535.0f * 0.1f;
    s = stageOneBand(st.distStage1[0], p.coefficients[0], s, d) + stageOneBand(st.distStage1[1], p.coefficients[1], s, d);
    // Stage two: a finer quantiser through the bands again.
    s = s < -0.1f ? -0.0125f : s < 0.0f ? -0.0375f : s < 0.1f ? 0.025f : 0.0625f;
    s += static_cast<float>(noise.next16()) / 655350.0f;
    s = st.bands[0].step(p.coefficients[0], s, d) + st.bands[1].step(p.coefficients[1], s, d);
    float out;
    if (st.procCounter < 100) {
        out = 0.0f;
    } else if (st.procCounter < 200) {
        const float f = static_cast<float>(st.procCounter - 100) / 100.0f;
        out = f * s + (1.0f - f) * dry;
    } else {
        out = s;
    }
    ++st.procCounter;
    return out;
}

float waveshaping(ProcState& st, const ProcPeriod& p, float mix, bool pattern) {
    if (!(p.m > 0.0f)) {
        return mix;
    }
    static constexpr float kPattern[8] = {0.1f, 0.7f, -0.5f, 0.8f, -0.9f, 0.3f, 0.2f, -0.6f};
    float level;
    if (pattern) {
        if (mix <= 0.0f) {
            level = -0.075f;
        } else {
            level = kPattern[st.procCounter & 7] * 0.075f;
            ++st.procCounter;
        }
    } else {
        level = mix > 0.3f ? 0.035f : mix > 0.0f ? 0.075f : mix > -0.3f ? -0.075f : -0.035f;
    }
    const float w = p.m * p.z;
    return (1.0f - w) * mix + w * level / 4.0f;
}

float phaser(ProcState& st, const ProcPeriod& p, float mix, float d, float feedback) {
    const float c = p.phaserCoef;
    const float in = mix + st.phaserFeedback;
    const float y1 = c * in + d + st.phaserIn - c * st.phaserY1;
    const float y2 = c * y1 + d + st.phaserY1 - c * st.phaserY2;
    st.phaserIn = in;
    st.phaserY1 = y1;
    st.phaserY2 = y2;
    st.phaserFeedback = y2 * feedback;
    const float s = (mix + y2) * 0.5f + d;
    const float out = crossfadeIn(st.procCounter, 100, s, mix);
    ++st.procCounter;
    return out;
}

// Keeps the bits 1, 3, 5, ... 15 of the sample as a 16-bit two's-complement value.
float bitMask(float s) {
    const float scaled = std::clamp(std::trunc(s * 32767.0f), -2147483520.0f, 2147483520.0f);
    const auto bits = static_cast<uint16_t>(static_cast<uint32_t>(static_cast<int32_t>(scaled)) & 0xAAAAu);
    return static_cast<float>(static_cast<int16_t>(bits)) / 32767.0f;
}

float distortionFilter(ProcState& st, const ProcPeriod& p, float mix, const ProcFrame& f, NoiseRandom& noise) {
    const int fn = p.function;
    const bool highPass = isHighPass(fn);
    float pole = p.distP;
    float feedback = p.distG;
    if (fn == kLpDistC || fn == kHpDistC) {
        const float u = p.k * p.m * p.z;
        const float r = static_cast<float>(noise.next16());
        pole = fn == kLpDistC ? (1.0f - u) - u * (r / 65535.0f * 0.25f - 0.125f)
                              : (1.0f - u) - (1.0f - u) * (r / 65535.0f) * 0.25f;
        pole = limitPole(pole);
        feedback = (1.0f / pole + 1.0f) * 0.5f * 0.83f;
    }
    float s = mix;
    const float openness = highPass ? pole : 1.0f - pole;
    if (openness < 0.8f) {
        s += bitMask(s) * (0.8f - openness) / 2.0f;
    }
    const float offset = highPass ? 1e-20f : f.d;
    st.distA = std::clamp(pole * st.distA + offset + ((st.distA - st.distB) * feedback + s) * p.m, -kDistStateLimit,
                          kDistStateLimit);
    st.distB = std::clamp(pole * st.distB + offset + p.m * st.distA, -kDistStateLimit, kDistStateLimit);
    const float out = highPass ? s - (st.distB + 1e-20f) : f.d + st.distB;
    return out * std::max(f.vol1, f.vol2) * 0.9f;
}

}  // namespace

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

int procFunctionFor(float selector) {
    return static_cast<int>(clampFinite(selector, 0.0f, 1.0f) * 33.1f) + 1;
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
    } else if (fn >= kLpDistA && fn <= kHpDistB) {
        const float u = p.k * p.m * p.z;
        p.distP = limitPole(1.0f - u);
        p.distG = fn <= kHpDistA ? (1.0f / p.distP + 1.0f) * (1.0f - u) * 0.99f * 0.83f
                                 : (1.0f / p.distP + 1.0f) * 0.95f * 0.83f;
    }
    return p;
}

float procApply(ProcState& state, const ProcPeriod& p, const ProcFrame& f, NoiseRandom& noise) {
    const float mix = (f.o1 + f.o2) / 8.0f;
    const int fn = p.function;
    float out;
    if (isBandBank(fn)) {
        out = bandBank(state, p, mix, f.d);
    } else if (isDistortionFilter(fn)) {
        return distortionFilter(state, p, mix, f, noise) + f.o3 / 4.0f;
    } else {
        switch (fn) {
            case kFlanging:
                out = flanging(state, p, mix, f.d);
                break;
            case kRingMod:
                out = ringModulation(state, p, mix, f.ratio1);
                break;
            case kBpDist:
                out = bandDistortion(state, p, mix, f.d, noise);
                break;
            case kNoise: {
                const float v = p.m * p.z;
                const float r = static_cast<float>(noise.next16());
                out = (1.0f - v) * mix + v * (r / 1360000.0f) * p.e;
                break;
            }
            case kChaosOsc:
                out = chaosOscillator(state, p, mix, f.ratio1);
                break;
            case kWaveshaping1:
                out = waveshaping(state, p, mix, false);
                break;
            case kWaveshaping2:
                out = waveshaping(state, p, mix, true);
                break;
            case kPhaser1:
                out = phaser(state, p, mix, f.d, 0.1612f);
                break;
            case kPhaser2:
                out = phaser(state, p, mix, f.d, 0.78182f);
                break;
            case kMixContinuous:
            case kMixBinary: {
                const float mz = p.m * p.z;
                const float w = fn == kMixContinuous ? mz : (mz >= 0.5f ? 1.0f : 0.0f);
                return w * f.o1 + (1.0f - w) * f.o2 + f.o3 / 4.0f;
            }
            default:  // pitch modulation and the pitch chaos functions leave the sound as it is
                out = mix;
                break;
        }
    }
    return out + f.o3 / 8.0f;
}

}  // namespace vnx
