// Up to ten detuned copies of the signal: the first half of the copies read slightly fast and
// are added to the left channel, the rest read slightly slow and are added to the right channel.
// tick() once per control tick, process() per sample; audio thread only.
#pragma once

#include <array>
#include <cstdint>

#include "instrument/effects/ModDelayLine.h"

namespace vnx {

class DetuneStage {
public:
    static constexpr int kLines = 32;
    static constexpr int kMaxCopies = 10;

    // oscillatorCount is the engine input 3·copies + 3 (so 3 means no copies), detune the detune
    // amount D (0.04 at full). Sets the copy count n = (oscillatorCount − 3) / 3, limited to
    // 0..10, and, when n > 0 and D ≠ 0, the rates and gains of lines 0..n − 1. A non-finite
    // input counts as 0.
    void tick(float oscillatorCount, float detune);

    // Left copies (lines 0..n/2 − 1) each read the running left signal, which already holds the
    // copies before them; the right copies (lines n/2..n − 1) read the left signal after all left
    // copies, never the right one. Nothing happens while n = 0 or D = 0; lines not in use keep
    // their contents and positions.
    //
    // The copies run side by side as far as the chain allows: every line's heads move first (they
    // do not depend on the signal), the right copies read and weigh independently of one another,
    // and only the left copies' inputs are a chain. Their sums keep the order above.
    void process(float& left, float& right, float d) {
        if (!active_) {
            return;
        }
        std::array<ModDelayLine::Heads, kMaxCopies> heads;
        for (int k = 0; k < copies_; ++k) {
            heads[k] = lines_[k].moveHeads(rates_[k]);
        }
        const int half = copies_ / 2;
        for (int k = 0; k < half; ++k) {
            left += lines_[k].readHeads(heads[k], left, 1.0f, d) * gains_[k];
        }
        std::array<float, kMaxCopies> wet;
        for (int k = half; k < copies_; ++k) {
            wet[k] = lines_[k].readHeads(heads[k], left, 1.0f, d) * gains_[k];
        }
        for (int k = half; k < copies_; ++k) {
            right += wet[k];
        }
    }

    // Whether every line holds finite samples, and silencing them all. Lines that have not run
    // since the last clear still hold zeros: neither scans them, so their pages are never touched.
    bool isFinite() const;
    void clearMemory();

    int copies() const { return copies_; }
    // Read rate and gain of a line as set by the last tick that had copies; 0 ≤ line < kLines.
    float rate(int line) const { return rates_[line]; }
    float gain(int line) const { return gains_[line]; }
    const ModDelayLine& line(int line) const { return lines_[line]; }

private:
    std::array<ModDelayLine, kLines> lines_{};
    std::array<float, kLines> rates_{};
    std::array<float, kLines> gains_{};
    int copies_ = 0;
    int linesUsed_ = 0;  // lines that ran since the last clear: 0..kMaxCopies
    bool active_ = false;
};

}  // namespace vnx
