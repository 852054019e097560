// The texts of the editor's number displays.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

#include "editor/ValueConverters.h"
#include "tests/editor/EditorFixture.h"
#include "tests/support/CommaLocale.h"
#include "tests/support/PluginRunner.h"

namespace vnx::test {
namespace {

using Converter = void (*)(float, char*, void*);

class ValueConverters : public EditorPluginFixture {
protected:
    std::string show(Converter convert, float value) {
        char text[kDisplayTextSize];
        std::memset(text, 0, sizeof text);  // the display clears the buffer before each call
        convert(value, text, static_cast<EditorHost*>(&plugin->instrument()));
        return text;
    }
    void runAt(float rate) {
        PluginRunner runner(*plugin);
        runner.setRate(rate);
        runner.block(0);  // the rate an instance reports is the one its last block ran at
    }
};

TEST_F(ValueConverters, TextsForEachValue) {
    runAt(48000.0f);
    const struct {
        Converter convert;
        float value;
        const char* text;
    } cases[] = {
        {delayTimeStringConvert, 0.0f, ".00"},
        {delayTimeStringConvert, 0.5f, ".54"},  // 24000 samples at 44.1 kHz
        {delayTimeStringConvert, 0.9f, ".98"},
        {delayTimeStringConvert, 0.92f, "1.0"},
        {delayTimeStringConvert, 1.0f, "1.1"},
        {syncDivisionStringConvert, 1.0f, " 1"},
        {syncDivisionStringConvert, 0.875f, " 1"},
        {syncDivisionStringConvert, 0.874f, "/2"},
        {syncDivisionStringConvert, 0.5f, "/8"},
        {syncDivisionStringConvert, 0.125f, "/64"},
        {syncDivisionStringConvert, 0.0f, "/128"},
        {percentStringConvert, 1.0f, "100"},
        {percentStringConvert, 0.5f, "50"},
        {percentStringConvert, 0.29f, "28"},
        {percentRoundStringConvert, 0.29f, "29"},
        {percentRoundStringConvert, 1.0f, "100"},
        {programNumberStringConvert, 0.0f, "1"},
        {programNumberStringConvert, 255.0f / 256.0f, "256"},
        {programNumberStringConvert, 0.3f, ""},
        {procFunctionStringConvert, 0.0f, " 1 Flanging"},
        {procFunctionStringConvert, 0.5f, "17 Chaos (Osc 1)"},
        {procFunctionStringConvert, 9.0f / 33.0f, "10 BP Dist"},
        {procFunctionStringConvert, 1.0f, "34 HP Dist Filter C"},
        {procFunctionStringConvert, 1.2f, ""},
        {procFunctionStringConvert, std::numeric_limits<float>::quiet_NaN(), ""},
        {percentStringConvert, std::numeric_limits<float>::infinity(), "1000000000000000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(show(c.convert, c.value), c.text) << c.value;
    }
    for (int k = 0; k <= 33; ++k) {
        EXPECT_EQ(show(procFunctionStringConvert, static_cast<float>(k) / 33.0f).substr(0, 2),
                  (k < 9 ? " " : "") + std::to_string(k + 1));
    }
}

TEST_F(ValueConverters, DelayTimeIsTheSameAtEveryHostRate) {
    for (float rate : {44100.0f, 96000.0f}) {
        runAt(rate);
        EXPECT_EQ(show(delayTimeStringConvert, 1.0f), "1.1") << rate;
    }
    CommaLocale comma;
    ASSERT_TRUE(comma.active());
    EXPECT_EQ(show(delayTimeStringConvert, 0.5f), ".54");
}

TEST_F(ValueConverters, OscillatorCountCountsTheOscillatorsThatSound) {
    const struct {
        float levels[3];
        float value;
        const char* text;
    } cases[] = {
        {{0.5f, 0.5f, 0.5f}, 1.0f, "33"}, {{0.5f, 0.5f, 0.5f}, 0.5f, "18"}, {{0.5f, 0.0f, 0.5f}, 0.5f, "12"},
        {{0.0f, 0.0f, 0.0f}, 0.5f, "0"},  {{0.1f, 0.0f, 0.0f}, 0.0f, "1"},
    };
    for (const auto& c : cases) {
        plugin->setParameter(3, c.levels[0]);
        plugin->setParameter(7, c.levels[1]);
        plugin->setParameter(11, c.levels[2]);
        EXPECT_EQ(show(oscCountStringConvert, c.value), c.text);
    }
    // Each display reads the instance that owns it.
    FakeHost otherHost;
    SynthPluginEdit other(&FakeHost::callback);
    char text[kDisplayTextSize] = {};
    oscCountStringConvert(1.0f, text, static_cast<EditorHost*>(&other.instrument()));
    EXPECT_STREQ(text, "0");  // the other instance's Init levels are 0
}

}  // namespace
}  // namespace vnx::test
