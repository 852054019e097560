// Notes held for a minute stay at a plausible level: every proc function with the filter
// bypassed, low-pass and high-pass, and every designed factory program, each with a key-zone
// note on C1 (key 24, zone value 0, where most functions reach their extremes) under high held
// notes, at 44.1 and 48 kHz. An oscillator or a state that grows a little every frame passes a
// short render and runs away in a long one: the level must stay under a bound derived from the
// gains, and the loudness of the last ten seconds must be what it was ten seconds before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "common/ProcFunctions.h"
#include "tests/factory-bank/DesignedSlots.h"
#include "tests/support/BuildInstallation.h"
#include "tests/support/PluginRunner.h"
#include "tests/support/TempDir.h"

namespace vnx::test {
namespace {

#ifdef __SANITIZE_ADDRESS__
// Six times slower under AddressSanitizer: the processing rate alone. Another host rate adds the
// rate converter at the end, which the plain build's run covers.
constexpr float kRates[] = {44100.0f};
#else
constexpr float kRates[] = {44100.0f, 48000.0f};
#endif
constexpr double kSeconds = 60.0;
constexpr int kBlock = 512;
constexpr int kZoneKey = 24;  // C1

// What one long rendering gives: the peak, and the RMS of every second.
struct LongLevel {
    double peak = 0.0;
    std::vector<double> secondRms;
    bool finite = true;

    // RMS over seconds [from, to).
    double rmsOver(size_t from, size_t to) const {
        double sum = 0.0;
        for (size_t s = from; s < to; ++s) {
            sum += secondRms[s] * secondRms[s];
        }
        return std::sqrt(sum / static_cast<double>(to - from));
    }
};

// Plays the held keys (after a key-zone note where asked) from the start, for kSeconds, without
// keeping the audio: a second at a time is measured and dropped.
LongLevel playHeld(SynthPlugin& plugin, float rate, bool zoneNote, const std::vector<int>& keys) {
    PluginRunner run(plugin);
    if (zoneNote) {
        run.noteOn(kZoneKey, 100);
    }
    for (int key : keys) {
        run.noteOn(key, 100);
    }
    LongLevel level;
    const int second = static_cast<int>(rate);
    for (int s = 0; s < static_cast<int>(kSeconds); ++s) {
        const Stereo part = run.render(second, kBlock);
        double sum = 0.0;
        for (size_t i = 0; i < part.left.size(); ++i) {
            for (const float x : {part.left[i], part.right[i]}) {
                level.finite = level.finite && std::isfinite(x);
                level.peak = std::max(level.peak, static_cast<double>(std::fabs(x)));
                sum += static_cast<double>(x) * x;
            }
        }
        level.secondRms.push_back(std::sqrt(sum / (2.0 * part.left.size())));
    }
    return level;
}

// The most a held chord of `voices` sounding notes can give: three oscillators of at most 0.75
// each per voice, times the master gain. The proc stage passes a quarter to an eighth of its
// oscillators, which leaves 12 to 18 dB for the resonances of the proc function, the filter
// and the output chain.
double peakBoundFor(const SynthPlugin& plugin, int voices) {
    return voices * 3 * 0.75 * plugin.instrument().store().engineInput(param::volume);
}

// Bounded, and as loud in the last ten seconds as in the ten before (within 3 dB either way,
// or both below -100 dBFS).
void expectBounded(const LongLevel& level, double peakBound, const std::string& what) {
    ASSERT_TRUE(level.finite) << what;
    EXPECT_LT(level.peak, peakBound) << what;
    const double before = level.rmsOver(40, 50);
    const double last = level.rmsOver(50, 60);
    if (std::max(before, last) > 1e-5) {
        EXPECT_LT(last, before * std::sqrt(2.0)) << what << ": the level rose from " << before << " to " << last;
        EXPECT_GT(last, before / std::sqrt(2.0)) << what << ": the level fell from " << before << " to " << last;
    }
}

// ---- every proc function in every filter mode ------------------------------------------------

enum class Filter { bypassed, lowPass, highPass };
constexpr const char* kFilterNames[] = {"bypassed", "low-pass", "high-pass"};

// Where the proc modulation m and the zone value z put a function: a key-zone note on C1 takes
// z to 0 (a function of m · z at its one end), held notes alone with a small proc amount leave
// m · z small but not 0 (where the chaos oscillator is heard at its fastest).
enum class Corner { zoneNote, smallAmount };

struct FunctionCase {
    int function;  // 1..34
    Filter filter;
    Corner corner;
};

std::vector<FunctionCase> functionCases() {
    std::vector<FunctionCase> cases;
    for (int f = 1; f <= kProcFunctions; ++f) {
        for (Filter filter : {Filter::bypassed, Filter::lowPass, Filter::highPass}) {
            for (Corner corner : {Corner::zoneNote, Corner::smallAmount}) {
                cases.push_back({f, filter, corner});
            }
        }
    }
    return cases;
}

std::string functionCaseName(const ::testing::TestParamInfo<FunctionCase>& info) {
    const char* filters[] = {"Bypassed", "LowPass", "HighPass"};
    return "F" + std::to_string(info.param.function) + "_" + filters[static_cast<int>(info.param.filter)] +
           (info.param.corner == Corner::zoneNote ? "_ZoneNote" : "_SmallAmount");
}

// An instance with the waveforms alone: its programs are Init programs.
class LongNotes : public ::testing::Test {
protected:
    LongNotes() : config_("config"), install_(BuildInstallation::wavesOnly) { install_.useFrom(config_); }
    TempDir config_;
    BuildInstallation install_;
    FakeHost host_;
};

class ProcFunctionHeld : public LongNotes, public ::testing::WithParamInterface<FunctionCase> {};

TEST_P(ProcFunctionHeld, StaysBoundedOverAMinute) {
    const FunctionCase c = GetParam();
    const bool zoneNote = c.corner == Corner::zoneNote;
    for (float rate : kRates) {
        SynthPlugin plugin(&FakeHost::callback);
        PluginRunner run(plugin);
        run.setRate(rate);
        // Three oscillators at full volume over the function, the amplitude envelope held at
        // full level, the output effects off and a master gain of 1 (16 · curve(0.667)).
        run.set({{0, 0.3f},
                 {3, 1.0f},
                 {4, 0.6f},
                 {7, 1.0f},
                 {8, 1.0f},
                 {11, 1.0f},
                 {57, procFunctionSelector(c.function)},
                 {58, zoneNote ? 0.5f : 0.005f},
                 {59, 0.0f},
                 {60, 0.0f},
                 {61, 1.0f},
                 {28, 0.0f},
                 {22, 0.0f},
                 {31, 0.0f},
                 {50, 0.0f},
                 {54, 0.0f},
                 {63, 0.667f},
                 {39, c.filter == Filter::bypassed ? 1.0f : 0.0f},
                 {44, c.filter == Filter::highPass ? 1.0f : 0.0f}});
        const std::vector<int> keys = {72, 100, 127};
        const LongLevel level = playHeld(plugin, rate, zoneNote, keys);
        char what[128];
        std::snprintf(what, sizeof what, "function %d \"%s\", filter %s, %s, %g Hz", c.function,
                      kProcFunctionNames[static_cast<size_t>(c.function - 1)], kFilterNames[static_cast<int>(c.filter)],
                      zoneNote ? "under a key-zone note" : "small amount", static_cast<double>(rate));
        expectBounded(level, peakBoundFor(plugin, static_cast<int>(keys.size())), what);
    }
}

INSTANTIATE_TEST_SUITE_P(Every, ProcFunctionHeld, ::testing::ValuesIn(functionCases()), functionCaseName);

// ---- every designed factory program ----------------------------------------------------------

class FactoryProgramHeld : public ::testing::TestWithParam<Slot> {
protected:
    FactoryProgramHeld() : config_("config") { install_.useFrom(config_); }
    TempDir config_;
    BuildInstallation install_;
    FakeHost host_;
};

TEST_P(FactoryProgramHeld, StaysBoundedOverAMinute) {
    const Slot slot = GetParam();
    for (float rate : kRates) {
        SynthPlugin plugin(&FakeHost::callback);
        PluginRunner run(plugin);
        run.setRate(rate);
        plugin.setProgram(slot.index);
        const std::vector<int> keys = {48, 64, 79, 100};
        const LongLevel level = playHeld(plugin, rate, true, keys);
        char what[96];
        std::snprintf(what, sizeof what, "program %d \"%s\", %g Hz", slot.index + 1, slot.name.c_str(),
                      static_cast<double>(rate));
        expectBounded(level, peakBoundFor(plugin, static_cast<int>(keys.size())), what);
    }
}

INSTANTIATE_TEST_SUITE_P(Factory, FactoryProgramHeld, ::testing::ValuesIn(designedSlots()), slotTestName);

// The cases as they were reported, each once past 100 within a minute: played as the host
// played them, at 48 kHz in blocks of 512 on an instance with the factory bank.
TEST(ReportedRunaways, StayBounded) {
    TempDir config("config");
    const BuildInstallation install;
    install.useFrom(config);
    const float ringMod = procFunctionSelector(kRingMod);
    const struct {
        const char* what;
        int program;  // -1: the values below on the first program
        std::vector<std::pair<int, float>> values;
        std::vector<int> keys;
    } cases[] = {
        {"ring modulation, filter bypassed, C1 and G9", -1, {{57, ringMod}, {39, 1.0f}}, {24, 127}},
        {"ring modulation inverted, high-pass, D#5", -1, {{30, 1.0f}, {44, 1.0f}, {57, ringMod}}, {75}},
        {"chaos oscillator, amount 0.002, G9",
         -1,
         {{57, procFunctionSelector(kChaosOsc)}, {39, 1.0f}, {58, 0.002f}},
         {127}},
        {"program 108 \"Singing Bowls\", C1 and E7", 107, {}, {24, 100}},
    };
    for (const auto& c : cases) {
        FakeHost host;
        SynthPlugin plugin(&FakeHost::callback);
        PluginRunner run(plugin);
        run.setRate(48000.0f);
        if (c.program >= 0) {
            plugin.setProgram(c.program);
        }
        for (const auto& [index, value] : c.values) {
            plugin.setParameter(index, value);
        }
        const bool zoneNote = c.keys.front() == kZoneKey;
        const std::vector<int> held(c.keys.begin() + (zoneNote ? 1 : 0), c.keys.end());
        const LongLevel level = playHeld(plugin, 48000.0f, zoneNote, held);
        expectBounded(level, peakBoundFor(plugin, static_cast<int>(held.size())), c.what);
    }
}

}  // namespace
}  // namespace vnx::test
