// Voices rendered side by side, one per lane of a vector register (common/Lanes.h): 4 lanes with
// SSE or NEON, 8 with AVX2, 16 with AVX-512. Audio thread only.
//
// The member functions are defined in VoiceGroupFrames.h and compiled by each lane unit
// (engine/Lanes*.cpp) for its own instruction set; Isa is a type private to that unit, so each
// unit's copy of the code stays its own.
#pragma once

#include <array>
#include <cstdint>

#include "common/Lanes.h"
#include "engine/VoiceRun.h"

namespace vnx {

// Whether two voices can share a group: same start frame, proc function and filter switches; and
// the same without the start.
bool sameVoiceGroup(const VoiceRun& a, const VoiceRun& b);
bool sameGroupSettings(const VoiceRun& a, const VoiceRun& b);

// The state of up to lanesOf<L> voices for a piece of one control tick. A renderer owns its
// groups and reuses them for every piece.
template <class L, class Isa>
class VoiceGroupOf {
public:
    static constexpr int kLanes = lanesOf<L>;
    static constexpr int kChunk = 32;  // frames per stage

    // Takes count (1..kLanes) voices that can share a group, to be rendered from frame `from`
    // of the tick on (or their start, when later). Lanes without a voice repeat the first voice
    // and play into scratchLine; their results are dropped.
    void load(VoiceRun* runs, int count, float* scratchLine, int32_t from);
    // Hands the lanes' state back to the voices and their runs.
    void store();

    int count() const { return count_; }
    int32_t start() const { return start_; }

    // The next n frames (n ≤ kChunk) up to the amplitude stage: oscillators, then proc function.
    void prepareChunk(int n);
    // Amplitude and filter of every frame of the prepared chunk, added voice by voice, in order,
    // into left[0..n) and right[0..n).
    void finishChunk(int n, float* left, float* right);
    // The same for two groups at once: their filters, each a long chain from frame to frame,
    // overlap in the processor. Every sample still gets group a's voices, then group b's.
    static void finishChunks(VoiceGroupOf& a, VoiceGroupOf& b, int n, float* left, float* right);

private:
    void loadLane(int l, VoiceRun& run, float* flangerLine);
    void storeLane(int l, Voice& voice) const;
    L finishFrame(int j);
    void addVoices(const L* out, int n, float* left, float* right) const;

    OscillatorPlayback<L> osc_[3];
    ProcStateOf<L> proc_;
    ProcPeriodOf<L> period_;
    LadderFilterOf<L> filter_;
    LadderPeriodOf<L> ladder_;
    NoiseOf<L> noise_;
    L ampSmooth_{};
    L ampTarget_{};
    L fadeGain_{};
    L fadeStep_{};
    L fadeWait_{};
    bool fading_ = false;  // some lane fades out (all sound off)
    L d_{};
    bool bypass_ = false;
    int count_ = 0;
    int32_t start_ = 0;
    std::array<VoiceRun*, kLanes> runs_{};

    // The prepared chunk.
    ProcFrameOf<L> frames_[kChunk];
    L amp_[kChunk];
    L out_[kChunk];
};

}  // namespace vnx
