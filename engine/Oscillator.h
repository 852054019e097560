// One oscillator of a voice: plays a stored recording with linear interpolation at a ratio that
// transposes its root key to the wanted pitch. Audio thread only.
#pragma once

#include <cstdint>

#include "engine/WaveData.h"

namespace vnx {

// Oscillator parameters of one control period (current values, nominally 0..1).
struct OscillatorParams {
    float shape;
    float coarse;
    float fine;
    float volume;
};

struct Oscillator {
    // Playback state; the position is stepCount · ratio, relative to wrapOffset.
    float position = 0.0f;
    int64_t stepCount = 0;  // wide: a very slow oscillator must not overflow it in a long note
    float wrapOffset = 0.0f;
    float ratio = 0.0f;

    // Set once per control period.
    float semitoneOffset = 0.0f;  // fine tuning and proc offsets, semitones
    float volume = 0.0f;          // volume parameter · 0.75
    float sampleScale = 0.0f;     // volume / 32767: one multiplication per frame instead of a division
    float zoneOffset = 0.0f;      // key − root key of the chosen recording, semitones
    const int16_t* data = nullptr;
    float loopLength = 1.0f;

    // Chooses the recording and tuning for a note (oscillator setup).
    void setup(const WaveBank& bank, int note, const OscillatorParams& params);

    // The sample at the current position (0 when silent; the state is untouched then).
    float read() {
        if (!(volume > 0.0f)) {
            return 0.0f;
        }
        if (!(position + wrapOffset <= loopLength)) {  // past the loop end (or not a number)
            wrapWithin();
        }
        const float x = position + wrapOffset;
        const int32_t i = static_cast<int32_t>(x);  // x ≥ 0: truncation is the floor
        const float a = data[i];
        const float b = data[i + 1];
        return (a + (x - static_cast<float>(i)) * (b - a)) * sampleScale;
    }

    // Moves one frame on, only while the oscillator is heard (ampSmooth after this frame).
    void advance(float ampSmooth) {
        if (volume * ampSmooth > 0.0f) {
            ++stepCount;
            position = static_cast<float>(stepCount) * ratio;
        }
    }

private:
    void wrapWithin();
};

// Semitone offsets of the three fine settings, nudged apart where two are (nearly) equal.
void separateFineTunings(Oscillator (&oscillators)[3], const float (&fine)[3]);

}  // namespace vnx
