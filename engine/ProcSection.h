// The proc section of a voice: one of 34 processing functions between the oscillator mix and
// the amplitude stage, driven by the proc modulation m. Audio thread only.
//
// Per control period `setup` computes everything that depends on parameters, envelope and
// pitch; per frame `apply` runs the chosen function on the oscillator outputs, for one voice or
// for several side by side (common/Lanes.h, engine/ProcFrames.h). Oscillator 3 bypasses the
// function and is added to its result (o3/8, or o3/4 for functions 27 to 34).
#pragma once

#include <array>
#include <cstdint>
#include <type_traits>

#include "common/Lanes.h"
#include "common/ProcFunctions.h"
#include "engine/BandPassBank.h"
#include "engine/DistortionFilter.h"
#include "engine/NoiseRandom.h"

namespace vnx {

// Per-voice state of all functions; a function switched in mid-note continues from it.
// T is float (one voice, the record a voice keeps) or lanes (voices being rendered side by side).
template <class T>
struct ProcStateOf {
    static constexpr bool kOneVoice = std::is_same_v<T, float>;
    static constexpr int kLineLength = 4096;

    CounterOf<T> procCounter{};  // frames run by a counting function (wide: never wraps)
    T procSmooth{};
    std::array<BandStateOf<T>, kMaxBands> bands{};
    std::array<BandStateOf<T>, 2> distStage1{};  // function 10's first stage
    // The flanging line: a voice owns one; four voices in lanes point at theirs.
    std::conditional_t<kOneVoice, std::array<float, kLineLength>, std::array<float*, lanesOf<T>>> flangerLine{};
    T flangerFeedback{};
    IntOf<T> oscPhaseCount{};
    T oscPhaseFrac{};
    T chaosValue = splat<T>(0.5f);
    T phaserIn = splat<T>(0.998833f);
    T phaserY1 = splat<T>(0.0705552f);
    T phaserY2 = splat<T>(-0.00898442f);
    T phaserFeedback{};
    T distA{};
    T distB{};
};
using ProcState = ProcStateOf<float>;

// Inputs of one control period.
struct ProcInputs {
    float envelope;        // proc envelope level e, 0..1
    float amount;          // parameter 58
    float invert;          // parameter 30: any value but 0 inverts
    float selector;        // parameter 57
    float flangeFeedback;  // parameter 35, plain value
    float zone;            // key-zone value z after its glide
    float sampleRate;      // Hz
};

// What a period's setup leaves for the pitch stage and for every frame. Voices in lanes share
// the function.
template <class T>
struct ProcPeriodOf {
    int function = 1;
    T m{};  // proc modulation
    T z = splat<T>(1.0f);
    T e{};
    T k{};                // 40000 / sample rate
    T procPitch{};        // semitones added to oscillators 1 and 2
    T semitones[3] = {};  // added to each oscillator's fine offset
    T flangeFeedback{};
    int bandCount = 0;
    std::array<BandCoefficientsOf<T>, kMaxBands> coefficients{};
    std::array<T, kMaxBands> gains{};
    T phaserCoef{};
    // Distortion filters: the frame coefficients (29 to 32), or u (33, 34: the pole moves every
    // frame).
    DistortionCoefficientsOf<T> dist{};
    T distU{};
};
using ProcPeriod = ProcPeriodOf<float>;

// Oscillator values of one frame.
template <class T>
struct ProcFrameOf {
    T o1, o2, o3;
    T ratio1;      // oscillator 1's pitch ratio this period
    T vol1, vol2;  // oscillator volumes (parameter · 0.75)
    T d;           // denormal offset
};
using ProcFrame = ProcFrameOf<float>;

// Each voice draws from its own noise generator.
template <class T>
using NoiseOf = PerVoice<T, NoiseRandom>;

ProcPeriod procSetup(ProcState& state, const ProcInputs& inputs, NoiseRandom& noise);
// How many noise values function n draws per frame.
int noiseDrawsPerFrame(int function);
// One frame of the period's function for one voice (voices in lanes: engine/ProcFrames.h).
float procApply(ProcState& state, const ProcPeriod& period, const ProcFrame& frame, NoiseRandom& noise);

}  // namespace vnx
