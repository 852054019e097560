// Stereo chorus: one ModDelayLine per channel, the left reading slower than it writes and the
// right faster, both swept by a slow ramp LFO. tickLfo() once per control tick, process() per
// sample; audio thread only.
#pragma once

#include <cstdint>

#include "common/Numeric.h"
#include "common/SoundConstants.h"
#include "instrument/effects/ModDelayLine.h"

namespace vnx {

class Chorus {
public:
    // rate is the LFO rate (0..0.1 from the parameter): phase = trunc(tickCount·409.6·rate) mod
    // 4096, in 0..4095 for any rate (a non-finite rate counts as 0). Each tick that lands on
    // phase 0 reverses the direction; the LFO value follows the phase upwards (0 → 1) while the
    // direction is +1 and downwards (1 → 0) while it is −1.
    void tickLfo(int64_t tickCount, float rate);

    // Runs only when mix > 0: left through a line read at 0.995 − lfo·0.025·depth, right through
    // one read at 1.005 + lfo·0.025·depth, both mixed by mix (limited to 0..1). A non-finite
    // input counts as 0. A running chorus raises the level by about 1.5 (the delay line's gain).
    void process(float& left, float& right, float mix, float depth, float d) {
        if (!(finiteOrZero(mix) > 0.0f)) {
            return;
        }
        const float sweep = lfo_ * sound::kChorusSpread * finiteOrZero(depth);
        left = left_.modDelayTick(left, mix, sound::kChorusLeftRate - sweep, d);
        right = right_.modDelayTick(right, mix, sound::kChorusRightRate + sweep, d);
    }

    // Silences both rings, as after a program change; positions and the LFO carry on.
    void clearMemory() {
        left_.clearRing();
        right_.clearRing();
    }
    bool isFinite() const { return left_.isFinite() && right_.isFinite() && std::isfinite(lfo_); }

    int32_t phase() const { return phase_; }
    float direction() const { return direction_; }
    float lfoValue() const { return lfo_; }
    const ModDelayLine& leftLine() const { return left_; }
    const ModDelayLine& rightLine() const { return right_; }

private:
    ModDelayLine left_;
    ModDelayLine right_;
    int32_t phase_ = 0;
    float direction_ = 1.0f;
    float lfo_ = 0.0f;
};

}  // namespace vnx
