// One sounding note: a plain record in the engine's fixed pool. Audio thread only.
#pragma once

#include <cstdint>

#include "engine/LadderFilter.h"
#include "engine/Oscillator.h"
#include "engine/ProcSection.h"

namespace vnx {

struct Voice {
    int32_t note = 0;
    int32_t velocity = 0;           // 1..127
    float pitchBend = 0.0f;         // semitones
    float modWheel = 0.0f;          // 0..1
    bool releaseRequested = false;  // the note was let go: the release starts at the end of the tick
    bool releasing = false;
    bool finished = false;
    float envelopeTime = 0.0f;  // envelope steps of 10 ms
    float releaseStartTime = 0.0f;
    float releaseLevelAmp = 0.0f;
    float releaseLevelFilter = 0.0f;
    float releaseLevelProc = 0.0f;
    // All sound off: from then on the voice's output falls in a straight line to silence
    // (fadeGain 1 to 0), and then it ends.
    bool fading = false;
    float fadeGain = 1.0f;

    Oscillator oscillators[3];
    float lastPitch = 0.0f;
    float vibratoCycleStart = 0.0f;
    float vibratoSmooth1 = 0.0f;
    float vibratoSmooth2 = 0.0f;
    float ampSmooth = 0.0f;
    ProcState proc;
    LadderFilter filter;

    // A fresh voice for a note-on; every stage state back at its start. Copies a constant fresh
    // voice rather than building one on the (audio thread's) stack: a voice is some 17 KB.
    void start(int32_t newNote, int32_t newVelocity, float bend);
};

extern const Voice kFreshVoice;

// Whether every value a voice carries from frame to frame is finite (oscillator positions,
// smoothing, proc and filter states). About fifty values: cheap enough once per period.
bool isFinite(const Voice& voice);

inline void Voice::start(int32_t newNote, int32_t newVelocity, float bend) {
    *this = kFreshVoice;
    note = newNote;
    velocity = newVelocity;
    pitchBend = bend;
}

}  // namespace vnx
