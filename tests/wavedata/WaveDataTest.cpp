// Checks the generated waveform data file against what the synth needs from it:
// exact layout, loudness matching the built-in sine, seamless loops, no partial
// above Nyquist at +7 semitones, the right wave shape per block, no clipping, and
// byte-identical output on every run.
#include "WaveData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace varnoxel::wavedata;

constexpr const char* kFilePath = VARNOXEL_OUT_DIR "/Varnoxel.dlx";
constexpr int kFrames = 99225;
constexpr double kPi = std::numbers::pi;

enum class Set { Pulse, Saw, Square };

struct Expected {
    Set set;
    int rootKey;
    int loopLength;
};

// Block k of the file is wave sample k + 1. Kept apart from the generator's own
// table on purpose: a slip in either shows up as a spectrum or wrap failure.
const Expected kBlocks[15] = {
    {Set::Pulse, 45, 97859},  {Set::Pulse, 57, 98645},  {Set::Pulse, 69, 98786},  {Set::Pulse, 81, 99022},
    {Set::Pulse, 93, 99126},  {Set::Saw, 45, 97882},    {Set::Saw, 57, 98450},    {Set::Saw, 69, 98790},
    {Set::Saw, 81, 70678},    {Set::Saw, 93, 99066},    {Set::Square, 45, 97856}, {Set::Square, 57, 98645},
    {Set::Square, 69, 98991}, {Set::Square, 81, 99115}, {Set::Square, 93, 99098},
};

std::vector<uint8_t> readFile() {
    std::ifstream in(kFilePath, std::ios::binary);
    if (!in) {
        return {};
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<int16_t> decodeBlock(const std::vector<uint8_t>& bytes, int block) {
    std::vector<int16_t> out(kFrames);
    const size_t base = static_cast<size_t>(block) * kFrames * 2;
    for (size_t i = 0; i < static_cast<size_t>(kFrames); ++i) {
        const auto lo = static_cast<uint16_t>(bytes[base + 2 * i]);
        const auto hi = static_cast<uint16_t>(bytes[base + 2 * i + 1]);
        out[i] = static_cast<int16_t>(static_cast<uint16_t>(lo | (hi << 8)));
    }
    return out;
}

// RMS of the synth's own sine exactly as it builds it: trunc(sin(2*pi*p) * 5300)
// at 440 Hz, over one second (a whole number of cycles).
double builtInSineRms() {
    double sum = 0.0;
    for (int j = 0; j < 44100; ++j) {
        const double v = std::trunc(std::sin(2.0 * kPi * j * 440.0 / 44100.0) * 5300.0);
        sum += v * v;
    }
    return std::sqrt(sum / 44100.0);
}

double loopRms(const std::vector<int16_t>& data, int loop) {
    double sum = 0.0;
    for (int j = 0; j < loop; ++j) {
        sum += static_cast<double>(data[j]) * data[j];
    }
    return std::sqrt(sum / loop);
}

// Whole cycles in the loop and the highest harmonic that stays at or below
// 22050 Hz when played 7 semitones up, worked out from the rules, not the generator.
// A recording sounds at its root key where the synth's sine does: key 57 is 440 Hz, so
// the roots 45, 57, 69, 81 and 93 are 220, 440, 880, 1760 and 3520 Hz.
struct Band {
    int cycles;
    int maxHarmonic;
};

Band bandOf(const Expected& e) {
    const double root = 440.0 * std::pow(2.0, (e.rootKey - 57) / 12.0);
    const int cycles = static_cast<int>(std::lround(e.loopLength * root / 44100.0));
    const double f = cycles * 44100.0 / e.loopLength;
    int h = 0;
    while ((h + 1) * f * std::pow(2.0, 7.0 / 12.0) <= 22050.0) {
        ++h;
    }
    return {cycles, h};
}

// Amplitude of harmonic h relative to the fundamental in the ideal (unsmoothed)
// waveform; 0 where the shape has no such harmonic.
double idealRatio(Set set, int h) {
    switch (set) {
        case Set::Pulse:
            // Every 4th harmonic vanishes at 25 % duty; sin() would leave ~1e-16 there.
            if (h % 4 == 0) {
                return 0.0;
            }
            return std::fabs(std::sin(kPi * h / 4.0)) / (h * std::sin(kPi / 4.0));
        case Set::Saw:
            return 1.0 / h;
        case Set::Square:
            return h % 2 == 1 ? 1.0 / h : 0.0;
    }
    return 0.0;
}

class WaveDataFile : public ::testing::Test {
protected:
    static void SetUpTestSuite() { bytes_ = new std::vector<uint8_t>(readFile()); }
    static void TearDownTestSuite() {
        delete bytes_;
        bytes_ = nullptr;
    }
    // The exact size (15 blocks of 99225 int16 frames, no header) is the first
    // thing every test here checks: the block decoding below relies on it.
    void SetUp() override {
        ASSERT_EQ(bytes_->size(), 2976750u)
            << kFilePath << " is missing or has the wrong size (the ALL build makes it)";
    }
    static std::vector<uint8_t>* bytes_;
};
std::vector<uint8_t>* WaveDataFile::bytes_ = nullptr;

TEST_F(WaveDataFile, EveryBlockIsAsLoudAsTheBuiltInSine) {
    const double sine = builtInSineRms();
    for (int b = 0; b < 15; ++b) {
        SCOPED_TRACE("block " + std::to_string(b));
        const double rms = loopRms(decodeBlock(*bytes_, b), kBlocks[b].loopLength);
        const double db = 20.0 * std::log10(rms / sine);
        EXPECT_LT(std::fabs(db), 1.0) << "rms " << rms << " vs sine " << sine;
        // The generator aims at equal loudness; only rounding should separate them.
        EXPECT_LT(std::fabs(db), 0.01) << "rms " << rms << " vs sine " << sine;
    }
}

TEST_F(WaveDataFile, LoopsWrapSeamlesslyAndNothingClips) {
    for (int b = 0; b < 15; ++b) {
        SCOPED_TRACE("block " + std::to_string(b));
        const std::vector<int16_t> data = decodeBlock(*bytes_, b);
        const int loop = kBlocks[b].loopLength;
        // Playback wraps at the loop and interpolation reads one frame past it, so
        // every frame past the loop must continue the waveform from the start.
        int worst = 0;
        for (int k = 0; loop + k < kFrames; ++k) {
            worst = std::max(worst, std::abs(data[loop + k] - data[k]));
        }
        EXPECT_LE(worst, 1);

        int peak = 0;
        double sum = 0.0;
        for (int j = 0; j < kFrames; ++j) {
            peak = std::max(peak, std::abs(static_cast<int>(data[j])));
            if (j < loop) {
                sum += data[j];
            }
        }
        EXPECT_LT(peak, 32767) << "a sample sits at full scale: clipped";
        EXPECT_LT(std::fabs(sum / loop), 0.5) << "DC offset";
    }
}

// One DFT over the loop per harmonic bin. With N whole cycles in L frames, harmonic
// h lands exactly on bin h*N, so the band's energy can be totalled bin by bin and
// compared with the loop's whole energy: anything left over is content above the
// band limit, between harmonics (a seam at the wrap), or DC.
TEST_F(WaveDataFile, SpectrumHoldsOnlyTheShapesHarmonicsBelowTheLimit) {
    for (int b = 0; b < 15; ++b) {
        SCOPED_TRACE("block " + std::to_string(b));
        const Expected& e = kBlocks[b];
        const Band band = bandOf(e);
        const std::vector<int16_t> data = decodeBlock(*bytes_, b);
        const int loop = e.loopLength;

        std::vector<double> sinTable(loop), cosTable(loop);
        for (int k = 0; k < loop; ++k) {
            sinTable[k] = std::sin(2.0 * kPi * k / loop);
            cosTable[k] = std::cos(2.0 * kPi * k / loop);
        }
        double total = 0.0;
        for (int j = 0; j < loop; ++j) {
            total += static_cast<double>(data[j]) * data[j];
        }
        std::vector<double> amplitude(band.maxHarmonic + 1, 0.0);
        double inBand = 0.0;
        for (int h = 1; h <= band.maxHarmonic; ++h) {
            const long step = (static_cast<long>(h) * band.cycles) % loop;
            long index = 0;
            double re = 0.0, im = 0.0;
            for (int j = 0; j < loop; ++j) {
                re += data[j] * cosTable[index];
                im += data[j] * sinTable[index];
                index += step;
                if (index >= loop) {
                    index -= loop;
                }
            }
            // Parseval: a bin strictly inside (0, L/2) holds 2|X|^2 / L of the energy.
            inBand += 2.0 * (re * re + im * im) / loop;
            amplitude[h] = 2.0 * std::sqrt(re * re + im * im) / loop;
        }
        // Rounding to integers leaves noise of about 1/12 per frame; allow 1 per frame.
        EXPECT_LT(total - inBand, static_cast<double>(loop)) << "energy outside harmonics 1.." << band.maxHarmonic;

        // Each harmonic the shape has is present, no more than mildly tapered towards
        // the top of the band; those it lacks are absent.
        for (int h = 2; h <= band.maxHarmonic; ++h) {
            const double ideal = idealRatio(e.set, h);
            const double ratio = amplitude[h] / amplitude[1];
            if (ideal == 0.0) {
                EXPECT_LT(ratio, 1e-4) << "harmonic " << h << " should be absent";
            } else {
                const double db = 20.0 * std::log10(ratio / ideal);
                EXPECT_GT(db, -5.0) << "harmonic " << h << " of " << band.maxHarmonic;
                EXPECT_LT(db, 0.1) << "harmonic " << h << " of " << band.maxHarmonic;
            }
        }
    }
}

TEST_F(WaveDataFile, MatchesAFreshInProcessRenderAndRendersAreIdentical) {
    const std::vector<uint8_t> first = renderFile();
    const std::vector<uint8_t> second = renderFile();
    EXPECT_TRUE(first == second) << "two renders differ";
    EXPECT_TRUE(first == *bytes_) << "the built file is not what the current code renders";
}

TEST(WaveDataQuantize, RoundsToNearestAndRefusesToClip) {
    const std::vector<double> in = {0.49, 0.5, -0.5, 1.5, -2.5, 32767.49, -32768.49};
    const std::vector<int16_t> want = {0, 1, -1, 2, -3, 32767, -32768};
    EXPECT_EQ(quantize(in), want);

    for (const double bad : {32767.5, -32768.5, 40000.0, std::nan("")}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(quantize({0.0, bad}), std::range_error);
    }
}

}  // namespace
