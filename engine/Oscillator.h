// One oscillator of a voice: plays a stored recording with linear interpolation at a ratio that
// transposes its root key to the wanted pitch. Audio thread only.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "common/Lanes.h"
#include "engine/WaveData.h"

namespace vnx {

// Oscillator parameters of one control period (current values, nominally 0..1).
struct OscillatorParams {
    float shape;
    float coarse;
    float fine;
    float volume;
};

// Moves a position that ran past the loop end back into the loop (position is then 0 and the
// remainder sits in wrapOffset); a negative or non-finite position restarts at the loop start.
void wrapWithin(float& position, int64_t& stepCount, float& wrapOffset, float loopLength);

// What an oscillator needs frame by frame. T is float (one voice) or lanes (voices side by side).
template <class T>
struct OscillatorPlayback {
    static constexpr bool kOneVoice = std::is_same_v<T, float>;

    // The position is stepCount · ratio, relative to wrapOffset.
    T position{};
    StepOf<T> stepCount{};  // wide: a very slow oscillator must not overflow it in a long note
    // Lanes count in 32-bit integers while every count stays below kNarrowLimit, which takes
    // hours of one recording without a wrap: the conversion to float rounds the same integer
    // either way, and integers step and convert more cheaply than doubles. Then stepCount is
    // stale until storeSteps.
    static constexpr int64_t kNarrowLimit = int64_t{1} << 30;
    IntOf<T> narrowCount{};
    bool narrow = false;
    T wrapOffset{};
    T ratio{};
    // Set once per control period.
    T volume{};       // volume parameter · 0.75
    T sampleScale{};  // volume / 32767: one multiplication per frame instead of a division
    PerVoice<T, const int16_t*> data{};
    T loopLength = splat<T>(1.0f);

    // The sample at the current position (0 when silent; the state is untouched then).
    T read() {
        const MaskOf<T> heard = volume > 0.0f;
        if (!anyLane(heard)) {
            return T{};
        }
        // Outside the loop on either side (or NaN): moved back in before any index is formed.
        const T at = position + wrapOffset;
        const MaskOf<T> outside = notMask((at >= 0.0f) & (at <= loopLength));
        if (anyLane(heard & outside)) [[unlikely]] {
            wrapLanes(heard & outside);
        }
        const T x = select(heard, position + wrapOffset, T{});
        const IntOf<T> i = truncToInt(x);  // 0 ≤ x ≤ loop length: truncation is the floor
        T a;
        T b;
        loadPairs(i, a, b);
        return select(heard, (a + (x - toFloat(i)) * (b - a)) * sampleScale, T{});
    }

    // Moves one frame on, only while the oscillator is heard (ampSmooth after this frame).
    void advance(T ampSmooth) {
        const MaskOf<T> moving = volume * ampSmooth > 0.0f;
        if (anyLane(moving)) {
            if constexpr (!kOneVoice) {
                if (narrow) {
                    narrowCount -= moving;  // a set mask is −1
                    position = select(moving, toFloat(narrowCount) * ratio, position);
                    return;
                }
            }
            stepWhere(stepCount, moving);
            position = select(moving, toFloat(stepCount) * ratio, position);
        }
    }

    // Lanes: after every lane's stepCount was set, counts in narrowCount where all are small
    // enough for a control period; storeSteps brings them back.
    void narrowSteps() {
        narrow = true;
        for (int l = 0; l < lanesOf<T>; ++l) {
            narrow = narrow && stepGet(stepCount, l) < kNarrowLimit;
        }
        if (narrow) {
            for (int l = 0; l < lanesOf<T>; ++l) {
                laneSet(narrowCount, l, static_cast<int32_t>(stepGet(stepCount, l)));
            }
        }
    }
    int64_t stepAt(int l) const { return narrow ? laneGet(narrowCount, l) : stepGet(stepCount, l); }

private:
    // The recorded samples at i and i + 1.
    void loadPairs(IntOf<T> i, T& a, T& b) const {
        if constexpr (std::is_same_v<T, float>) {
            a = data[i];
            b = data[i + 1];
        } else {
            // Both samples of a lane in one 32-bit load; the lanes are then split in registers.
            // (Built from four values, not lane by lane through memory, which stalls the load.)
            const IntOf<T> pairs = loadPairsAt(i, std::make_index_sequence<lanesOf<T>>{});
            a = toFloat(signExtend16(pairs));
            b = toFloat(pairs >> 16);
        }
    }
    template <size_t... L>
    IntOf<T> loadPairsAt(IntOf<T> i, std::index_sequence<L...>) const {
        return IntOf<T>{loadPair(data[L] + i[L])...};
    }
    static int32_t loadPair(const int16_t* at) {
        int32_t pair;
        std::memcpy(&pair, at, sizeof pair);  // little-endian: at[0] low, at[1] high
        return pair;
    }

    [[gnu::noinline, gnu::cold]] void wrapLanes(MaskOf<T> which) {
        for (int l = 0; l < lanesOf<T>; ++l) {
            if (maskGet(which, l)) {
                float p = laneGet(position, l);
                int64_t s = stepAt(l);
                float w = laneGet(wrapOffset, l);
                wrapWithin(p, s, w, laneGet(loopLength, l));
                laneSet(position, l, p);
                stepSet(stepCount, l, s);
                if (narrow) {
                    laneSet(narrowCount, l, static_cast<int32_t>(s));  // wrapping only lowers it
                }
                laneSet(wrapOffset, l, w);
            }
        }
    }
};

// One oscillator of a voice.
struct Oscillator : OscillatorPlayback<float> {
    float semitoneOffset = 0.0f;  // fine tuning and proc offsets, semitones
    float zoneOffset = 0.0f;      // key − root key of the chosen recording, semitones

    // Chooses the recording and tuning for a note (oscillator setup).
    void setup(const WaveBank& bank, int note, const OscillatorParams& params);
};

// Semitone offsets of the three fine settings, nudged apart where two are (nearly) equal.
void separateFineTunings(Oscillator (&oscillators)[3], const float (&fine)[3]);

}  // namespace vnx
