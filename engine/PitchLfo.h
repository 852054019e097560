#pragma once

#include <cstdint>

namespace vnx {

// Pitch LFO offset in semitones for a control tick: the positive half of a sine at 10·rate Hz,
// scaled by depth (the mapped depth parameter); never below 0.
float pitchLfo(int64_t tickCount, float rate, float depth);

}  // namespace vnx
