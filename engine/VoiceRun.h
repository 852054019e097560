// A sounding voice's plan for the control tick being rendered: what its setup computed, and the
// denormal offset and noise it takes its frames with. A tick may be rendered in pieces: d, noise
// and fadeWait are where the last piece left them. Audio thread only.
#pragma once

#include <cstdint>

#include "engine/LadderFilter.h"
#include "engine/NoiseRandom.h"
#include "engine/ProcSection.h"
#include "engine/Voice.h"

namespace vnx {

struct VoiceRun {
    Voice* voice;
    int32_t start;  // first frame of the tick it sounds in
    ProcPeriod proc;
    LadderPeriod ladder;
    float ampTarget;
    float fadeStep;  // fall of fadeGain per frame once the fade runs; 0 without a fade
    float fadeWait;  // frames before the fade runs
    float d;         // offset of its next frame; flips every frame
    NoiseRandom noise;
    bool bypass;
    bool ended;
};

}  // namespace vnx
