// The one road from the parameter values to the sound: once per control tick (and before MIDI
// events reach the engine) one function reads every value the engine and the output chain use
// and hands them over as plain records with named fields.
#pragma once

#include <cstdint>

#include "engine/ControlFrame.h"
#include "params/ParameterState.h"

namespace vnx {

// What the output chain reads (engine inputs of the parameters named).
struct OutputControls {
    float oscillatorCount = 0.0f;  // detuned copies: 3 + 3 · copies
    float detune = 0.0f;
    float flangeMix = 0.0f;
    float flangeRate = 0.0f;
    float flangeRandom = 0.0f;  // "flang sync": any value but 0 selects the random LFO
    float flangeDepth = 0.0f;
    float flangeFrequency = 0.0f;
    float flangeFeedback = 0.0f;
    float procFunction = 0.0f;  // the flanger runs only past the first proc-function position
    float chorusMix = 0.0f;
    float chorusRate = 0.0f;
    float chorusDepth = 0.0f;
    float echoTime[2] = {};  // the time values as set (left, right)
    bool echoSync[2] = {};
    float echoMix[2] = {};
    float echoFeedback[2] = {};
    float masterGain = 0.0f;
};

struct TickControls {
    ControlFrame engine;
    OutputControls output;
};

TickControls tickControls(const ParameterState& values, int64_t tickCount);

}  // namespace vnx
