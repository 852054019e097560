// The same sound at every host rate: every proc function, with a held chord and a sweep of
// key-zone notes, rendered at 44.1, 48, 88.2, 96 and 192 kHz. Loudness (below 16 kHz) within
// 1.5 dB of the 44.1 kHz render, every sample finite, and no clipping the 44.1 kHz render lacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "plugin/effects/RateConverter.h"
#include "tests/support/PluginRunner.h"
#include "tests/support/TempDir.h"

namespace vnx::test {
namespace {

constexpr float kRates[] = {48000.0f, 88200.0f, 96000.0f, 192000.0f};

// A second-order low-pass section (cookbook), in double.
struct LowPass {
    double b0, b1, b2, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    LowPass(double frequency, double q, double rate) {
        const double w = 2.0 * std::numbers::pi * frequency / rate;
        const double alpha = std::sin(w) / (2.0 * q);
        const double a0 = 1.0 + alpha;
        b0 = (1.0 - std::cos(w)) / 2.0 / a0;
        b1 = (1.0 - std::cos(w)) / a0;
        b2 = b0;
        a1 = -2.0 * std::cos(w) / a0;
        a2 = (1.0 - alpha) / a0;
    }
    double step(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

struct Measurement {
    bool finite = true;
    double peak = 0.0;
    double loudnessDb = -400.0;  // gated power mean of 100 ms blocks below 16 kHz
};

Measurement measure(const Stereo& audio, double rate) {
    Measurement m;
    std::vector<double> power;
    LowPass l1(16000.0, 0.5412, rate), l2(16000.0, 1.3066, rate), r1(16000.0, 0.5412, rate), r2(16000.0, 1.3066, rate);
    const size_t block = static_cast<size_t>(rate / 10.0);
    double sum = 0.0;
    for (size_t i = 0; i < audio.left.size(); ++i) {
        const float l = audio.left[i];
        const float r = audio.right[i];
        if (!std::isfinite(l) || !std::isfinite(r)) {
            m.finite = false;
            return m;
        }
        m.peak = std::max({m.peak, static_cast<double>(std::fabs(l)), static_cast<double>(std::fabs(r))});
        const double bl = l2.step(l1.step(l));
        const double br = r2.step(r1.step(r));
        sum += bl * bl + br * br;
        if ((i + 1) % block == 0) {
            power.push_back(sum / (2.0 * static_cast<double>(block)));
            sum = 0.0;
        }
    }
    const double loudest = *std::max_element(power.begin(), power.end());
    double gated = 0.0;
    int counted = 0;
    for (double p : power) {
        if (p >= loudest * 0.01 && p > 0.0) {
            gated += p;
            ++counted;
        }
    }
    m.loudnessDb = counted > 0 ? 10.0 * std::log10(gated / counted) : -400.0;
    return m;
}

class RateConsistency : public ::testing::Test {
protected:
    RateConsistency() : config_("config") {
        config_.setAsConfigHome();
        config_.writeSetting("InstallPath", VARNOXEL_OUT_DIR);
    }

    // Past the program's fade-in, a four-note chord held for two seconds; after the first
    // second, key-zone notes from 0 up to the split key every 50 ms.
    static Stereo play(float rate, const std::vector<std::pair<int, float>>& values) {
        FakeHost host;
        SynthPlugin plugin(&FakeHost::callback);
        PluginRunner run(plugin);
        run.setRate(rate);
        for (const auto& [index, value] : values) {
            plugin.setParameter(index, value);
        }
        run.render(static_cast<int>(rate * 0.5f), 256);
        for (int note : {48, 55, 60, 64}) {
            run.noteOn(note, 100);
        }
        Stereo all = run.render(static_cast<int>(rate), 256);
        for (int zone = 0; zone <= 35; ++zone) {
            run.noteOn(zone, 100);
            run.noteOff(zone, 10);
            const Stereo part = run.render(static_cast<int>(rate / 20.0f), 256);
            all.left.insert(all.left.end(), part.left.begin(), part.left.end());
            all.right.insert(all.right.end(), part.right.begin(), part.right.end());
        }
        return all;
    }

    static void expectTheSameAtEveryRate(const std::vector<std::pair<int, float>>& values, const std::string& what) {
        const Measurement reference = measure(play(44100.0f, values), 44100.0);
        ASSERT_TRUE(reference.finite) << what;
        ASSERT_GT(reference.loudnessDb, -60.0) << what;
        for (float rate : kRates) {
            const Measurement m = measure(play(rate, values), rate);
            ASSERT_TRUE(m.finite) << what << " at " << rate << " Hz";
            EXPECT_NEAR(m.loudnessDb, reference.loudnessDb, 1.5) << what << " at " << rate << " Hz";
            if (reference.peak <= 1.0) {
                EXPECT_LE(m.peak, 1.0) << what << " at " << rate << " Hz clips; at 44.1 kHz its peak is "
                                       << reference.peak;
            }
        }
    }

    TempDir config_;
};

TEST_F(RateConsistency, EveryProcFunction) {
    for (int function = 1; function <= 34; ++function) {
        // Three detuned saws with the proc envelope's modulation, the filter open, no effects,
        // the master gain about 0.5.
        const std::vector<std::pair<int, float>> patch = {
            {0, 0.5f},  {4, 0.5f},  {8, 0.5f},  {3, 0.8f},  {7, 0.8f},  {11, 0.8f}, {2, 0.5f},
            {6, 0.55f}, {10, 0.45f}, {57, (static_cast<float>(function) - 0.5f) / 33.1f},
            {58, 0.7f}, {19, 0.7f}, {20, 0.4f}, {39, 1.0f}, {28, 0.0f}, {22, 0.0f}, {31, 0.0f},
            {50, 0.0f}, {54, 0.0f}, {63, 0.62f}, {59, 0.0f}, {60, 0.2f}, {61, 1.0f}, {62, 0.5f}};
        expectTheSameAtEveryRate(patch, "function " + std::to_string(function));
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
