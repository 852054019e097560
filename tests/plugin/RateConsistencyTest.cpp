// The same sound at every host rate: every proc function, with a held chord and a sweep of
// key-zone notes, rendered at 44.1, 48, 88.2, 96 and 192 kHz. Loudness (below 16 kHz) within
// 1.5 dB of the 44.1 kHz render, every sample finite, and no clipping the 44.1 kHz render lacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "instrument/effects/RateConverter.h"
#include "tests/support/BuildInstallation.h"
#include "tests/support/EveryRate.h"
#include "tests/support/TempDir.h"

namespace vnx::test {
namespace {

class RateConsistency : public ::testing::Test {
protected:
    RateConsistency() : config_("config") { install_.useFrom(config_); }

    TempDir config_;
    BuildInstallation install_;
};

TEST_F(RateConsistency, EveryProcFunction) {
    for (int function = 1; function <= 34; ++function) {
        // Three detuned saws with the proc envelope's modulation, the filter open, no effects,
        // the master gain about 0.5.
        const std::vector<std::pair<int, float>> patch = {
            {0, 0.5f},  {4, 0.5f},  {8, 0.5f},  {3, 0.8f},   {7, 0.8f},
            {11, 0.8f}, {2, 0.5f},  {6, 0.55f}, {10, 0.45f}, {57, (static_cast<float>(function) - 0.5f) / 33.1f},
            {58, 0.7f}, {19, 0.7f}, {20, 0.4f}, {39, 1.0f},  {28, 0.0f},
            {22, 0.0f}, {31, 0.0f}, {50, 0.0f}, {54, 0.0f},  {63, 0.62f},
            {59, 0.0f}, {60, 0.2f}, {61, 1.0f}, {62, 0.5f}};
        expectTheSameAtEveryRate(
            [&](SynthPlugin& plugin) {
                for (const auto& [index, value] : patch) {
                    plugin.setParameter(index, value);
                }
            },
            "function " + std::to_string(function));
    }
}

// The converter itself: tones below 18 kHz keep their level, and the delay is what it says.
TEST(RateConverter, KeepsTonesAndTheirLevelAtEveryRate) {
    for (double outputRate : {22050.0, 48000.0, 96000.0, 192000.0}) {
        for (double frequency : {100.0, 1000.0, 8000.0, 18000.0}) {
            if (frequency > outputRate * 0.45) {
                continue;
            }
            auto converter = std::make_unique<RateConverter>();
            converter->setRates(44100.0, outputRate);
            std::vector<float> in(100000);
            for (size_t i = 0; i < in.size(); ++i) {
                in[i] = static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * frequency * i / 44100.0));
            }
            std::vector<float> out(static_cast<size_t>(outputRate) / 100 * 100);
            size_t pushed = 0;
            for (size_t done = 0; done < out.size(); done += 100) {
                const int need = converter->inputNeeded(100);
                converter->push(in.data() + pushed, in.data() + pushed, need);
                pushed += static_cast<size_t>(need);
                converter->pull(out.data() + done, out.data() + done, 100);
            }
            // Level and phase against the tone delayed by the converter's lag.
            const double lag = RateConverter::kHalfWidth * std::max(1.0, 44100.0 / outputRate) + 1.0;
            double error = 0.0;
            double power = 0.0;
            for (size_t k = out.size() / 2; k < out.size(); ++k) {
                const double t = static_cast<double>(k) * 44100.0 / outputRate - lag;
                const double expected = 0.5 * std::sin(2.0 * std::numbers::pi * frequency * t / 44100.0);
                error += (out[k] - expected) * (out[k] - expected);
                power += expected * expected;
            }
            EXPECT_LT(10.0 * std::log10(error / power), -40.0) << frequency << " Hz to " << outputRate << " Hz";
        }
    }
}

}  // namespace
}  // namespace vnx::test
