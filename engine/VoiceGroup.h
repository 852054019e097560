// Up to four voices rendered side by side, one per lane of an SSE register (common/Lanes.h).
// Audio thread only.
#pragma once

#include <array>
#include <cstdint>

#include "engine/VoiceRun.h"

namespace vnx {

// Whether two voices can share a group: same start frame, proc function and filter switches.
bool sameVoiceGroup(const VoiceRun& a, const VoiceRun& b);

// Renders count (1..4) voices that can share a group from their start frame up to frame end and
// adds their samples, in order, to left and right. scratchLine is the flanging line of the
// lanes left empty, whose results are dropped.
void renderVoiceGroup(VoiceRun* runs, int count, float* left, float* right, int32_t end,
                      std::array<float, ProcState::kLineLength>& scratchLine);

}  // namespace vnx
