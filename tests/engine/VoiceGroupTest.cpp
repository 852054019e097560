// Voices rendered side by side in lanes, on every path the processor runs, must give bit for bit
// what each voice gives alone through the one-voice forms of the oscillators, proc functions and
// filter; and the polynomial sine must stay next to std::sin.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

#include "common/FastSine.h"
#include "engine/ProcFrames.h"
#include "engine/VoiceGroup.h"
#include "engine/VoiceRenderer.h"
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

// Voices that differ in everything a lane carries: pitch, volumes, modulation, zone, filter
// envelope, amplitude, noise position and the sign of the denormal offset. In each, one oscillator
// starts just before its loop end; one oscillator of voice 2 is silent; their function counters
// differ, so a group holds voices before, inside and after a fade-in; some hold an oscillator
// that has counted more steps than 32 bits hold.
struct Voices {
    std::vector<Voice> voices;
    std::vector<VoiceRun> runs;

    Voices(const WaveBank& bank, int function, bool highPass, int count) : voices(count), runs(count) {
        const float selector = (static_cast<float>(function) - 0.5f) / 33.1f;
        for (int v = 0; v < count; ++v) {
            Voice& voice = voices[v];
            voice.start(40 + (7 * v) % 60, 1 + (40 + 11 * v) % 127, 0.0f);
            voice.proc.procCounter = 1500 * v % 9000;  // voices in one group at different counts
            for (int k = 0; k < 3; ++k) {
                const float volume = (v == 2 && k == 1) ? 0.0f : 0.4f + 0.2f * static_cast<float>(k);
                Oscillator& osc = voice.oscillators[k];
                osc.setup(bank, voice.note, {0.0f, 0.5f, 0.5f, volume});
                osc.ratio = 0.6f + 0.35f * static_cast<float>(v % 8) + 0.01f * static_cast<float>(v) +
                            0.13f * static_cast<float>(k);
            }
            Oscillator& nearEnd = voice.oscillators[v % 3];
            nearEnd.stepCount = static_cast<int64_t>((nearEnd.loopLength - 40.0f) / nearEnd.ratio);
            nearEnd.position = static_cast<float>(nearEnd.stepCount) * nearEnd.ratio;
            if (v % 7 == 5) {
                // A very slow oscillator deep into a long note: its count is past 32 bits' reach.
                Oscillator& slow = voice.oscillators[(v + 1) % 3];
                slow.ratio = 1e-5f;
                slow.stepCount = (int64_t{1} << 31) + 100;
                slow.position = static_cast<float>(slow.stepCount) * slow.ratio;
            }

            NoiseRandom setupNoise;
            const float f = static_cast<float>(v % 16) / 16.0f;
            ProcInputs inputs{0.9f - 0.6f * f, 0.3f + 0.7f * f, 0.0f, selector, 0.6f, 1.0f - f, 44100.0f};
            if (v % 5 == 4) {
                inputs.envelope = inputs.amount = inputs.zone = 1.0f;  // full modulation: the shortest flanging tap
            }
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
    std::vector<VoiceRun> periodRuns(int period) const {
        std::vector<VoiceRun> out = runs;
        for (size_t v = 0; v < out.size(); ++v) {
            out[v].d = (period + static_cast<int>(v)) % 2 ? 1e-20f : -1e-20f;
            out[v].noise = NoiseRandom{};
            out[v].noise.skip(static_cast<uint64_t>(5000 * (period * 64 + static_cast<int>(v))));
        }
        return out;
    }
};

// Each voice rendered alone, frame by frame: its samples of every period, and its state after.
struct Reference {
    std::vector<std::vector<float>> samples;  // [voice][period · kPeriod + frame]
    Voices after;

    Reference(const WaveBank& bank, int function, bool highPass, int count)
        : samples(count, std::vector<float>(kPeriod * kPeriods)), after(bank, function, highPass, count) {
        for (int period = 0; period < kPeriods; ++period) {
            std::vector<VoiceRun> runs = after.periodRuns(period);
            for (int v = 0; v < count; ++v) {
                for (int32_t i = 0; i < kPeriod; ++i) {
                    samples[v][period * kPeriod + i] = referenceFrame(after.voices[v], runs[v]);
                }
            }
        }
    }
};

// Renders `voices` voices of the function through the renderer and compares every sample and
// the state they are left in with each voice rendered alone. Every other period is rendered in
// pieces, as a tick that host blocks cut is, with a piece of one frame among them.
void expectSameAsAlone(VoiceRenderer& renderer, const Reference& reference, const WaveBank& bank, int function,
                       bool highPass, int voices, const char* name) {
    Voices grouped(bank, function, highPass, voices);
    for (int period = 0; period < kPeriods; ++period) {
        std::vector<float> left(kPeriod, 0.25f), right(kPeriod, -0.25f);
        std::vector<VoiceRun> runs = grouped.periodRuns(period);
        const std::vector<int32_t> cuts =
            period % 2 ? std::vector<int32_t>{0, 100, 101, 333, kPeriod} : std::vector<int32_t>{0, kPeriod};
        for (size_t c = 0; c + 1 < cuts.size(); ++c) {
            renderer.render(runs.data(), voices, left.data() + cuts[c], right.data() + cuts[c], cuts[c], cuts[c + 1]);
        }
        for (int32_t i = 0; i < kPeriod; ++i) {
            float expectedLeft = 0.25f;
            float expectedRight = -0.25f;
            for (int v = 0; v < voices; ++v) {
                expectedLeft += reference.samples[v][period * kPeriod + i];
                expectedRight += reference.samples[v][period * kPeriod + i];
            }
            ASSERT_EQ(left[i], expectedLeft)
                << name << " function " << function << " voices " << voices << " period " << period << " frame " << i;
            ASSERT_EQ(right[i], expectedRight) << name << " function " << function;
        }
    }
    for (int v = 0; v < voices; ++v) {
        const Voice& alone = reference.after.voices[v];
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(grouped.voices[v].oscillators[k].stepCount, alone.oscillators[k].stepCount);
        }
        EXPECT_EQ(grouped.voices[v].proc.procCounter, alone.proc.procCounter) << function;
        EXPECT_EQ(grouped.voices[v].filter.y4, alone.filter.y4) << function;
    }
}

// Every path this machine runs, every function, and voice counts that give one voice, a group not
// full, two full groups side by side, and a third group after them; and the engine's renderer,
// which changes path with the count of voices, at a count that fits each path.
TEST(VoiceGroup, EveryLanePathMatchesEachVoiceAloneBitForBit) {
    const WaveBank bank({});
    const std::vector<LanePath> paths = supportedLanePaths();
    int widest = 0;
    for (const LanePath path : paths) {
        widest = std::max(widest, lanesOfPath(path));
    }
    const std::unique_ptr<VoiceRenderer> fitting = makeVoiceRenderer();
    for (int function = 1; function <= 34; ++function) {
        const bool highPass = function % 2 == 0;
        const Reference reference(bank, function, highPass, 3 * widest + 1);
        for (const LanePath path : paths) {
            const std::unique_ptr<VoiceRenderer> renderer = makeVoiceRenderer(path);
            ASSERT_EQ(renderer->path(), path);
            const int lanes = lanesOfPath(path);
            for (const int voices : {1, lanes - 1, 2 * lanes, 3 * lanes + 1}) {
                expectSameAsAlone(*renderer, reference, bank, function, highPass, voices, lanePathName(path));
            }
        }
        for (const int voices : {3, 5, 9, 3 * widest + 1}) {
            expectSameAsAlone(*fitting, reference, bank, function, highPass, voices, "engine's renderer");
        }
    }
}

TEST(VoiceGroup, TheWidestPathIsPreferredUnlessTheEnvironmentNamesAnother) {
    const std::vector<LanePath> paths = supportedLanePaths();
    ASSERT_FALSE(paths.empty());
    EXPECT_EQ(paths.front(), LanePath::portable);
    // The processor's base vector set is always there, so the bit-for-bit test above runs it.
#if defined(__aarch64__)
    EXPECT_NE(std::find(paths.begin(), paths.end(), LanePath::neon), paths.end());
#elif defined(__x86_64__)
    EXPECT_NE(std::find(paths.begin(), paths.end(), LanePath::sse), paths.end());
#endif
    if (std::getenv("VARNOXEL_LANES") == nullptr) {
        EXPECT_EQ(preferredLanePath(), paths.back());
        EXPECT_EQ(makeVoiceRenderer()->path(), paths.back());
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

TEST(Lanes, FloorIsExactInEveryForm) {
    const float values[] = {0.0f,       -0.0f,       0.5f,    -0.5f,    1.0f,       -1.0f,
                            1.999999f,  -1.000001f,  123.75f, -123.25f, 8388607.5f, -8388607.5f,
                            8388608.0f, -8388609.0f, 3.0e9f,  -3.0e9f,  1e-30f,     -1e-30f};
    for (float v : values) {
        EXPECT_EQ(floorOf(v), std::floor(v)) << v;
        const Lanes x = Lanes{} + v;
        EXPECT_EQ(floorOf(x)[0], std::floor(v)) << v;
    }
}

// The ring and chaos oscillators' phase: in 0..1 whatever the increment, and for increments
// below one cycle per frame the count-and-fraction arithmetic it always had.
TEST(RingPhase, StaysWithinOneCycleAtAnyIncrement) {
    for (float increment : {0.01f, 0.3f, 0.999f, 1.5f, 7.3f, 250.0f, -0.3f, -40.0f}) {
        ProcState state{};
        double expected = 0.0;  // the phase in exact arithmetic, whole cycles taken off
        for (int frame = 0; frame < 2000000; ++frame) {
            const float phase = proc_frames::ringPhase(state, increment);
            state.oscPhaseCount += 1;
            ASSERT_TRUE(phase >= 0.0f && phase <= 1.0f) << "increment " << increment << ", frame " << frame;
            if (frame < 1000) {
                expected = frame == 0 ? 0.0 : expected + increment;
                expected -= std::floor(expected);
                const double distance = std::fabs(phase - expected);
                EXPECT_LT(std::min(distance, 1.0 - distance), 1e-3) << "increment " << increment << ", frame " << frame;
            }
        }
    }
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
