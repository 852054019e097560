#include "instrument/effects/RateConverter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vnx {

namespace {

constexpr double kKaiserBeta = 8.0;     // about 80 dB of stop band
constexpr double kPassFraction = 0.95;  // cut-off as a fraction of the lower Nyquist frequency

// The modified Bessel function I0, by its series.
double besselI0(double x) {
    double sum = 1.0;
    double term = 1.0;
    for (int k = 1; k < 40; ++k) {
        term *= (x / (2.0 * k)) * (x / (2.0 * k));
        sum += term;
        if (term < sum * 1e-17) {
            break;
        }
    }
    return sum;
}

}  // namespace

void RateConverter::setRates(double inputRate, double outputRate) {
    inputRate_ = inputRate;
    outputRate_ = outputRate;
    step_ = inputRate / outputRate;
    // Downsampling: the cut-off follows the output's Nyquist frequency and the kernel widens.
    const double ratio = std::clamp(outputRate / inputRate, 0.5, 1.0);
    halfWidth_ = std::min(kMaxHalfWidth, static_cast<int>(std::ceil(kHalfWidth / ratio)));
    const double cutoff = 0.5 * ratio * kPassFraction;  // cycles per input sample
    const double window = besselI0(kKaiserBeta);
    for (int phase = 0; phase <= kPhases; ++phase) {
        const double fraction = static_cast<double>(phase) / kPhases;
        double sum = 0.0;
        float* row = &kernel_[static_cast<size_t>(phase) * kTaps];
        for (int i = 0; i < kTaps; ++i) {
            double value = 0.0;
            if (i < 2 * halfWidth_) {
                // Distance from the output time to input sample floor(t) − halfWidth + 1 + i.
                const double x = static_cast<double>(i - halfWidth_ + 1) - fraction;
                const double u = x / halfWidth_;
                if (std::fabs(u) < 1.0) {
                    const double arg = 2.0 * std::numbers::pi * cutoff * x;
                    const double sinc = x == 0.0 ? 1.0 : std::sin(arg) / arg;
                    value = 2.0 * cutoff * sinc * besselI0(kKaiserBeta * std::sqrt(1.0 - u * u)) / window;
                }
            }
            row[i] = static_cast<float>(value);
            sum += value;
        }
        for (int i = 0; i < kTaps; ++i) {
            row[i] = static_cast<float>(row[i] / sum);  // unity gain at DC for every phase
        }
    }
    pulled_ = 0;
    written_ = 0;
    left_.fill(0.0f);
    right_.fill(0.0f);
}

int64_t RateConverter::inputFrameOf(int64_t k) const {
    if (k <= 0) {
        return 0;
    }
    // Output frame j reads inputs up to floor(time of j) + halfWidth.
    return std::max<int64_t>(static_cast<int64_t>(std::floor(positionOf(k - 1))) + halfWidth_ + 1, 0);
}

int RateConverter::inputNeeded(int n) const {
    if (n <= 0) {
        return 0;
    }
    return static_cast<int>(std::max<int64_t>(inputFrameOf(pulled_ + n) - written_, 0));
}

int RateConverter::outputsReady(int limit) const {
    int n = 0;
    while (n < limit && inputFrameOf(pulled_ + n + 1) <= written_) {
        ++n;
    }
    return n;
}

void RateConverter::push(const float* left, const float* right, int n) {
    for (int i = 0; i < n; ++i) {
        const size_t at = static_cast<size_t>(written_ + i) & (kRingSize - 1);
        left_[at] = left[i];
        right_[at] = right[i];
    }
    written_ += n;
}

void RateConverter::pull(float* left, float* right, int n) {
    for (int k = 0; k < n; ++k) {
        const double position = positionOf(pulled_);
        const double base = std::floor(position);
        const double fraction = (position - base) * kPhases;
        const int phase = std::min(static_cast<int>(fraction), kPhases - 1);
        const float mix = static_cast<float>(fraction - phase);
        const auto first = static_cast<int64_t>(base) - halfWidth_ + 1;
        float l = 0.0f;
        float r = 0.0f;
        for (int i = 0; i < 2 * halfWidth_; ++i) {
            const float w = tap(phase, i) + mix * (tap(phase + 1, i) - tap(phase, i));
            const size_t at = static_cast<size_t>(first + i) & (kRingSize - 1);
            l += w * left_[at];
            r += w * right_[at];
        }
        left[k] = l;
        right[k] = r;
        ++pulled_;
    }
}

}  // namespace vnx
