// The loudest output the plug-in can plausibly give, worked out from the gains in effect: the
// fuzzer fails an input whose output goes beyond it. Every stage's largest gain is taken over the
// whole input so far, since what a stage holds (echoes, rings) outlasts a lowered setting.
#pragma once

#include "instrument/TickControls.h"

namespace vnx::fuzz {

class LevelBound {
public:
    // Before each block: the voices that may sound in it and the settings it plays with
    // (converting: the host rate is not the processing rate).
    void beforeBlock(int voices, const OutputControls& controls, bool converting);

    // The bound for the block just announced, in full-scale units.
    float bound() const;

    // What one voice can give at most: three oscillators of 0.75 each. The proc stage passes a
    // quarter to an eighth of them, which leaves 12 to 18 dB for the resonances of the proc
    // function and the voice filter.
    static constexpr float kOscillators = 3 * 0.75f;

private:
    // The largest of each, over the input so far.
    float voices_ = 1.0f;
    float detune_ = 1.0f;
    float flanger_ = 1.0f;
    float chorus_ = 1.0f;
    float echo_ = 1.0f;
    float master_ = 1.0f;
    float converter_ = 1.0f;
};

// Largest gain of each output stage for these settings.
float detuneGain(const OutputControls& c);
float flangerGain(const OutputControls& c);
float chorusGain(const OutputControls& c);
float echoGain(const OutputControls& c, int channel);

}  // namespace vnx::fuzz
