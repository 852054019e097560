// The proc section of a voice: one of 34 processing functions between the oscillator mix and
// the amplitude stage, driven by the proc modulation m. Audio thread only.
//
// Per control period `setup` computes everything that depends on parameters, envelope and
// pitch; per frame `apply` runs the chosen function on the oscillator outputs. Oscillator 3
// bypasses the function and is added to its result (o3/8, or o3/4 for functions 27 to 34).
#pragma once

#include <array>
#include <cstdint>

#include "engine/BandPassBank.h"
#include "engine/NoiseRandom.h"

namespace vnx {

constexpr int kProcFunctions = 34;

// Function number 1..34 of the selector value (parameter 57).
int procFunctionFor(float selector);

// Per-voice state of all functions; a function switched in mid-note continues from it.
struct ProcState {
    int64_t procCounter = 0;  // frames run by a counting function (wide: never wraps)
    float procSmooth = 0.0f;
    std::array<BandState, kMaxBands> bands{};
    // Function 10's first stage keeps its last input and output too.
    struct StageOne {
        float x0 = 0.0f, x1 = 0.0f, x2 = 0.0f, y0 = 0.0f, y1 = 0.0f, y2 = 0.0f;
    };
    std::array<StageOne, 2> distStage1{};
    std::array<float, 4096> flangerLine{};
    float flangerFeedback = 0.0f;
    int32_t oscPhaseCount = 0;
    float oscPhaseFrac = 0.0f;
    float chaosValue = 0.5f;
    float phaserIn = 0.998833f;
    float phaserY1 = 0.0705552f;
    float phaserY2 = -0.00898442f;
    float phaserFeedback = 0.0f;
    float distA = 0.0f;
    float distB = 0.0f;
};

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

// What a period's setup leaves for the pitch stage and for every frame.
struct ProcPeriod {
    int function = 1;
    float m = 0.0f;          // proc modulation
    float z = 1.0f;
    float e = 0.0f;
    float k = 0.0f;          // 40000 / sample rate
    float procPitch = 0.0f;  // semitones added to oscillators 1 and 2
    float semitones[3] = {0.0f, 0.0f, 0.0f};  // added to each oscillator's fine offset
    float flangeFeedback = 0.0f;
    int bandCount = 0;
    std::array<BandCoefficients, kMaxBands> coefficients{};
    std::array<float, kMaxBands> gains{};
    float phaserCoef = 0.0f;
    float distP = 0.5f;  // distortion filters: pole and feedback of this period
    float distG = 0.0f;
};

// Oscillator values of one frame.
struct ProcFrame {
    float o1, o2, o3;
    float ratio1;          // oscillator 1's pitch ratio this period
    float vol1, vol2;      // oscillator volumes (parameter · 0.75)
    float d;               // denormal offset
};

ProcPeriod procSetup(ProcState& state, const ProcInputs& inputs, NoiseRandom& noise);
// How many noise values function n draws per frame.
int noiseDrawsPerFrame(int function);
float procApply(ProcState& state, const ProcPeriod& period, const ProcFrame& frame, NoiseRandom& noise);

}  // namespace vnx
