#include "WaveData.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

namespace varnoxel::wavedata {

namespace {

constexpr double kPi = std::numbers::pi;

// Fraction of the cycle a 25 % pulse is high.
constexpr double kPulseDuty = 0.25;

}  // namespace

const std::array<BlockSpec, kBlockCount>& blockSpecs() {
    static const std::array<BlockSpec, kBlockCount> specs = {{
        {Shape::Pulse25, 45, 97859},
        {Shape::Pulse25, 57, 98645},
        {Shape::Pulse25, 69, 98786},
        {Shape::Pulse25, 81, 99022},
        {Shape::Pulse25, 93, 99126},
        {Shape::Saw, 45, 97882},
        {Shape::Saw, 57, 98450},
        {Shape::Saw, 69, 98790},
        {Shape::Saw, 81, 70678},
        {Shape::Saw, 93, 99066},
        {Shape::Square, 45, 97856},
        {Shape::Square, 57, 98645},
        {Shape::Square, 69, 98991},
        {Shape::Square, 81, 99115},
        {Shape::Square, 93, 99098},
    }};
    return specs;
}

double keyFrequency(int key) {
    return 440.0 * std::pow(2.0, (key - kSineRootKey) / 12.0);
}

int cyclesInLoop(const BlockSpec& spec) {
    const double exact = spec.loopLength * keyFrequency(spec.rootKey) / kSampleRate;
    const long n = std::lround(exact);
    return n < 1 ? 1 : static_cast<int>(n);
}

double recordedFundamental(const BlockSpec& spec) {
    return static_cast<double>(cyclesInLoop(spec)) * kSampleRate / spec.loopLength;
}

int highestHarmonic(double fundamentalHz) {
    const double topHz = fundamentalHz * std::pow(2.0, kMaxTransposeSemitones / 12.0);
    const double nyquist = kSampleRate / 2.0;
    int h = 0;
    while ((h + 1) * topHz <= nyquist) {
        ++h;
    }
    return h;
}

double smoothingFactor(int harmonic, int maxHarmonic) {
    // Lanczos sigma factor over a window twice the band: sinc(h / (2 (H + 1))).
    // Plain Lanczos (window = band) damps half the band by 3 to 4 dB and the top
    // by 18 dB or more, which dulls the high recordings that only have a handful of
    // harmonics. The wider window costs under 1 dB up to half the band and about
    // 4 dB at its top, and still brings the overshoot at a square's edges down from
    // about 18 % of the plateau to 11 %.
    const double x = kPi * harmonic / (2.0 * (maxHarmonic + 1));
    return std::sin(x) / x;
}

std::vector<Partial> partials(Shape shape, int maxHarmonic) {
    std::vector<Partial> out;
    for (int h = 1; h <= maxHarmonic; ++h) {
        double cosAmp = 0.0;
        double sinAmp = 0.0;
        switch (shape) {
            case Shape::Pulse25: {
                // Fourier coefficients of 1 on [0, 2*pi*d), 0 elsewhere.
                const double angle = 2.0 * kPi * h * kPulseDuty;
                if (h % 4 == 0) {
                    break;  // sin(angle) and 1 - cos(angle) are both zero; skip rounding dust
                }
                cosAmp = std::sin(angle) / (kPi * h);
                sinAmp = (1.0 - std::cos(angle)) / (kPi * h);
                break;
            }
            case Shape::Saw:
                // sum sin(h*theta)/h = (pi - theta)/2 on (0, 2*pi): a falling ramp.
                sinAmp = 1.0 / h;
                break;
            case Shape::Square:
                // sum over odd h of sin(h*theta)/h = pi/4 on (0, pi), -pi/4 on (pi, 2*pi).
                if (h % 2 == 1) {
                    sinAmp = 1.0 / h;
                }
                break;
        }
        if (cosAmp == 0.0 && sinAmp == 0.0) {
            continue;
        }
        const double sigma = smoothingFactor(h, maxHarmonic);
        out.push_back({h, cosAmp * sigma, sinAmp * sigma});
    }
    return out;
}

std::vector<double> synthesizeBlock(const BlockSpec& spec) {
    const long loop = spec.loopLength;
    const long cycles = cyclesInLoop(spec);
    const std::vector<Partial> series = partials(spec.shape, highestHarmonic(recordedFundamental(spec)));

    // Harmonic h at frame j has phase 2*pi * (h * cycles * j mod loop) / loop: an
    // exact integer index into one table of sin/cos over the loop. This keeps every
    // partial exactly periodic in the loop and costs no trig call per frame.
    std::vector<double> sinTable(static_cast<size_t>(loop));
    std::vector<double> cosTable(static_cast<size_t>(loop));
    for (long k = 0; k < loop; ++k) {
        const double angle = 2.0 * kPi * static_cast<double>(k) / static_cast<double>(loop);
        sinTable[static_cast<size_t>(k)] = std::sin(angle);
        cosTable[static_cast<size_t>(k)] = std::cos(angle);
    }

    // The partials have whole cycles in the loop and sit below half the sample
    // rate, so they are orthogonal over it: the loop's mean square is the sum of
    // the partials' mean squares (amplitude^2 / 2). That gives the gain directly.
    double meanSquare = 0.0;
    for (const Partial& p : series) {
        meanSquare += (p.cosAmp * p.cosAmp + p.sinAmp * p.sinAmp) / 2.0;
    }
    const double gain = kTargetRms / std::sqrt(meanSquare);

    std::vector<double> out(static_cast<size_t>(kBlockFrames), 0.0);
    const long loopFrames = std::min<long>(loop, kBlockFrames);
    for (const Partial& p : series) {
        const double c = p.cosAmp * gain;
        const double s = p.sinAmp * gain;
        const long step = (static_cast<long>(p.harmonic) * cycles) % loop;
        long index = 0;
        for (long j = 0; j < loopFrames; ++j) {
            out[static_cast<size_t>(j)] +=
                c * cosTable[static_cast<size_t>(index)] + s * sinTable[static_cast<size_t>(index)];
            index += step;
            if (index >= loop) {
                index -= loop;
            }
        }
    }
    // Past the loop the same periodic sum repeats the loop's start value for value,
    // so interpolation across the wrap reads the true continuation.
    for (long j = loopFrames; j < kBlockFrames; ++j) {
        out[static_cast<size_t>(j)] = out[static_cast<size_t>(j - loop)];
    }
    return out;
}

std::vector<int16_t> quantize(const std::vector<double>& samples) {
    std::vector<int16_t> out;
    out.reserve(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        const double x = samples[i];
        // lround sends halves away from zero, so -32768.5 would become -32769.
        if (!(x > -32768.5 && x < 32767.5)) {
            throw std::range_error("sample " + std::to_string(i) + " (" + std::to_string(x) + ") does not fit 16 bits");
        }
        out.push_back(static_cast<int16_t>(std::lround(x)));
    }
    return out;
}

std::vector<uint8_t> renderFile() {
    std::vector<uint8_t> bytes;
    bytes.reserve(kFileBytes);
    for (const BlockSpec& spec : blockSpecs()) {
        for (const int16_t v : quantize(synthesizeBlock(spec))) {
            const auto u = static_cast<uint16_t>(v);
            bytes.push_back(static_cast<uint8_t>(u & 0xFF));
            bytes.push_back(static_cast<uint8_t>(u >> 8));
        }
    }
    return bytes;
}

}  // namespace varnoxel::wavedata
