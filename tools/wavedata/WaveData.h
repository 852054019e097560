// Band-limited waveform recordings for the synth's wave samples 1..15.
//
// Each recording is an additive sum of harmonics of a fundamental chosen so that
// a whole number of cycles fits the sample's loop length, which makes the wrap at
// the loop end seamless. The maths lives here so the generator and the tests share
// it; writing the file is the generator's job.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace varnoxel::wavedata {

constexpr int kSampleRate = 44100;             // Hz, the rate every recording is played at
constexpr int kBlockFrames = 99225;            // frames per recording in the data file
constexpr int kBlockCount = 15;                // recordings in the file (wave samples 1..15)
constexpr int kBlockBytes = kBlockFrames * 2;  // 16-bit little-endian mono
constexpr int kFileBytes = kBlockBytes * kBlockCount;

// The synth's own sine (wave sample 0) has peak 5300, so RMS 5300/sqrt(2).
// Every recording is scaled to this RMS so switching waves keeps the loudness.
constexpr double kSinePeak = 5300.0;
constexpr double kTargetRms = kSinePeak / 1.4142135623730950488;

// The highest pitch a recording is played at, in semitones above its root key.
// No partial may pass Nyquist there.
constexpr int kMaxTransposeSemitones = 7;

enum class Shape {
    Pulse25,  // pulse, high for the first quarter of the cycle
    Saw,      // falling saw: jumps up at the cycle start, then ramps down
    Square,   // 50 % duty, high for the first half
};

struct BlockSpec {
    Shape shape;
    int rootKey;     // MIDI key the recording sounds at when played unshifted
    int loopLength;  // frames; playback wraps here
};

// The 15 recordings in file order (block k is wave sample k + 1).
const std::array<BlockSpec, kBlockCount>& blockSpecs();

// Equal-tempered frequency of a key in Hz on the synth's own scale, where the built-in
// sine at its root key 57 sounds at 440 Hz (an octave above the General MIDI scale, whose
// 440 Hz key is 69). A recording at its root key must sound where the sine does.
constexpr int kSineRootKey = 57;
double keyFrequency(int key);

// Whole cycles of the waveform in the loop: the nearest integer to
// loopLength * f_root / kSampleRate (at least 1).
int cyclesInLoop(const BlockSpec& spec);

// Fundamental actually recorded, in Hz: cycles * kSampleRate / loopLength.
double recordedFundamental(const BlockSpec& spec);

// Highest harmonic h with h * fundamental * 2^(7/12) <= kSampleRate / 2.
int highestHarmonic(double fundamentalHz);

// One sinusoid of the waveform: cosAmp * cos(h*theta) + sinAmp * sin(h*theta),
// theta the phase of the fundamental in radians, 0 at the start of the recording.
struct Partial {
    int harmonic;
    double cosAmp;
    double sinAmp;
};

// Fourier series of `shape` truncated at `maxHarmonic`, without the DC term, in
// ascending harmonic order, with the top of the band tapered (see smoothingFactor).
// Harmonics whose coefficient is zero (square: even ones; 25 % pulse: every 4th)
// are left out. Scale is arbitrary: renderBlock normalises to kTargetRms.
std::vector<Partial> partials(Shape shape, int maxHarmonic);

// Gain applied to harmonic h of a series cut at maxHarmonic, in (0, 1]; 1 at the
// bottom of the band, falling towards the top to damp the ringing at edges.
double smoothingFactor(int harmonic, int maxHarmonic);

// The recording before quantisation: kBlockFrames values, RMS over the loop equal
// to kTargetRms, periodic with period loopLength (frames past the loop repeat the
// start exactly).
std::vector<double> synthesizeBlock(const BlockSpec& spec);

// Rounds to the nearest integer (halves away from zero). Throws std::range_error
// for a value that would not fit int16 once rounded: the data must never clip.
std::vector<int16_t> quantize(const std::vector<double>& samples);

// The whole data file: every block quantised and stored as little-endian int16.
std::vector<uint8_t> renderFile();

}  // namespace varnoxel::wavedata
