// Everything the engine reads of the instrument's settings, in one plain record with named
// fields. The plug-in builds it from the parameter values once per control tick (and before it
// hands the engine MIDI events), so every voice of a tick sees the same settings and the engine
// never looks a parameter up by number.
#pragma once

#include <array>
#include <cstdint>

namespace vnx {

struct OscillatorControls {
    float shape = 0.0f;   // wave set selector, 0..1
    float coarse = 0.5f;  // 0..1, ±12 semitones
    float fine = 0.5f;    // 0..1, ±1 semitone
    float volume = 0.0f;  // 0..1
};

// One ADSR shape: stage lengths in envelope steps (10 ms), sustain level 0..1.
struct EnvelopeControls {
    int32_t attackSteps = 10;
    int32_t decaySteps = 50;
    float sustain = 0.5f;
    int32_t releaseSteps = 300;
    bool operator==(const EnvelopeControls&) const = default;
};

struct ControlFrame {
    int64_t tickCount = 0;  // control ticks since construction: the time base of every LFO

    std::array<OscillatorControls, 3> oscillators{};
    float pitchModRate = 0.0f;   // vibrato and pitch LFO rate (its engine input)
    float pitchModDepth = 0.0f;  // pitch LFO depth (its engine input)
    float zoneGlide = 0.0f;      // glide coefficient of the key-zone value, 0..1

    // The proc section (the values as set).
    float procFunction = 0.0f;  // selector, 0..1
    float procAmount = 0.0f;
    bool procInvert = false;
    float flangeFeedback = 0.0f;  // the proc flanging's feedback

    float ampVelocity = 0.0f;  // velocity sensitivity of the amplitude, 0..1

    // The voice filter (engine inputs).
    float cutoff = 0.0f;
    float resonance = 0.0f;
    float filterEnvAmount = 0.0f;
    float filterVelocity = 0.0f;
    float filterLfoRate = 0.0f;
    float filterLfoDepth = 0.0f;
    bool filterHighPass = false;
    bool filterBypass = false;

    EnvelopeControls filterEnvelope;
    EnvelopeControls procEnvelope;
    EnvelopeControls ampEnvelope;
};

}  // namespace vnx
