// A ring of 4096 samples written one slot per sample and read by a fractional head that moves at
// its own rate: the pitch-shifting building block of the detuned copies and the chorus.
// Audio thread only; the ring is allocated with the object (ZeroedArray: untouched until used).
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "common/Numeric.h"
#include "common/Sine16.h"
#include "common/ZeroedArray.h"
#include "instrument/effects/EffectInputs.h"

namespace vnx {

// Linear interpolation from a towards b by f (0..1), always stepping down from the larger
// endpoint: a + (b − a)·f, or a − (a − b)·f when a > b.
inline float interpolateSamples(float a, float b, float f) {
    return a > b ? a - (a - b) * f : a + (b - a) * f;
}

class ModDelayLine {
public:
    static constexpr int32_t kSize = 4096;
    static constexpr int32_t kMask = kSize - 1;
    // Read rates are limited to 0..2 (standing still to an octave up). The stages ask for 0.97 to
    // 1.03; the limit only matters for nonsense inputs, and it is what keeps one wrap per sample
    // enough to hold the read head inside the ring.
    static constexpr float kMaxRate = 2.0f;

    // Where a tick's heads read, worked out before its input is known (moveHeads), so that a
    // stage with several lines moves all their heads side by side and then runs its chain of
    // inputs through them (readHeads).
    struct Heads {
        int32_t slot;    // written by this tick
        int32_t read;    // slot under the read head after the move
        float fraction;  // of the way from read to the next slot
        float weight;    // of the near head, by the head distance before the move
        float rate;      // limited to 0..kMaxRate
    };

    // One sample: stores d + x, moves the read head by rate (samples per sample; above 1 raises
    // the pitch of the wet part) and returns d + (rate/2 + 1)·(x·(1 − mix) + wet·mix). The gain
    // rate/2 + 1 (about 1.5) applies to the dry part too. mix is limited to 0..1; a non-finite
    // mix or rate counts as 0.
    float modDelayTick(float x, float mix, float rate, float d) { return readHeads(moveHeads(rate), x, mix, d); }

    // The first half of modDelayTick: moves both heads. readHeads with its Heads must follow
    // before the next move.
    Heads moveHeads(float rate) {
        Heads h;
        h.rate = limitInput(rate, 0.0f, kMaxRate);
        // Distance from the read head to the write head, folded to 0..2048, before both move.
        // read_ is never negative, so truncation is its floor.
        const int32_t p = static_cast<int32_t>(read_);
        int32_t dist = write_ > p ? write_ - p : p - write_;
        if (dist > kSize / 2) {
            dist = kSize - dist;
        }
        h.slot = write_;
        write_ = (write_ + 1) & kMask;
        // read_ < 4096 and r ≤ 2, so one subtraction (exact at this magnitude) brings it back.
        read_ += h.rate;
        if (read_ >= static_cast<float>(kSize)) {
            read_ -= static_cast<float>(kSize);
        }
        // Two heads half a ring apart, cross-faded so that whichever passes the write head (where
        // old and new material meet) is silent: w is 0 on the write head and 1 at 2048 slots.
        h.weight = static_cast<float>(sine16[dist / 2]) / 32767.0f;
        h.read = static_cast<int32_t>(read_);
        h.fraction = read_ - static_cast<float>(h.read);
        return h;
    }

    // The second half: stores d + x in the tick's slot, then reads the heads (which may stand on
    // that slot) and mixes.
    float readHeads(const Heads& h, float x, float mix, float d) {
        const float m = limitInput(mix, 0.0f, 1.0f);
        ring_[h.slot] = d + x;
        const int32_t i = h.read;
        const float a = interpolateSamples(ring_[i], ring_[(i + 1) & kMask], h.fraction);
        const float b =
            interpolateSamples(ring_[(i + kSize / 2) & kMask], ring_[(i + kSize / 2 + 1) & kMask], h.fraction);
        const float y = h.weight * a + (1.0f - h.weight) * b;
        return d + (h.rate / 2.0f + 1.0f) * (x * (1.0f - m) + y * m);
    }

    // Silences the ring; the heads keep their positions.
    void clearRing() { ring_.fill(0.0f); }
    bool isFinite() const { return std::isfinite(read_) && allFinite(ring_); }

    int32_t writePosition() const { return write_; }  // 0..4095
    float readPosition() const { return read_; }      // [0, 4096)

    // Same ring contents and positions, bit for bit.
    friend bool operator==(const ModDelayLine& a, const ModDelayLine& b) {
        const auto same = [](float x, float y) { return std::bit_cast<uint32_t>(x) == std::bit_cast<uint32_t>(y); };
        return a.write_ == b.write_ && same(a.read_, b.read_) &&
               std::equal(a.ring_.begin(), a.ring_.end(), b.ring_.begin(), same);
    }

private:
    ZeroedArray<float> ring_{kSize};
    int32_t write_ = 0;
    float read_ = 0.0f;
};

}  // namespace vnx
