// The plug-in's output chain after the voices: detuned copies, flanger, chorus, bass boost, DC
// blocker, the program-change fade, the two echoes and the master gain. Audio thread only; the
// stages are plain members so the block loop can tick their LFOs and check them.
#pragma once

#include <array>
#include <cstdint>

#include "common/DenormalOffset.h"
#include "instrument/ToneStages.h"
#include "instrument/effects/Chorus.h"
#include "instrument/effects/DetuneStage.h"
#include "instrument/effects/EchoDelay.h"
#include "instrument/effects/Flanger.h"

namespace vnx {

// What the chain reads for one control tick (engine inputs and the tick's derived values).
struct OutputTick {
    float fadeGain;
    float masterGain;
    float flangeMix;
    float procFunction;
    float flangeFrequency;
    float flangeDepth;
    float flangeFeedback;
    float chorusMix;
    float chorusDepth;
    float echoMix[2];
    float echoFeedback[2];
    int32_t echoLength[2];
    float boostA;  // bass boost: 1 − 400 / rate, and 1 − boostA
    float boostB;
    float dcC;  // DC blocker: 1 − 160π / rate
};

struct OutputChain {
    std::array<BassBoost, 2> bassBoost{};
    std::array<DcBlocker, 2> dcBlocker{};
    DetuneStage detune;
    Flanger flanger;
    Chorus chorus;
    std::array<EchoDelay, 2> echo;

    // Runs the chain over frames [from, to) of the two buffers in place, which hold the voices'
    // sum; d flips once per sample.
    void process(float* left, float* right, int32_t from, int32_t to, const OutputTick& tick, DenormalOffset& d);

    // After a non-finite sample, or when a program change or resume asks for clean state: every
    // stage whose state is not finite is cleared; the others keep sounding. Scans every line
    // (some 250 000 floats): not for every tick. True when something was cleared.
    bool clearNonFinite();
};

// Replaces every non-finite sample of frames [from, to) by 0; true when there was one. Cheap
// enough for every tick.
bool replaceNonFinite(float* left, float* right, int32_t from, int32_t to);

}  // namespace vnx
