#include "engine/Oscillator.h"

#include <algorithm>
#include <cmath>

#include "common/Numeric.h"
#include "common/WaveSet.h"

namespace vnx {

namespace {

// Zones of a recorded wave set: keys below each bound play the recording of that root key.
constexpr float kZoneBounds[] = {52.0f, 64.0f, 76.0f, 88.0f};
constexpr int kZoneRoots[] = {45, 57, 69, 81, 93};
constexpr int kSineRoot = 57;

}  // namespace

void Oscillator::setup(const WaveBank& bank, int note, const OscillatorParams& params) {
    const float coarse = (finiteOrZero(params.coarse) - 0.5f) * 24.0f;
    volume = finiteOrZero(params.volume) * 0.75f;
    sampleScale = volume / 32767.0f;
    const float key = std::clamp(static_cast<float>(note) + coarse, 0.0f, 127.0f);
    const int waveSet = waveSetOf(params.shape);
    int sampleIndex = 0;
    int root = kSineRoot;
    if (waveSet > 0) {
        int zone = 0;
        while (zone < 4 && key >= kZoneBounds[zone]) {
            ++zone;
        }
        sampleIndex = WaveBank::indexOf(waveSet, zone);
        root = kZoneRoots[zone];
    }
    zoneOffset = key - static_cast<float>(root);
    semitoneOffset = (finiteOrZero(params.fine) - 0.5f) * 2.0f;
    const WaveSample& sample = bank.sample(sampleIndex);
    data = sample.data;
    loopLength = static_cast<float>(sample.loopLength);
}

void wrapWithin(float& position, int64_t& stepCount, float& wrapOffset, float loopLength) {
    wrapOffset = position + wrapOffset - loopLength;
    position = 0.0f;
    stepCount = 0;
    for (int loops = 0; wrapOffset > loopLength; ++loops) {
        if (loops == 4) {
            // Many loops in one frame happen only at absurd ratios; fmod keeps that bounded.
            wrapOffset = std::fmod(wrapOffset, loopLength);
            break;
        }
        wrapOffset -= loopLength;
    }
    if (!(wrapOffset >= 0.0f && wrapOffset <= loopLength)) {
        wrapOffset = 0.0f;
    }
}

void separateFineTunings(Oscillator (&oscillators)[3], const float (&fine)[3]) {
    if (std::fabs(fine[0] - fine[1]) < 0.01f) {
        oscillators[1].semitoneOffset -= 0.01f;
    }
    if (std::fabs(fine[0] - fine[2]) < 0.01f) {
        oscillators[2].semitoneOffset += 0.01f;
    }
    if (std::fabs(fine[1] - fine[2]) < 0.01f) {
        oscillators[2].semitoneOffset += 0.01f;
    }
}

}  // namespace vnx
