// Names, labels, file keys, Init values and value laws of the 64 parameters.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <set>
#include <string>

#include "common/CurveTable.h"
#include "params/EnvelopeSteps.h"
#include "params/Program.h"
#include "tests/support/CommaLocale.h"
#include "tests/support/PluginFixture.h"
#include "tests/support/PluginRunner.h"

namespace vnx::test {
namespace {

using Parameters = PluginFixture;

TEST_F(Parameters, HostTextsComeFromTheTable) {
    for (int i = 0; i < kNumParameters; ++i) {
        EXPECT_EQ(text(effGetParamName, i), std::string(parameterTable[i].hostName).substr(0, 8)) << i;
        EXPECT_EQ(text(effGetParamLabel, i), std::string(parameterTable[i].label).substr(0, 8)) << i;
    }
    // Texts whose irregularities hosts and files depend on. A host reserves 9 bytes for a name or
    // a label: the two nine-letter names lose their last letter.
    const struct {
        int index;
        const char* name;
        const char* label;
        const char* key;
    } cases[] = {
        {0, "Wave1   ", " amount ", "osc1 shape"},      {24, "Osci1pan", " amount ", "perf porta"},
        {28, "TotNumOs", " num  ", "total num of osc"}, {29, "DetuneOs", "amount", "detune osc"},
        {36, "FlLfoSnc", " on/off ", "flang sync"},     {37, "AmpVelo", " amount ", "amp velo"},
        {39, "not used", "not used", "filt bypass"},    {40, "ChorRate", "ch rate ", "chor rate"},
        {44, "FiltSync", " on/off ", "filt lfo sync"},  {57, "ProcFunc", "Func", "proc function"},
        {58, "ProcAmou", " Amount ", "proc amount"},    {62, "Releas", " Min/Max", "amp release"},
        {63, "Main Vol", " Min/Max", "volume"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text(effGetParamName, c.index), c.name);
        EXPECT_EQ(text(effGetParamLabel, c.index), c.label);
        EXPECT_STREQ(parameterTable[c.index].fileKey, c.key);
    }
}

TEST(ParameterTable, FileKeysAreUniqueExceptTheUnusedOnes) {
    std::set<std::string> keys;
    int unused = 0;
    for (const ParameterSpec& spec : parameterTable) {
        if (std::string(spec.fileKey) == "not used") {
            ++unused;
        } else {
            EXPECT_TRUE(keys.insert(spec.fileKey).second) << spec.fileKey;
        }
    }
    EXPECT_EQ(unused, 5);
}

TEST_F(Parameters, OutOfRangeIndicesChangeAndReportNothing) {
    const ParameterValues before = plugin->instrument().store().program(0).values();
    for (int index : {64, 70, 100, -1}) {
        plugin->setParameter(index, 0.75f);
        EXPECT_EQ(plugin->getParameter(index), 0.0f);
        EXPECT_EQ(text(effGetParamName, index), "unchanged");
        EXPECT_EQ(text(effGetParamLabel, index), "unchanged");
        EXPECT_EQ(text(effGetParamDisplay, index), "unchanged");
    }
    EXPECT_EQ(plugin->instrument().store().program(0).values(), before);
}

TEST_F(Parameters, DisplayShowsEightCharactersTruncated) {
    const struct {
        float value;
        const char* shown;
    } cases[] = {
        {0.5f, "0.500000"}, {1.0f, "1.000000"}, {0.0f, "0.000000"}, {0.7f, "0.699999"}, {0.123456789f, "0.123456"},
    };
    for (const auto& c : cases) {
        plugin->setParameter(10, c.value);
        EXPECT_EQ(text(effGetParamDisplay, 10), c.shown) << c.value;
    }
    // The formatter itself, for values no parameter holds.
    const struct {
        float value;
        const char* shown;
    } formats[] = {{12.5f, "12.50000"}, {-0.25f, "-0.25000"}, {1234567.0f, "1234567."}};
    for (const auto& c : formats) {
        char shown[16] = {};
        AudioEffect::float2string(c.value, shown, 9);
        EXPECT_STREQ(shown, c.shown) << c.value;
    }
    for (float odd : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1e30f}) {
        char shown[16] = {};
        AudioEffect::float2string(odd, shown, 9);
        EXPECT_LE(std::strlen(shown), 8u);
    }
}

TEST_F(Parameters, DisplayIgnoresTheHostLocale) {
    CommaLocale comma;
    ASSERT_TRUE(comma.active()) << "no locale with a decimal comma could be made";
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 0.5);
    ASSERT_STREQ(probe, "0,5");
    plugin->setParameter(3, 0.5f);
    EXPECT_EQ(text(effGetParamDisplay, 3), "0.500000");
}

TEST_F(Parameters, EngineInputsFollowTheValueLaws) {
    const struct {
        int index;
        float value;
        float engineInput;
    } cases[] = {
        {46, 0.5f, 0.015349f},   {46, 1.0f, 0.997727f}, {63, 1.0f, 15.963632f}, {63, 0.5f, 0.245584f},
        {63, 0.0f, 0.0f},        {28, 0.0f, 3.0f},      {28, 0.5f, 18.0f},      {28, 1.0f, 33.0f},
        {29, 0.0f, 0.004f},      {29, 0.1f, 0.004f},    {29, 0.001f, 0.00004f}, {29, 1.0f, 0.04f},
        {2, 0.0f, 0.0011365f},   {2, 1.0f, 0.9988635f}, {2, 0.5f, 0.5f},        {31, 0.5f, 0.25f},
        {32, 1.0f, 0.09988635f}, {35, 1.0f, 0.6f},      {40, 1.0f, 0.1f},       {42, 1.0f, 0.0997727f},
        {47, 0.3f, 0.3f},        {49, 0.5f, 0.5f},
    };
    for (const auto& c : cases) {
        plugin->setParameter(c.index, c.value);
        EXPECT_NEAR(plugin->instrument().store().engineInput(c.index), c.engineInput, 1e-6f)
            << c.index << " at " << c.value;
        EXPECT_EQ(plugin->getParameter(c.index), c.value);
    }
}

// The envelopes and echo lengths follow their parameters from the next control tick on.
TEST_F(Parameters, EnvelopeAndDelayStateFollowTheirParameters) {
    SynthEngine& engine = plugin->instrument().engine();
    PluginRunner runner(*plugin);
    const auto settle = [&] { runner.block(1000); };  // past the next tick start at the host rate
    plugin->setParameter(15, 1.0f);
    plugin->setParameter(14, 0.0f);
    settle();
    EXPECT_EQ(engine.filterEnvelope().attackSteps(), 0);
    EXPECT_EQ(engine.filterEnvelope().decaySteps(), 2993);
    plugin->setParameter(14, 1.0f);
    plugin->setParameter(19, 0.9f);
    plugin->setParameter(61, 0.25f);
    plugin->setParameter(62, 0.75f);
    settle();
    EXPECT_EQ(engine.filterEnvelope().attackSteps(), 2993);
    EXPECT_EQ(engine.procEnvelope().decaySteps(), 419);
    EXPECT_EQ(engine.ampEnvelope().sustainLevel(), 0.25f);
    EXPECT_EQ(engine.ampEnvelope().releaseSteps(), 38);

    const struct {
        int index;
        float value;
        int32_t length;
    } delays[] = {{49, 1.0f, 48000}, {49, 0.0f, 0}, {53, 0.5f, 24000}, {53, 7.0f, 48000}};
    for (const auto& c : delays) {
        plugin->setParameter(c.index, c.value);
        settle();
        EXPECT_EQ(plugin->instrument().renderer().echoLength(c.index == 49 ? 0 : 1), c.length)
            << c.index << " at " << c.value;
    }
}

TEST_F(Parameters, ValuesFromOutsideAreLimitedToTheParameterRange) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const struct {
        float set;
        float stored;
    } cases[] = {{std::numeric_limits<float>::quiet_NaN(), 0.0f},
                 {kInf, 1.0f},
                 {-kInf, 0.0f},
                 {-1.0f, 0.0f},
                 {-0.0f, 0.0f},
                 {2.0f, 1.0f},
                 {1000.0f, 1.0f},
                 {1e30f, 1.0f},
                 {0.25f, 0.25f},
                 {1.0f, 1.0f}};
    for (const auto& c : cases) {
        for (int i = 0; i < kNumParameters; ++i) {
            plugin->setParameter(i, c.set);
            EXPECT_EQ(plugin->getParameter(i), c.stored) << i << " set to " << c.set;
            EXPECT_EQ(plugin->instrument().store().program(0).value(i), c.stored) << i << " set to " << c.set;
            EXPECT_TRUE(std::isfinite(plugin->instrument().store().engineInput(i))) << i << " at " << c.set;
        }
        EXPECT_LE(plugin->instrument().store().engineInput(28), 33.0f);
    }
}

TEST(EnvelopeSteps, LengthsOfTheStageCurve) {
    const struct {
        float value;
        int steps;
    } cases[] = {{0.0f, 0}, {0.4f, 0}, {0.5f, 2}, {0.75f, 38}, {0.8f, 79}, {0.9f, 419}, {0.95f, 1075}, {1.0f, 2993}};
    for (const auto& c : cases) {
        EXPECT_EQ(envelopeSteps(c.value), c.steps) << c.value;
    }
    EXPECT_LE(envelopeSteps(0.62f), 8);
    EXPECT_GT(envelopeSteps(0.64f), 8);
    EXPECT_EQ(envelopeSteps(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST(CurveTable, EntriesAndLookups) {
    EXPECT_EQ(curveTable[0], 0.0f);
    EXPECT_FLOAT_EQ(curveTable[2048], 0.015381f);
    EXPECT_FLOAT_EQ(curveTable[4095], 0.997727f);
    EXPECT_FLOAT_EQ(curveOf(0.5f), 0.015349f);
    EXPECT_FLOAT_EQ(curveOf(1.0f), 0.997727f);
    EXPECT_NEAR(bipolarCurveOf(0.0f), 0.0011365f, 1e-7f);
    EXPECT_NEAR(bipolarCurveOf(1.0f), 0.9988635f, 1e-7f);
    // The index is limited to the table; a non-finite value reads entry 0.
    EXPECT_EQ(curveOf(-3.0f), 0.0f);
    EXPECT_FLOAT_EQ(curveOf(5.0f), 0.997727f);
    EXPECT_EQ(curveOf(std::numeric_limits<float>::quiet_NaN()), 0.0f);
    EXPECT_FLOAT_EQ(curveOf(std::numeric_limits<float>::infinity()), 0.0f);
    EXPECT_NEAR(bipolarCurveOf(std::numeric_limits<float>::quiet_NaN()), 0.0011365f, 1e-7f);
}

}  // namespace
}  // namespace vnx::test
