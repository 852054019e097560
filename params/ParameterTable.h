// The one table of the 64 automatable parameters: host name, label, file key, Init value and
// how a value set by the host turns into the input the audio path reads.
#pragma once

#include <array>

namespace vnx {

constexpr int kNumParameters = 64;

// How setParameter derives the engine input (and any further engine state) from a value v.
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
    envelopeStage,      // v; also sets one field of an envelope table and rebuilds it
    delayTime,          // v; also sets a delay length of trunc(48000·v) samples and clears it
};

enum class EnvelopeId { none = -1, filter = 0, proc = 1, amplitude = 2 };
enum class EnvelopeField { attack, decay, sustain, release };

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
};

extern const std::array<ParameterSpec, kNumParameters> parameterTable;

inline bool isParameterIndex(int index) {
    return index >= 0 && index < kNumParameters;
}

// Parameter numbers the code refers to by name.
namespace param {
constexpr int oscillatorCount = 28;
constexpr int detune = 29;
constexpr int leftDelayTime = 49;
constexpr int rightDelayTime = 53;
constexpr int procFunction = 57;
constexpr int volume = 63;
}  // namespace param

}  // namespace vnx
