// Parameter values in words: the figures a musician reads must match what the sound does.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "params/ParameterTable.h"
#include "params/ParameterUnits.h"
#include "tests/support/CommaLocale.h"

namespace vnx::test {
namespace {

bool endsWith(const std::string& text, const char* tail) {
    const size_t n = std::strlen(tail);
    return text.size() >= n && text.compare(text.size() - n, n, tail) == 0;
}

// Landmarks known apart from these converters: the envelope steps and gains the engine is built
// on, and the settings the factory bank was voiced with (cutoff 0.6 = 700 Hz, 0.7 = 1.6 kHz,
// 0.8 = 3.8 kHz; volume 0.8 = x3; echo 1.0 = 48000 samples at 44.1 kHz).
TEST(ParameterUnits, TextsAtKnownSettings) {
    const struct {
        int index;
        float value;
        const char* text;
    } cases[] = {
        {param::cutoff, 0.6f, "712 Hz"},
        {param::cutoff, 0.7f, "1.64 kHz"},
        {param::cutoff, 0.8f, "3.78 kHz"},
        {param::cutoff, 0.0f, "0.00 Hz"},
        {59, 0.0f, "0 ms"},  // amp attack: 0 steps
        {59, 0.5f, "20 ms"},
        {60, 0.75f, "380 ms"},
        {62, 0.9f, "4.19 s"},
        {14, 1.0f, "29.9 s"},
        {61, 0.8f, "80 %"},  // sustain
        {param::volume, 1.0f, "+24.1 dB"},
        {param::volume, 0.5f, "-12.2 dB"},
        {param::volume, 0.8f, "+9.6 dB"},
        {param::volume, 0.0f, "silent"},
        {param::leftDelayTime, 1.0f, "1.09 s"},
        {param::rightDelayTime, 0.5f, "544 ms"},
        {param::pitchModRate, 0.5f, "LFO 5.00 Hz, vibrato 4.54 Hz"},
        {param::pitchModDepth, 0.5f, "0.50 semitone"},
        {param::pitchModRate, 1.0f, "LFO 10.0 Hz, vibrato 50 Hz or more"},
        {1, 0.75f, "+6 semitones"},
        {5, 0.0f, "-12 semitones"},
        {9, 0.5f, "0 semitones"},
        {1, 0.5f + 1.0f / 24.0f, "+1 semitone"},
        {2, 1.0f, "+100 cents"},
        {6, 0.0f, "-100 cents"},
        {param::oscillatorCount, 0.0f, "no copies"},
        {param::oscillatorCount, 0.5f, "5 copies"},
        {param::oscillatorCount, 1.0f, "10 copies"},
        {param::detune, 1.0f, "+27.5 / -13.9 cents"},
        {param::filterLfoRate, 0.9f, "4.34 Hz"},
        {param::procFunction, 0.0f, "1 Flanging"},
        {param::procFunction, 0.5f, "17 Chaos (Osc 1)"},
        {param::procFunction, 1.0f, "34 HP Dist Filter C"},
        {0, 0.0f, "sine"},
        {4, 0.3226f, "pulse"},
        {8, 1.0f, "square"},
        {param::filtLfoSync, 0.0f, "low-pass"},
        {param::filtLfoSync, 0.3f, "high-pass"},
        {param::perfPorta, 0.0f, "90 % in 10 ms"},
        {param::perfPorta, 1.0f, "held (never moves)"},
        {param::chorusMix, 1.0f, "50 %"},
        {param::flangeFeedback, 1.0f, "60 %"},
        {27, 0.7f, "no effect"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parameterValueText(c.index, c.value), c.text) << "parameter " << c.index << " at " << c.value;
    }
}

TEST(ParameterUnits, SyncedEchoDivisions) {
    EXPECT_EQ(units::echoDivisionText(1.0f), "1 beat");
    EXPECT_EQ(units::echoDivisionText(0.8f), "1/2 beat");
    EXPECT_EQ(units::echoDivisionText(0.5f), "1/8 beat");
    EXPECT_EQ(units::echoDivisionText(0.1f), "1/128 beat");
}

TEST(ParameterUnits, GlideSlowsAsTheValueRises) {
    double previous = 0.0;
    for (float v : {0.0f, 0.3f, 0.6f, 0.9f, 0.99f}) {
        const double ms = units::glideMilliseconds(v);
        EXPECT_GT(ms, previous) << v;
        previous = ms;
    }
}

// The kinds follow the table: the parameters without effect are those the files call "not
// used", and the envelope rows read as times, their sustain rows as levels.
TEST(ParameterUnits, FollowTheParameterTable) {
    for (const ParameterSpec& spec : parameterTable) {
        const std::string middle = parameterValueText(spec.index, 0.5f);
        EXPECT_FALSE(middle.empty()) << spec.index;
        EXPECT_FALSE(parameterRangeText(spec.index).empty()) << spec.index;
        EXPECT_NE(std::strlen(parameterPurpose(spec.index)), 0u) << spec.index;
        EXPECT_EQ(middle == "no effect", std::strcmp(spec.fileKey, "not used") == 0) << spec.index;
        if (spec.mapping == Mapping::envelopeStage) {
            const bool level = spec.field == EnvelopeField::sustain;
            EXPECT_EQ(endsWith(middle, " %"), level) << spec.index << ": " << middle;
            EXPECT_EQ(endsWith(middle, " ms") || endsWith(middle, " s"), !level) << spec.index << ": " << middle;
        }
    }
    for (int outside : {-1, kNumParameters}) {
        EXPECT_EQ(parameterValueText(outside, 0.5f), "");
        EXPECT_EQ(parameterRangeText(outside), "");
        EXPECT_STREQ(parameterPurpose(outside), "");
    }
}

TEST(ParameterUnits, RangesInWords) {
    EXPECT_EQ(parameterRangeText(param::cutoff), "0.00 Hz to 20.0 kHz");
    EXPECT_EQ(parameterRangeText(0), "sine, pulse, saw or square");
    EXPECT_EQ(parameterRangeText(param::filterBypass), "filter on (0) or bypassed (any other value)");
    EXPECT_EQ(parameterRangeText(param::leftDelayTime), "0 ms to 1.09 s; synced: 1/128 beat to 1 beat");
    EXPECT_EQ(parameterRangeText(1), "-12 to +12 semitones");
    EXPECT_EQ(parameterRangeText(param::cutoff), "0.00 Hz to 20.0 kHz");
    EXPECT_EQ(parameterRangeText(param::pitchModRate), "LFO 0.00 to 10.0 Hz; vibrato 2.29 Hz to 50 Hz or more");
    EXPECT_EQ(parameterRangeText(param::procFunction), "functions 1 to 34");
}

TEST(ParameterUnits, TextsIgnoreTheLocale) {
    CommaLocale comma;
    ASSERT_TRUE(comma.active()) << "no locale with a decimal comma could be made";
    EXPECT_EQ(parameterValueText(62, 0.9f), "4.19 s");
    EXPECT_EQ(parameterValueText(param::volume, 0.5f), "-12.2 dB");
}

}  // namespace
}  // namespace vnx::test
