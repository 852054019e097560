// The 34 proc functions: their numbers, their names as the panel shows them, and the rule that
// picks one from the selector value (parameter 57 "proc function"). One table for the engine,
// the editor and the tools.
#pragma once

#include <array>

namespace vnx {

constexpr int kProcFunctions = 34;

// Functions the code refers to by name (numbers as the panel shows them, 1..34).
enum ProcFunction {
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

// Names of functions 1..34 (entry n − 1).
constexpr std::array<const char*, kProcFunctions> kProcFunctionNames = {
    "Flanging",
    "PitchMod Hi",
    "PitchMod Lo",
    "Ring Mod",
    "Vox A",
    "Vox B",
    "Vox C",
    "BP Mod",
    "BP Crazy",
    "BP Dist",
    "Noise",
    "Vocoder Style 1",
    "Vocoder Style 2",
    "Vocoder Style 3",
    "Vocoder Style 4",
    "Chaos (4th Osc)",
    "Chaos (Osc 1)",
    "Chaos (All Osc)",
    "Waveshaping 1",
    "Waveshaping 2",
    "Filter Bank 1",
    "Filter Bank 2",
    "Filter Bank 3",
    "Filter Bank 4",
    "Phaser 1",
    "Phaser 2",
    "Mix Osc 1+2 Contns",
    "Mix Osc 1+2 Binary",
    "LP Dist Filter A",
    "HP Dist Filter A",
    "LP Dist Filter B",
    "HP Dist Filter B",
    "LP Dist Filter C",
    "HP Dist Filter C",
};

// How far the selector value reaches: trunc(v · 33.1) gives 0..33 for v in 0..1.
constexpr float kProcSelectorScale = 33.1f;

// Function 1..34 of selector value v (v limited to 0..1, a non-finite v counts as 0).
inline int procFunctionFor(float v) {
    const float limited = v >= 0.0f ? (v <= 1.0f ? v : 1.0f) : 0.0f;
    return static_cast<int>(limited * kProcSelectorScale) + 1;
}

// The selector value in the middle of function n's range.
constexpr float procFunctionSelector(int n) {
    return (static_cast<float>(n) - 0.5f) / kProcSelectorScale;
}

}  // namespace vnx
