// The one table of the 64 automatable parameters: one row per parameter with everything known of
// it, which the doors, the editor, the manual and the texts in units all read: host name and
// label, file key, Init value, the law that turns a value into what the audio path reads, what a
// value does in units, the value a reset on the panel gives, and the group it belongs to. The
// rows themselves are in params/ParameterRows.h.
#pragma once

#include <array>

namespace vnx {

constexpr int kNumParameters = 64;

// How a value v becomes the engine input the audio path reads; the envelope stages and delay
// times also name the engine state they set at the next control tick.
enum class Mapping {
    plain,              // v
    bipolarCurve,       // bipolarCurveOf(v)
    bipolarCurveTenth,  // bipolarCurveOf(v) / 10
    curve,              // curveOf(v)
    curveTenth,         // curveOf(v) / 10
    tenth,              // v / 10
    half,               // v / 2
    sixTenths,          // 0.6 · v
    oscillatorCount,    // 3 · trunc(10·v + 0.1) + 3
    detune,             // 0.04 · (v, or 0.1 when v < 0.001)
    masterGain,         // 16 · curveOf(v)
    envelopeStage,      // v; one field of an envelope, whose table the engine rebuilds at the next tick
    delayTime,          // v; an echo length of trunc(48000·v) samples, its buffer cleared at the next tick
};

enum class EnvelopeId { none = -1, filter = 0, proc = 1, amplitude = 2 };
enum class EnvelopeField { attack, decay, sustain, release };

// What a value does, in the units its text gives (params/ParameterUnits.h).
enum class Unit {
    shape,          // wave set: sine, pulse, saw, square
    coarse,         // semitones
    fine,           // cents
    percent,        // v × percentScale, in percent
    pitchModRate,   // pitch LFO and vibrato rates
    pitchModDepth,  // semitones up
    envelopeTime,   // ms or s
    glide,          // time to 90 %
    noEffect,
    copies,         // detuned copies
    detune,         // cents of the outermost copies
    toggle,         // 0 is off, anything else on
    flangeRate,     // sweep period (random mode: steps per second)
    flangeDelay,    // the flanger's delay without sweep
    chorusRate,     // Hz
    chorusDepth,    // cents
    filterLfoRate,  // Hz
    cutoff,         // Hz
    echoTime,       // s (synced: divisions of a beat)
    procFunction,   // number and name
    volume,         // dB
};

// The part of the instrument a parameter belongs to, for the formats that group their controls.
enum class ParameterGroup {
    oscillator1,
    oscillator2,
    oscillator3,
    pitch,
    filter,
    filterEnvelope,
    proc,
    procEnvelope,
    amplitude,
    unison,
    flanger,
    chorus,
    echoes,
    output,
    none,  // the parameters that do nothing
};

constexpr float kNoReset = -1.0f;

struct ParameterSpec {
    int index;
    const char* hostName;  // getParameterName, exactly as the host shows it
    const char* label;     // getParameterLabel
    const char* fileKey;   // the i attribute of bank and patch files
    float initValue;       // value in the Init program
    Mapping mapping;
    EnvelopeId envelope = EnvelopeId::none;
    EnvelopeField field = EnvelopeField::attack;
    int delayChannel = -1;  // 0 left, 1 right, for Mapping::delayTime
    Unit unit = Unit::noEffect;
    const char* purpose = "";       // what it does, in a few words ("filter cutoff")
    double percentScale = 1.0;      // Unit::percent: the share of the full effect at v = 1
    const char* offText = nullptr;  // Unit::toggle: the words for 0 and for any other value
    const char* onText = nullptr;
    float resetValue = kNoReset;  // what a reset on the panel (Ctrl+click) sets, or kNoReset
    ParameterGroup group = ParameterGroup::none;

    // The row builders of params/ParameterRows.h.
    constexpr ParameterSpec in(Unit u, const char* what, double scale = 1.0) const {
        ParameterSpec s = *this;
        s.unit = u;
        s.purpose = what;
        s.percentScale = scale;
        return s;
    }
    constexpr ParameterSpec toggle(const char* what, const char* off, const char* on) const {
        ParameterSpec s = in(Unit::toggle, what);
        s.offText = off;
        s.onText = on;
        return s;
    }
    constexpr ParameterSpec reset(float value) const {
        ParameterSpec s = *this;
        s.resetValue = value;
        return s;
    }
    constexpr ParameterSpec of(ParameterGroup g) const {
        ParameterSpec s = *this;
        s.group = g;
        return s;
    }
};

extern const std::array<ParameterSpec, kNumParameters> parameterTable;

inline bool isParameterIndex(int index) {
    return index >= 0 && index < kNumParameters;
}

// The value a parameter takes for v from outside (the host, a file): the range of a VST 2
// parameter, 0..1, with a non-finite v taken as 0. Everything behind this boundary (programs,
// current values, engine inputs, saved files) holds only such values.
inline float limitParameterValue(float v) {
    if (!(v > 0.0f)) {  // also NaN
        return 0.0f;
    }
    return v < 1.0f ? v : 1.0f;  // also +inf
}

// Parameter numbers the code refers to by name (the file key in the comment). Where the file
// key does not say what a parameter does, the name follows the key and the comment says it.
namespace param {
constexpr int pitchModRate = 12;        // "pitch mod rate"
constexpr int pitchModDepth = 13;       // "pitch mod depth"
constexpr int flangeMix = 22;           // "flang mix"
constexpr int filterEnvAmount = 23;     // "filt env amount"
constexpr int perfPorta = 24;           // "perf porta" (host "Osci1pan"): glide of the key-zone value
constexpr int oscillatorCount = 28;     // "total num of osc"
constexpr int detune = 29;              // "detune osc"
constexpr int procInvert = 30;          // "proc invert"
constexpr int chorusMix = 31;           // "chor mix"
constexpr int flangeRate = 32;          // "flang rate"
constexpr int flangeDepth = 33;         // "flang depth"
constexpr int flangeFrequency = 34;     // "flang freq"
constexpr int flangeFeedback = 35;      // "flang feed"
constexpr int flangSync = 36;           // "flang sync": any value but 0 selects the flanger's random LFO
constexpr int ampVelocity = 37;         // "amp velo"
constexpr int filterBypass = 39;        // "filt bypass"
constexpr int chorusRate = 40;          // "chor rate"
constexpr int chorusDepth = 41;         // "chor depth"
constexpr int filterLfoRate = 42;       // "filt lfo rate"
constexpr int filterLfoDepth = 43;      // "filt lfo depth"
constexpr int filtLfoSync = 44;         // "filt lfo sync": any value but 0 makes the filter a high-pass
constexpr int filterVelocity = 45;      // "filt velo"
constexpr int cutoff = 46;              // "filt cutoff"
constexpr int resonance = 47;           // "filt resonance"
constexpr int leftDelayTime = 49;       // "ldel time"
constexpr int leftDelayMix = 50;        // "ldel mix"
constexpr int leftDelayFeedback = 51;   // "ldel feed"
constexpr int leftDelaySync = 52;       // "ldel sync"
constexpr int rightDelayTime = 53;      // "rdel time"
constexpr int rightDelayMix = 54;       // "rdel mix"
constexpr int rightDelayFeedback = 55;  // "rdel feed"
constexpr int rightDelaySync = 56;      // "rdel sync"
constexpr int procFunction = 57;        // "proc function"
constexpr int procAmount = 58;          // "proc amount"
constexpr int volume = 63;              // "volume"
// Oscillator k (0..2): shape, coarse, fine and level are parameters 4k to 4k + 3.
constexpr int oscillatorShape(int k) {
    return 4 * k;
}
constexpr int oscillatorLevel(int k) {
    return 4 * k + 3;
}
}  // namespace param

}  // namespace vnx
