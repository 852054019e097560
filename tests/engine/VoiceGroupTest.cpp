// Voices rendered four at a time in lanes must give, bit for bit, what each voice gives alone
// through the one-voice forms of the oscillators, proc functions and filter; and the polynomial
// sine must stay next to std::sin.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "common/FastSine.h"
#include "engine/VoiceGroup.h"
#include "engine/WaveData.h"

namespace vnx::test {
namespace {

constexpr int32_t kPeriod = 441;
constexpr int kPeriods = 10;  // 4410 frames: past the flanging fade-in at 4096 counts

// One frame of one voice, one value at a time: oscillators, proc function, amplitude, filter.
float referenceFrame(Voice& voice, VoiceRun& run) {
    const float d = run.d;
    run.d = -d;
    const float ampSmooth = 0.1f * run.ampTarget + 0.9f * voice.ampSmooth;
    voice.ampSmooth = ampSmooth;
    Oscillator* osc = voice.oscillators;
    const ProcFrame frame{osc[0].read(), osc[1].read(), osc[2].read(), osc[0].ratio, osc[0].volume, osc[1].volume, d};
    float out = procApply(voice.proc, run.proc, frame, run.noise) * ampSmooth;
    if (!run.bypass) {
        out = voice.filter.process(out, run.ladder, d);
    }
    for (Oscillator& o : voice.oscillators) {
        o.advance(ampSmooth);
    }
    return out;
}

constexpr int kVoices = 2 * kLaneCount;

// Eight voices that differ in everything a lane carries: pitch, volumes, modulation, zone, filter
// envelope, amplitude, noise position and the sign of the denormal offset. In each, one oscillator
// starts just before its loop end; one oscillator of voice 2 is silent.
struct Voices {
    std::array<Voice, kVoices> voices{};
    std::array<VoiceRun, kVoices> runs{};

    Voices(const WaveBank& bank, int function, bool highPass) {
        const float selector = (static_cast<float>(function) - 0.5f) / 33.1f;
        for (int v = 0; v < kVoices; ++v) {
            Voice& voice = voices[v];
            voice.start(50 + 7 * v, 40 + 11 * v, 0, 0.0f);
            for (int k = 0; k < 3; ++k) {
                const float volume = (v == 2 && k == 1) ? 0.0f : 0.4f + 0.2f * static_cast<float>(k);
                Oscillator& osc = voice.oscillators[k];
                osc.setup(bank, voice.note, {0.0f, 0.5f, 0.5f, volume});
                osc.ratio = 0.6f + 0.35f * static_cast<float>(v) + 0.13f * static_cast<float>(k);
            }
            Oscillator& nearEnd = voice.oscillators[v % 3];
            nearEnd.stepCount = static_cast<int64_t>((nearEnd.loopLength - 40.0f) / nearEnd.ratio);
            nearEnd.position = static_cast<float>(nearEnd.stepCount) * nearEnd.ratio;

            NoiseRandom setupNoise;
            const float f = static_cast<float>(v) / kVoices;
            const ProcInputs inputs{0.9f - 0.6f * f, 0.3f + 0.7f * f, 0.0f, selector, 0.6f, 1.0f - f, 44100.0f};
            VoiceRun& run = runs[v];
            run.voice = &voice;
            run.start = 0;
            run.proc = procSetup(voice.proc, inputs, setupNoise);
            run.ladder = ladderPeriod(0.2f, 0.3f + 0.6f * f, 0.6f, static_cast<float>(voice.velocity), 0.5f, 0.95f,
                                      highPass ? 1.0f : 0.0f, 44100.0f);
            run.ampTarget = 0.5f + 0.4f * f;
            run.bypass = false;
            run.ended = false;
        }
    }

    // The runs of one period: each voice's denormal sign and noise position for that period.
    std::array<VoiceRun, kVoices> periodRuns(int period) const {
        std::array<VoiceRun, kVoices> out = runs;
        for (int v = 0; v < kVoices; ++v) {
            out[v].d = (period + v) % 2 ? 1e-20f : -1e-20f;
            out[v].noise = NoiseRandom{};
            out[v].noise.skip(static_cast<uint64_t>(5000 * (period * kVoices + v)));
        }
        return out;
    }
};

TEST(VoiceGroup, LanesMatchEachVoiceAloneBitForBit) {
    const WaveBank bank({});
    std::array<float, ProcState::kLineLength> scratch{};
    std::array<VoiceGroup, 2> groups{};
    // Voices per group: full, partly filled, single, and two groups side by side.
    const std::vector<std::vector<int>> layouts = {{4}, {3}, {1}, {4, 4}, {4, 3}};
    for (int function = 1; function <= 34; ++function) {
        for (const std::vector<int>& layout : layouts) {
            const bool highPass = function % 2 == 0;
            Voices grouped(bank, function, highPass);
            Voices alone(bank, function, highPass);
            const int voices = layout[0] + (layout.size() > 1 ? layout[1] : 0);
            for (int period = 0; period < kPeriods; ++period) {
                std::vector<float> left(kPeriod, 0.25f), right(kPeriod, -0.25f);
                std::array<VoiceRun, kVoices> runs = grouped.periodRuns(period);
                groups[0].load(runs.data(), layout[0], scratch);
                if (layout.size() > 1) {
                    groups[1].load(runs.data() + layout[0], layout[1], scratch);
                }
                renderVoiceGroups(groups.data(), static_cast<int>(layout.size()), left.data(), right.data(), kPeriod);
                for (size_t g = 0; g < layout.size(); ++g) {
                    groups[g].store();
                }

                std::vector<float> expectedLeft(kPeriod, 0.25f), expectedRight(kPeriod, -0.25f);
                std::array<VoiceRun, kVoices> reference = alone.periodRuns(period);
                for (int v = 0; v < voices; ++v) {
                    for (int32_t i = 0; i < kPeriod; ++i) {
                        const float out = referenceFrame(alone.voices[v], reference[v]);
                        expectedLeft[i] += out;
                        expectedRight[i] += out;
                    }
                }
                for (int32_t i = 0; i < kPeriod; ++i) {
                    ASSERT_EQ(left[i], expectedLeft[i])
                        << "function " << function << " voices " << voices << " period " << period << " frame " << i;
                    ASSERT_EQ(right[i], expectedRight[i]) << "function " << function;
                }
            }
            for (int v = 0; v < voices; ++v) {
                EXPECT_EQ(grouped.voices[v].oscillators[v % 3].stepCount, alone.voices[v].oscillators[v % 3].stepCount);
                EXPECT_EQ(grouped.voices[v].proc.procCounter, alone.voices[v].proc.procCounter) << function;
                EXPECT_EQ(grouped.voices[v].filter.y4, alone.voices[v].filter.y4) << function;
            }
        }
    }
}

TEST(VoiceGroup, OnlyLikeVoicesShareAGroup) {
    VoiceRun a{};
    a.proc.function = 12;
    const auto changed = [&](auto change) {
        VoiceRun b = a;
        change(b);
        return sameVoiceGroup(a, b);
    };
    EXPECT_TRUE(changed([](VoiceRun&) {}));
    EXPECT_FALSE(changed([](VoiceRun& b) { b.start = 10; }));
    EXPECT_FALSE(changed([](VoiceRun& b) { b.proc.function = 13; }));
    EXPECT_FALSE(changed([](VoiceRun& b) { b.bypass = true; }));
    EXPECT_FALSE(changed([](VoiceRun& b) { b.ladder.highPass = true; }));
}

TEST(FastSine, StaysWithinTwoTenMillionthsOfTheTrueSine) {
    double worst = 0.0;
    for (int i = -200000; i <= 200000; ++i) {
        const float x = static_cast<float>(i) * 1e-4f;  // ±20: the ring and chaos phases reach 4π
        worst = std::max(worst, std::fabs(static_cast<double>(sine(x)) - std::sin(static_cast<double>(x))));
    }
    EXPECT_LT(worst, 2e-7);
    const Lanes x{0.3f, -2.0f, 7.5f, 12.0f};
    const Lanes y = sine(x);
    for (int l = 0; l < kLaneCount; ++l) {
        EXPECT_EQ(y[l], sine(x[l]));
    }
    EXPECT_TRUE(std::isnan(sine(std::numeric_limits<float>::infinity())));
}

}  // namespace
}  // namespace vnx::test
