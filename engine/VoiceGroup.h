// Up to four voices rendered side by side, one per lane of an SSE register (common/Lanes.h).
// Audio thread only.
#pragma once

#include <array>
#include <cstdint>

#include "common/Lanes.h"
#include "engine/VoiceRun.h"

namespace vnx {

// Whether two voices can share a group: same start frame, proc function and filter switches.
bool sameVoiceGroup(const VoiceRun& a, const VoiceRun& b);

// Four voices' state in lanes for one control period. The engine owns its groups (each is some
// 8 KB) and reuses them for every period.
class VoiceGroup {
public:
    static constexpr int kChunk = 32;  // frames per stage

    // Takes count (1..4) voices that can share a group. Lanes without a voice repeat the first
    // voice and play into scratchLine; their results are dropped.
    void load(VoiceRun* runs, int count, std::array<float, ProcState::kLineLength>& scratchLine);
    // Hands the lanes' state back to the voices.
    void store();

    int count() const { return count_; }
    int32_t start() const { return start_; }

    // The next n frames (n ≤ kChunk) up to the amplitude stage: oscillators, then proc function.
    void prepareChunk(int n);
    // Amplitude, filter and (all sound off) fade of frame j of the prepared chunk; frames in
    // order.
    Lanes finishFrame(int j);

private:
    void loadLane(int l, VoiceRun& run, float* flangerLine);
    void storeLane(int l, Voice& voice) const;

    OscillatorPlayback<Lanes> osc_[3];
    ProcStateOf<Lanes> proc_;
    ProcPeriodOf<Lanes> period_;
    LadderFilterOf<Lanes> filter_;
    LadderPeriodOf<Lanes> ladder_;
    NoiseOf<Lanes> noise_;
    Lanes ampSmooth_{};
    Lanes ampTarget_{};
    Lanes fadeGain_{};
    Lanes fadeStep_{};
    Lanes fadeWait_{};
    bool fading_ = false;  // some lane fades out (all sound off)
    Lanes d_{};
    bool bypass_ = false;
    int count_ = 0;
    int32_t start_ = 0;
    std::array<Voice*, kLaneCount> voices_{};

    // The prepared chunk.
    ProcFrameOf<Lanes> frames_[kChunk];
    Lanes amp_[kChunk];
    Lanes out_[kChunk];
};

// Renders one or two loaded groups with the same start frame up to frame end, adding their
// samples voice by voice, in order, into left and right. Two groups at once let the CPU overlap
// their filters, whose frames form one long chain each.
void renderVoiceGroups(VoiceGroup* groups, int groupCount, float* left, float* right, int32_t end);

}  // namespace vnx
