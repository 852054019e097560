// The proc functions and the voice filter: selection, modulation, the shared properties of the
// function families, and the filter's coefficients, bypass, switch and LFO.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <vector>

#include "common/CurveTable.h"
#include "engine/LadderFilter.h"
#include "engine/ProcSection.h"
#include "tests/support/PluginFixture.h"
#include "tests/support/PluginRunner.h"

namespace vnx::test {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Selector value that picks function n.
float selectorFor(int n) {
    return (static_cast<float>(n) - 0.5f) / 33.1f;
}

ProcInputs inputs(int function, float envelope, float amount, float invert = 0.0f, float zone = 1.0f,
                  float rate = 44100.0f) {
    return {envelope, amount, invert, selectorFor(function), 0.3f, zone, rate};
}

ProcFrame frame(float o1, float o2, float o3) {
    return {o1, o2, o3, 1.0f, 0.75f, 0.75f, 0.0f};
}

TEST(ProcSection, SelectorPicksTheFunction) {
    const struct {
        float selector;
        int function;
    } cases[] = {{0.0f, 1}, {0.5f, 17}, {1.0f, 34}, {0.03f, 1}, {0.031f, 2}, {-1.0f, 1}, {2.0f, 34}, {kNaN, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(procFunctionFor(c.selector), c.function) << c.selector;
    }
    for (int n = 1; n <= kProcFunctions; ++n) {
        EXPECT_EQ(procFunctionFor(selectorFor(n)), n);
    }
}

TEST(ProcSection, ModulationIsAmountTimesEnvelopeOptionallyInverted) {
    ProcState state;
    NoiseRandom noise;
    EXPECT_FLOAT_EQ(procSetup(state, inputs(2, 0.8f, 0.5f), noise).m, 0.4f);
    EXPECT_FLOAT_EQ(procSetup(state, inputs(2, 0.8f, 0.5f, 1.0f), noise).m, 0.6f);
    for (float envelope : {0.0f, 0.3f, 1.0f}) {
        EXPECT_FLOAT_EQ(procSetup(state, inputs(2, envelope, 0.0f, 1.0f), noise).m, 1.0f);
    }
    const ProcPeriod pitch = procSetup(state, inputs(2, 1.0f, 0.5f, 0.0f, 0.5f), noise);
    EXPECT_FLOAT_EQ(pitch.procPitch, 0.5f * 0.5f * 48.0f);
    EXPECT_FLOAT_EQ(procSetup(state, inputs(3, 1.0f, 1.0f), noise).procPitch, 12.0f);
}

TEST(ProcSection, BandsSitAtTheirRestingFrequenciesWithoutModulation) {
    ProcState state;
    NoiseRandom noise;
    const ProcPeriod voxA = procSetup(state, inputs(5, 1.0f, 0.0f), noise);
    ASSERT_EQ(voxA.bandCount, 3);
    const float centres[] = {600.0f, 1040.0f, 2250.0f};
    const float gains[] = {4.0f, 1.8f, 1.4f};
    for (int b = 0; b < 3; ++b) {
        const BandCoefficients expected = bandPass(centres[b], 48.0f, 44100.0f);
        EXPECT_FLOAT_EQ(voxA.coefficients[b].a2, expected.a2) << b;
        EXPECT_FLOAT_EQ(voxA.coefficients[b].a1, expected.a1) << b;
        EXPECT_FLOAT_EQ(voxA.gains[b], gains[b]) << b;
    }
    // Function 10 turns the other way: without modulation its bands sit at u = K·z.
    const ProcPeriod bpDist = procSetup(state, inputs(10, 1.0f, 0.0f), noise);
    const float u = 40000.0f / 44100.0f;
    EXPECT_FLOAT_EQ(bpDist.coefficients[0].a1, bandPass(650.0f - 360.0f * u, 48.0f, 44100.0f).a1);
    // Every bank function has its three or six bands.
    for (int n : {5, 6, 7, 8, 9, 12, 13, 14, 15, 21, 22, 23, 24}) {
        EXPECT_EQ(procSetup(state, inputs(n, 0.5f, 0.5f), noise).bandCount, n <= 9 ? 3 : 6) << n;
    }
}

TEST(ProcSection, BandCentresStayBelowNyquist) {
    // A centre at or above half the rate makes the band unstable: it is held at 0.45 · rate.
    const BandCoefficients high = bandPass(12000.0f, 48.0f, 22050.0f);
    const BandCoefficients limit = bandPass(0.45f * 22050.0f, 48.0f, 22050.0f);
    EXPECT_FLOAT_EQ(high.a1, limit.a1);
    EXPECT_FLOAT_EQ(bandPass(-500.0f, 48.0f, 44100.0f).a1, bandPass(1.0f, 48.0f, 44100.0f).a1);
}

// The cookbook band-pass as a biquad: the response the bands must have when held steady.
double biquadGain(double centre, double d, double rate, double frequency) {
    const double w0 = 2.0 * std::numbers::pi * centre / rate;
    const double alpha = std::sin(w0) / d;
    const std::complex<double> z = std::polar(1.0, 2.0 * std::numbers::pi * frequency / rate);
    const std::complex<double> zi = 1.0 / z;
    return std::abs(alpha * (1.0 - zi * zi) / ((1.0 + alpha) - 2.0 * std::cos(w0) * zi + (1.0 - alpha) * zi * zi));
}

double bandGain(const BandCoefficients& c, double centre, double d, double rate, double frequency) {
    BandState state;
    double sum = 0.0;
    // Eight time constants (Q / (π · centre) s) for the start to die away.
    const int settle = static_cast<int>(rate * 8.0 * (d / 2.0) / (std::numbers::pi * centre));
    const int measure = static_cast<int>(rate / 2);
    for (int i = 0; i < settle + measure; ++i) {
        const float x = static_cast<float>(std::sin(2.0 * std::numbers::pi * frequency * i / rate));
        const float y = state.step(c, x, 0.0f);
        if (i >= settle) {
            sum += static_cast<double>(y) * y;
        }
    }
    return std::sqrt(2.0 * sum / measure);
}

TEST(ProcSection, BandsAnswerAsTheCookbookBandPassAndStayBoundedWhenSwitched) {
    const struct {
        double centre, d, rate;
    } bands[] = {{600, 48, 44100}, {80, 192, 48000}, {5000, 192, 96000}, {12000, 48, 44100}, {50, 48, 192000}};
    for (const auto& b : bands) {
        const BandCoefficients c =
            bandPass(static_cast<float>(b.centre), static_cast<float>(b.d), static_cast<float>(b.rate));
        for (double f : {b.centre, b.centre * 0.8, b.centre * 1.5}) {
            EXPECT_NEAR(20.0 * std::log10(bandGain(c, b.centre, b.d, b.rate, f)),
                        20.0 * std::log10(biquadGain(b.centre, b.d, b.rate, f)), 0.05)
                << b.centre << " Hz band at " << f << " Hz, " << b.rate << " Hz";
        }
    }
    // Two bands far apart swapped every few frames: the output never exceeds the input's peak by
    // more than the bands' own resonance allows.
    const BandCoefficients low = bandPass(200.0f, 48.0f, 48000.0f);
    const BandCoefficients high = bandPass(1000.0f, 48.0f, 48000.0f);
    for (int every : {1, 7, 64, 512}) {
        BandState state;
        float peak = 0.0f;
        for (int i = 0; i < 48000; ++i) {
            const float x = 0.1f * std::sin(0.05f * static_cast<float>(i));
            peak = std::max(peak, std::fabs(state.step((i / every) % 2 ? high : low, x, 0.0f)));
        }
        EXPECT_LT(peak, 0.2f) << "switched every " << every << " frames";
    }
}

TEST(ProcSection, FunctionTenIsSilentThenFadesIn) {
    ProcState state;
    NoiseRandom noise;
    const ProcPeriod p = procSetup(state, inputs(10, 1.0f, 0.5f), noise);
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(procApply(state, p, frame(0.4f, 0.2f, 0.0f), noise), 0.0f) << i;
    }
    // Frame 100 starts the fade: no wet part yet, the dry mix alone.
    EXPECT_FLOAT_EQ(procApply(state, p, frame(0.4f, 0.2f, 0.0f), noise), 0.6f / 8.0f);
    EXPECT_NE(procApply(state, p, frame(0.4f, 0.2f, 0.0f), noise), 0.6f / 8.0f);
}

TEST(ProcSection, FlangingStaysDryForItsFirst2047Frames) {
    ProcState state;
    NoiseRandom noise;
    const ProcPeriod p = procSetup(state, inputs(1, 0.0f, 0.0f), noise);
    int firstWet = -1;
    for (int i = 0; i < 5000 && firstWet < 0; ++i) {
        const float o1 = std::sin(0.05f * static_cast<float>(i)) * 0.5f;
        const float out = procApply(state, p, frame(o1, 0.0f, 0.0f), noise);
        if (out != o1 / 8.0f) {
            firstWet = i;
        }
    }
    EXPECT_EQ(firstWet, 2048);  // frame 2047 opens the fade at weight 0
    // Without modulation and at z = 1 the smoothed depth settles at 0.5: a delay of 78.5 frames.
    for (int i = 0; i < 50; ++i) {
        procApply(state, p, frame(0.0f, 0.0f, 0.0f), noise);
    }
    EXPECT_NEAR(state.procSmooth, 0.0f, 1e-6f);
}

TEST(ProcSection, SwitchPointsOfWaveshapingAndTheBinaryMix) {
    ProcState state;
    NoiseRandom noise;
    // Waveshaping 1: no modulation leaves the mix; full modulation leaves only the shape / 4.
    const ProcPeriod off = procSetup(state, inputs(19, 1.0f, 0.0f), noise);
    EXPECT_FLOAT_EQ(procApply(state, off, frame(0.4f, 0.4f, 0.0f), noise), 0.1f);
    const ProcPeriod full = procSetup(state, inputs(19, 1.0f, 1.0f), noise);
    const struct {
        float o1;
        float level;
    } shape[] = {{3.2f, 0.035f}, {0.8f, 0.075f}, {-0.8f, -0.075f}, {-3.2f, -0.035f}};
    for (const auto& s : shape) {
        EXPECT_FLOAT_EQ(procApply(state, full, frame(s.o1, 0.0f, 0.0f), noise), s.level / 4.0f) << s.o1;
    }
    // Waveshaping 2 steps its pattern only on positive input.
    const ProcPeriod pattern = procSetup(state, inputs(20, 1.0f, 1.0f), noise);
    const int64_t before = state.procCounter;
    procApply(state, pattern, frame(-0.5f, 0.0f, 0.0f), noise);
    EXPECT_EQ(state.procCounter, before);
    procApply(state, pattern, frame(0.5f, 0.0f, 0.0f), noise);
    EXPECT_EQ(state.procCounter, before + 1);

    // Binary mix: oscillator 2 below m·z = 0.5, oscillator 1 from there; no division by 8.
    const ProcPeriod below = procSetup(state, inputs(28, 1.0f, 0.49f), noise);
    const ProcPeriod at = procSetup(state, inputs(28, 1.0f, 0.5f), noise);
    EXPECT_FLOAT_EQ(procApply(state, below, frame(0.3f, -0.2f, 0.4f), noise), -0.2f + 0.1f);
    EXPECT_FLOAT_EQ(procApply(state, at, frame(0.3f, -0.2f, 0.4f), noise), 0.3f + 0.1f);
}

TEST(ProcSection, DistortionFiltersFollowTheLouderOfOscillatorsOneAndTwo) {
    for (int n = 29; n <= 34; ++n) {
        ProcState state;
        NoiseRandom noise;
        const ProcPeriod p = procSetup(state, inputs(n, 1.0f, 0.7f), noise);
        float loud = 0.0f;
        for (int i = 0; i < 400; ++i) {
            const float o = std::sin(0.1f * static_cast<float>(i)) * 0.6f;
            ProcFrame silent{o, o, 0.5f, 1.0f, 0.0f, 0.0f, 0.0f};
            EXPECT_FLOAT_EQ(procApply(state, p, silent, noise), 0.5f / 4.0f) << n;  // only oscillator 3
            ProcFrame heard{o, o, 0.0f, 1.0f, 0.75f, 0.0f, 0.0f};
            loud = std::max(loud, std::fabs(procApply(state, p, heard, noise)));
        }
        EXPECT_GT(loud, 0.0f) << n;
    }
}

TEST(ProcSection, EveryFunctionStaysFiniteUnderExtremeInputs) {
    const float amounts[] = {0.0f, 1.0f, 2.0f, -1.0f, kNaN};
    const float zones[] = {1.0f, 0.0f, -1.09f, -0.01f};
    for (int n = 1; n <= kProcFunctions; ++n) {
        for (float amount : amounts) {
            for (float zone : zones) {
                for (float rate : {22050.0f, 192000.0f}) {
                    ProcState state;
                    NoiseRandom noise;
                    for (int period = 0; period < 40; ++period) {
                        const ProcPeriod p = procSetup(state, inputs(n, 1.0f, amount, 0.0f, zone, rate), noise);
                        for (int i = 0; i < 200; ++i) {
                            const float o = (i % 7 < 3) ? 1.5f : -1.5f;
                            const float out = procApply(state, p, {o, -o, o, 3.0f, 0.75f, 0.75f, 1e-20f}, noise);
                            ASSERT_TRUE(std::isfinite(out))
                                << "function " << n << " amount " << amount << " zone " << zone;
                        }
                    }
                }
            }
        }
    }
}

TEST(LadderFilter, ClosedLowPassIsSilentAndItsHighPassPassesTheInput) {
    const LadderPeriod lowPass = ladderPeriod(0.0f, 1.0f, 0.0f, 100.0f, 0.0f, 0.5f, 0.0f, 44100.0f);
    const LadderPeriod highPass = ladderPeriod(0.0f, 1.0f, 0.0f, 100.0f, 0.0f, 0.5f, 1.0f, 44100.0f);
    LadderFilter lp, hp;
    for (int i = 0; i < 1000; ++i) {
        const float x = std::sin(0.07f * static_cast<float>(i)) * 0.3f;
        EXPECT_NEAR(lp.process(x, lowPass, 0.0f), 0.0f, 1e-12f);
        EXPECT_NEAR(hp.process(x, highPass, 0.0f), x, 1e-12f);
    }
}

TEST(LadderFilter, CoefficientsAndVelocity) {
    EXPECT_NEAR(ladderPeriod(curveOf(1.0f), 0.0f, 0.0f, 100.0f, 0.0f, 0.0f, 0.0f, 44100.0f).base, 0.90497f, 1e-5f);
    EXPECT_FLOAT_EQ(ladderPeriod(1.0f, 0.0f, 0.0f, 100.0f, 0.0f, 0.0f, 0.0f, 22050.0f).base, 0.99f);
    EXPECT_FLOAT_EQ(ladderPeriod(0.0f, 0.0f, 0.0f, 100.0f, 0.0f, 1.0f, 0.0f, 44100.0f).resonance, 0.880362f);
    // Envelope amount 0, velocity sensitivity 1: the velocity alone scales the envelope.
    const float scale = 40000.0f / 44100.0f;
    const float full = ladderPeriod(0.0f, 1.0f, 0.0f, 127.0f, 1.0f, 0.0f, 0.0f, 44100.0f).cutoffTarget;
    const float half = ladderPeriod(0.0f, 1.0f, 0.0f, 64.0f, 1.0f, 0.0f, 0.0f, 44100.0f).cutoffTarget;
    EXPECT_FLOAT_EQ(full, scale * curveTable[4095] / 2.0f);
    EXPECT_FLOAT_EQ(half, scale * curveTable[static_cast<int>(64.0f / 127.0f * 4095.0f)] / 2.0f);
}

TEST(FilterLfo, RunsAtAHundredTimesItsRate) {
    FilterLfo lfo;
    int rising = 0;
    float previous = 0.0f;
    for (int64_t tick = 0; tick < 1000; ++tick) {  // ten seconds
        const float v = lfo.filterBase(tick, curveOf(1.0f) / 10.0f, 1.0f, 0.0f);
        if (tick > 0 && previous < 0.5f && v >= 0.5f) {
            ++rising;
        }
        previous = v;
    }
    EXPECT_NEAR(rising, 99.8, 1.0);
    FilterLfo still;
    float settled = 0.0f;
    for (int64_t tick = 0; tick < 50; ++tick) {
        settled = still.filterBase(tick, 0.0f, 1.0f, 0.0f);
    }
    EXPECT_NEAR(settled, 0.5f, 1e-6f);
}

class VoiceCharacter : public PluginFixture {
protected:
    VoiceCharacter() : runner(*plugin) {
        setSinePatch(runner);
        runner.render(441 * 41, 441);
    }
    PluginRunner runner;
};

TEST_F(VoiceCharacter, PitchFunctionsMoveOscillatorsOneAndTwoOnly) {
    runner.set({{5, 0.5f},
                {6, 0.5f},
                {7, 0.5f},
                {9, 0.5f},
                {10, 0.5f},
                {11, 0.5f},
                {18, 0.0f},
                {19, 0.0f},
                {20, 1.0f},
                {58, 1.0f}});
    for (const auto& [function, semitones] : {std::pair{2, 48.0}, std::pair{3, 12.0}}) {
        runner.set({{57, selectorFor(function)}});
        runner.noteOn(60);
        runner.render(441 * 3, 441);
        const Voice& voice = plugin->instrument().engine().voice(plugin->instrument().engine().voiceCount() - 1);
        // Equal fine settings sit 0, −0.01 and +0.02 semitones apart.
        EXPECT_NEAR(12.0 * std::log2(voice.oscillators[0].ratio / voice.oscillators[2].ratio), semitones - 0.02, 1e-3);
        EXPECT_NEAR(12.0 * std::log2(voice.oscillators[1].ratio / voice.oscillators[2].ratio), semitones - 0.03, 1e-3);
        runner.midi(0xB0, 123, 0);
    }
}

TEST_F(VoiceCharacter, BypassIgnoresEveryFilterSetting) {
    FakeHost otherHost;
    SynthPlugin other(&FakeHost::callback);
    PluginRunner otherRunner(other);
    setSinePatch(otherRunner);
    otherRunner.render(441 * 41, 441);
    runner.set({{46, 0.0f}, {47, 0.0f}, {44, 0.0f}});
    otherRunner.set({{46, 1.0f}, {47, 1.0f}, {44, 1.0f}, {23, 1.0f}});
    runner.noteOn(60);
    otherRunner.noteOn(60);
    const Stereo a = runner.render(441 * 20, 441);
    const Stereo b = otherRunner.render(441 * 20, 441);
    EXPECT_EQ(a.left, b.left);
}

TEST_F(VoiceCharacter, RandomPatchesStayFiniteOnEveryFunctionAndRate) {
    uint32_t seed = 12345;
    auto random = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 16777216.0f;
    };
    for (float rate : {22050.0f, 48000.0f, 96000.0f, 192000.0f}) {
        FakeHost host;
        SynthPlugin instance(&FakeHost::callback);
        PluginRunner play(instance);
        play.setRate(rate);
        const int tick = static_cast<int>(rate / 100.0f);
        for (int n = 1; n <= kProcFunctions; ++n) {
            for (int i = 0; i < 64; ++i) {
                play.set({{i, random()}});
            }
            // Extremes: full resonance and feedback, low notes that push the key zone negative.
            play.set({{57, selectorFor(n)}, {47, 1.0f}, {35, 1.0f}, {51, 1.0f}, {55, 1.0f}, {39, 0.0f}, {63, 1.0f}});
            play.noteOn(0, 127);
            play.noteOn(40 + n, 1 + static_cast<int>(random() * 126));
            play.noteOn(90, 127, tick / 2);
            const Stereo out = play.render(tick * 30, tick);
            for (size_t i = 0; i < out.left.size(); ++i) {
                ASSERT_TRUE(std::isfinite(out.left[i]) && std::isfinite(out.right[i]))
                    << "function " << n << " at " << rate << " Hz, frame " << i;
            }
            play.midi(0xB0, 123, 0);
        }
    }
}

TEST_F(VoiceCharacter, NonFiniteAndOutOfRangeHostValuesNeverReachTheOutput) {
    const float odd[] = {kNaN, std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(), -1.0f,
                         2.0f};
    for (int n : {1, 4, 10, 11, 16, 17, 26, 29, 33}) {
        for (float v : odd) {
            for (int i = 0; i < 64; ++i) {
                runner.set({{i, v}});
            }
            runner.set({{57, selectorFor(n)}, {3, 0.8f}});
            runner.noteOn(60);
            const Stereo out = runner.render(441 * 10, 441);
            for (float s : out.left) {
                ASSERT_TRUE(std::isfinite(s)) << "function " << n << " with every value " << v;
            }
            runner.midi(0xB0, 123, 0);
            runner.render(441 * 5, 441);
        }
    }
}

}  // namespace
}  // namespace vnx::test
