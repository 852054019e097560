// Oscillator tuning: zones, offsets, fine-tune separation, bend, the pitch LFO and vibrato.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/Oscillator.h"
#include "engine/PitchLfo.h"
#include "tests/support/PluginFixture.h"
#include "tests/support/PluginRunner.h"

namespace vnx::test {
namespace {

double semitones(double from, double to) {
    return 12.0 * std::log2(to / from);
}

// Frequencies over consecutive windows of a rendered tone.
std::vector<double> windowFrequencies(const std::vector<float>& signal, double rate, size_t window) {
    std::vector<double> out;
    for (size_t start = 0; start + window <= signal.size(); start += window) {
        out.push_back(measureFrequency({signal.begin() + start, signal.begin() + start + window}, rate));
    }
    return out;
}

class Pitch : public PluginFixture {
protected:
    Pitch() : runner(*plugin) {}

    // One second of key 57 (after the fade-in) at the given rate.
    std::vector<float> tone(float rate, std::initializer_list<std::pair<int, float>> patch = {}) {
        runner.setRate(rate);
        setSinePatch(runner);
        runner.set(patch);
        runner.render(static_cast<int>(rate / 100) * 41);
        runner.noteOn(57);
        runner.render(static_cast<int>(rate / 10));
        return runner.render(static_cast<int>(rate)).left;
    }
    PluginRunner runner;
};

TEST_F(Pitch, Key57WithNeutralTuningIs440HzAtEveryRate) {
    for (float rate : {44100.0f, 48000.0f, 96000.0f}) {
        EXPECT_NEAR(measureFrequency(tone(rate), rate), 440.0, 0.05) << rate;
        runner.midi(0xB0, 123, 0);
    }
}

TEST_F(Pitch, BendMovesOneSemitoneEachWay) {
    const struct {
        unsigned char lsb, msb;
        double semitones;
    } cases[] = {{0x7F, 0x7F, 1.0}, {0x00, 0x00, -1.0}, {0x00, 0x40, 0.000061}};
    for (const auto& c : cases) {
        runner.midi(0xE0, c.lsb, c.msb);
        EXPECT_NEAR(semitones(440.0, measureFrequency(tone(44100.0f), 44100.0)), c.semitones, 0.002);
        runner.midi(0xB0, 123, 0);
    }
}

TEST_F(Pitch, ThePitchLfoOnlyEverRaisesThePitch) {
    float highest = 0.0f;
    for (int64_t tick = 0; tick < 5000; ++tick) {
        const float v = pitchLfo(tick, 0.37f, 0.5f);
        ASSERT_GE(v, 0.0f);
        highest = std::max(highest, v);
    }
    EXPECT_NEAR(highest, 0.5f, 1e-3f);
    EXPECT_EQ(pitchLfo(123, 0.5f, 0.0011365f), 0.0f);  // depth parameter 0 sits below the threshold

    // 5 Hz, up to a semitone.
    const std::vector<double> f = windowFrequencies(tone(44100.0f, {{12, 0.5f}, {13, 1.0f}}), 44100.0, 2205);
    const auto [low, high] = std::minmax_element(f.begin(), f.end());
    EXPECT_GT(*low, 439.5);
    EXPECT_GT(*high, 455.0);
}

TEST_F(Pitch, VibratoNeedsTheModWheel) {
    std::vector<double> f = windowFrequencies(tone(44100.0f, {{12, 0.5f}}), 44100.0, 2205);
    EXPECT_LT(*std::max_element(f.begin(), f.end()) - *std::min_element(f.begin(), f.end()), 0.5);

    runner.midi(0xB0, 123, 0);
    runner.render(44100);
    runner.noteOn(57);
    runner.midi(0xB0, 1, 127);
    runner.render(4410);
    f = windowFrequencies(runner.render(44100).left, 44100.0, 1102);
    EXPECT_GT(*std::max_element(f.begin(), f.end()) - *std::min_element(f.begin(), f.end()), 20.0);
}

TEST(OscillatorSetup, ZonesOffsetsAndClamping) {
    const WaveBank bank({});
    const struct {
        int note;
        float shape;
        float coarse;
        int sample;
        float zoneOffset;
    } cases[] = {
        {60, 0.5f, 0.5f, 2, 3.0f},     // pulse, zone of root 57
        {60, 0.25f, 0.25f, 0, -3.0f},  // sine; key 54 against root 57
        {60, 0.5f, 0.25f, 2, -3.0f},   // key 54 still in the zone of root 57
        {60, 0.3226f, 0.5f, 2, 3.0f},  // just above 1/3.1: wave set 1
        {60, 0.3225f, 0.5f, 0, 3.0f},  // just below: the sine
        {60, 1.0f, 0.5f, 12, 3.0f},    // square
        {51, 0.7f, 0.5f, 6, 6.0f},     // saw, root 45
        {52, 0.7f, 0.5f, 7, -5.0f},    // saw, next zone up
        {120, 0.7f, 1.0f, 10, 34.0f},  // 120 + 12 is clamped to 127
        {36, 0.9f, 0.0f, 6, -21.0f},   // saw; 36 - 12 = 24 below root 45
        {60, 0.5f, 0.6125f, 2, 5.7f},  // key 62.7: offset 5.7, played as 5 semitones
    };
    for (const auto& c : cases) {
        Oscillator osc;
        osc.setup(bank, c.note, {c.shape, c.coarse, 0.5f, 1.0f});
        EXPECT_EQ(osc.data, bank.sample(c.sample).data) << c.note << " " << c.shape << " " << c.coarse;
        EXPECT_NEAR(osc.zoneOffset, c.zoneOffset, 1e-4f) << c.note << " " << c.shape << " " << c.coarse;
        EXPECT_FLOAT_EQ(osc.loopLength, static_cast<float>(bank.sample(c.sample).loopLength));
        EXPECT_FLOAT_EQ(osc.volume, 0.75f);
    }
}

TEST(OscillatorSetup, EqualFineSettingsAreNudgedApart) {
    const WaveBank bank({});
    const struct {
        float fine[3];
        float offsets[3];
    } cases[] = {
        {{0.5f, 0.5f, 0.5f}, {0.0f, -0.01f, 0.02f}},
        {{0.5f, 0.7f, 0.5f}, {0.0f, 0.4f, 0.01f}},
        {{0.2f, 0.7f, 0.705f}, {-0.6f, 0.4f, 0.42f}},
        {{0.0f, 1.0f, 0.5f}, {-1.0f, 1.0f, 0.0f}},
    };
    for (const auto& c : cases) {
        Oscillator osc[3];
        for (int k = 0; k < 3; ++k) {
            osc[k].setup(bank, 60, {0.0f, 0.5f, c.fine[k], 1.0f});
        }
        separateFineTunings(osc, c.fine);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(osc[k].semitoneOffset, c.offsets[k], 1e-5f) << k;
        }
    }
}

TEST(OscillatorPlayback, SilentOscillatorsNeitherSoundNorMove) {
    const WaveBank bank({});
    Oscillator osc;
    osc.setup(bank, 57, {0.0f, 0.5f, 0.5f, 0.0f});
    osc.ratio = 1.0f;
    EXPECT_EQ(osc.read(), 0.0f);
    osc.advance(1.0f);
    EXPECT_EQ(osc.stepCount, 0);

    // At 44100 Hz the sine at key 57 advances one recorded frame per output frame.
    osc.setup(bank, 57, {0.0f, 0.5f, 0.5f, 1.0f});
    for (int i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(osc.read(), bank.sample(0).data[i] / 32767.0f * 0.75f);
        osc.advance(0.5f);
    }
    EXPECT_EQ(osc.stepCount, 5);
}

}  // namespace
}  // namespace vnx::test
