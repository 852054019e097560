// One channel's echo: a buffer of delayCapacity samples with a write and a read position that
// move together, wrapping at the active length. Whenever that length changes (and at the first
// sample) the read position is set onto the write position: the read then takes the sample
// written one full length earlier, so the echo returns after exactly the active length.
//
// Threads: requestClear() may be called from any thread (the host's parameter changes);
// everything else belongs to the audio thread. A request is one atomic count (the largest asked
// for since the audio thread last looked), taken by applyPendingClear() at the start of a tick.
// The buffer itself is only ever touched by the audio thread. The length in use is the caller's,
// given with every sample.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>

#include "common/SoundConstants.h"
#include "common/ZeroedArray.h"
#include "instrument/effects/EffectInputs.h"

namespace vnx {

// Samples in one echo buffer: one second at 48 kHz, whatever the sample rate.
// The buffer, in samples of the processing rate: an echo time of 1 is this long.
inline constexpr int32_t delayCapacity = sound::kEchoCapacity;

class EchoDelay {
public:
    // Any thread: asks for the first samples of the buffer to be cleared (at most
    // delayCapacity), as setting an echo time does. Requests that pile up before the audio
    // thread takes them clear the largest of their counts. Lock-free.
    void requestClear(int32_t samples);

    // Audio thread, at the start of every tick before any sample: carries out a pending clear and
    // returns how many samples it cleared. Request-then-tick gives exactly the result of clearing
    // at request time.
    int32_t applyPendingClear();

    // Audio thread, per sample. Returns mixed = mix·buffer[read] + (1 − mix)·x and stores
    // d + x + mixed·feedback·0.75 (the feedback takes the dry part too). Then each position moves
    // on by one, or returns to 0 when it is at or past activeLength − 1; activeLength is limited
    // to 0..delayCapacity, so the positions stay inside the buffer whatever it is (a length of 0
    // or 1 gives an echo of one sample). mix and feedback are limited to 0..1 (loop gain at most
    // 0.75); non-finite values count as 0.
    float process(float x, float mix, float feedback, int32_t activeLength, float d) {
        if (activeLength != length_) [[unlikely]] {
            realign(activeLength);
        }
        const float mu = limitInput(mix, 0.0f, 1.0f);
        const float phi = limitInput(feedback, 0.0f, 1.0f);
        const int32_t last = std::clamp(activeLength, 0, delayCapacity) - 1;
        const float mixed = mu * buffer_[read_] + (1.0f - mu) * x;
        buffer_[write_] = d + x + mixed * phi * sound::kEchoFeedbackScale;
        written_ = std::max(written_, write_ + 1);
        write_ = write_ >= last ? 0 : write_ + 1;
        read_ = read_ >= last ? 0 : read_ + 1;
        return mixed;
    }

    // Audio thread: whether the buffer holds only finite samples, and silencing it. Both look only
    // at the part written since the last clear (the rest still holds zeros, its pages untouched).
    bool isFinite() const;
    void clearBuffer();

    int32_t writePosition() const { return write_; }
    int32_t readPosition() const { return read_; }
    // Audio thread; 0 ≤ index < delayCapacity.
    float sample(int32_t index) const { return buffer_[index]; }

private:
    static_assert(std::atomic<int32_t>::is_always_lock_free);

    // A new active length: the write position kept where it fits, the read position onto it.
    void realign(int32_t activeLength) {
        length_ = activeLength;
        if (write_ >= std::clamp(activeLength, 1, delayCapacity)) {
            write_ = 0;
        }
        read_ = write_;
    }

    ZeroedArray<float> buffer_{delayCapacity};
    int32_t write_ = 0;
    int32_t read_ = 0;
    int32_t length_ = -1;                   // the active length the positions are aligned for
    int32_t written_ = 0;                   // samples 0..written_ − 1 may hold something other than zero
    std::atomic<int32_t> clearRequest_{0};  // samples to clear at the next tick
};

}  // namespace vnx
