// The factory bank source reader: what a source means, and every fault it must stop the build
// for, with the line that holds the fault.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "FactoryBankSource.h"
#include "common/ProcFunctions.h"
#include "common/WaveSet.h"
#include "editor/EditorControls.h"

namespace vnx::factorybank {
namespace {

// A base that differs from Init in three values, and one program on top of it.
constexpr const char* kSmallSource =
    "# a comment line\n"
    "[base]\n"
    "  osc1 vol=0.8, filt cutoff=0.7   # trailing comment\n"
    "  flang mix=0\n"
    "\n"
    "[Deep Bass] bass\r\n"
    "  osc1 shape=saw, 46=0.6\n"
    "  osc2 coarse=0.25, volume=0.95\n";

TEST(FactoryBankSource, ProgramsStartFromTheBaseWhichStartsFromInit) {
    const ParseResult result = parseFactoryBank(kSmallSource);
    ASSERT_TRUE(result.ok()) << result.error;
    const ParameterValues init = initProgramValues();

    ParameterValues base = init;
    base[3] = 0.8f;
    base[46] = 0.7f;
    base[22] = 0.0f;
    EXPECT_EQ(result.bank.base, base);

    ASSERT_EQ(result.bank.programs.size(), 1u);
    const DesignedProgram& program = result.bank.programs[0];
    EXPECT_EQ(program.name, "Deep Bass");
    EXPECT_EQ(program.category, Category::bass);
    EXPECT_EQ(program.line, 6);
    ParameterValues expected = base;
    expected[0] = 2.0f / 3.0f;  // saw
    expected[46] = 0.6f;        // by index, over the base's 0.7
    expected[5] = 0.25f;
    expected[63] = 0.95f;
    EXPECT_EQ(program.values, expected);
}

TEST(FactoryBankSource, FreeSlotsAfterTheDesignedProgramsHoldInit) {
    const ParseResult result = parseFactoryBank(kSmallSource);
    ASSERT_TRUE(result.ok()) << result.error;
    const BankSlots slots = bankSlots(result.bank);
    EXPECT_EQ(slots.names[0], "Deep Bass");
    EXPECT_EQ(slots.values[0], result.bank.programs[0].values);
    for (int k : {1, 2, 255}) {
        EXPECT_EQ(slots.names[k], "Init") << k;
        EXPECT_EQ(slots.values[k], initProgramValues()) << k;
    }
}

// A shape word stores what a click on the editor's button for that wave stores, and the engine
// plays (and the selector shows) that wave for it.
TEST(FactoryBankSource, WaveNamesSetWhatTheEditorsWaveButtonsSet) {
    WaveformSwitch buttons(CRect(0, 0, 64, 32), nullptr, 0, nullptr);
    const struct {
        const char* name;
        int frame;  // the button, left to right, and the wave set it stands for
    } cases[] = {{"sine", 0}, {"pulse", 1}, {"saw", 2}, {"square", 3}};
    for (const auto& c : cases) {
        float value = -1.0f;
        ASSERT_TRUE(waveShapeValue(c.name, value)) << c.name;
        EXPECT_EQ(value, buttons.valueOfPosition(c.frame)) << c.name;
        EXPECT_EQ(value, buttons.valueOfPosition(buttons.positionAt(16 * c.frame + 8))) << c.name << ", clicked";
        EXPECT_EQ(waveSetOf(value), c.frame) << c.name;
        buttons.setValue(value);
        EXPECT_EQ(buttons.getFrameIndex(), c.frame) << c.name;
    }
    float value = 0.0f;
    EXPECT_FALSE(waveShapeValue("triangle", value));
}

TEST(FactoryBankSource, EveryProcFunctionNameSelectsThatFunctionInTheEngine) {
    for (int n = 1; n <= kProcFunctions; ++n) {
        const float value = procFunctionValue(n);
        EXPECT_EQ(procFunctionFor(value), n) << procFunctionName(n);
        // Three decimals, so the bank file keeps it exactly.
        EXPECT_EQ(std::round(value * 1000.0f) / 1000.0f, value) << procFunctionName(n);

        const std::string source =
            std::string("[base]\n  flang mix=0\n[P] fx\n  proc function=") + procFunctionName(n) + "\n";
        const ParseResult result = parseFactoryBank(source);
        ASSERT_TRUE(result.ok()) << result.error;
        EXPECT_EQ(result.bank.programs[0].values[param::procFunction], value) << procFunctionName(n);
    }
}

// The source's faults, each with the line the message must name.
TEST(FactoryBankSource, FaultsStopTheReadWithTheirLine) {
    const std::string p = "[base]\n  flang mix=0\n[P] bass\n";  // a valid start; the fault follows on line 4
    const struct {
        std::string source;
        int line;
        const char* message;  // part of the error text
    } cases[] = {
        {p + "  filt cutof=0.5\n", 4, "unknown key \"filt cutof\""},
        {p + "  filt cutoff=1.5\n", 4, "outside 0..1"},
        {p + "  filt cutoff=-0.1\n", 4, "is not a number"},
        {p + "  filt cutoff=0.5e-1\n", 4, "is not a number"},
        {p + "  filt cutoff=\n", 4, "is not a number"},
        {p + "  filt cutoff=saw\n", 4, "is not a number"},
        {p + "  proc function=Vox D\n", 4, "function name"},
        {p + "  64=0.5\n", 4, "outside 0..63"},
        {p + "  not used=0.5\n", 4, "\"not used\""},
        {p + "  25=0.3\n", 4, "parameter 25 does nothing"},
        {p + "  filt cutoff=0.1234\n", 4, "more decimals than the source allows (3)"},
        {p + "  osc1 shape=0.1234567891\n", 4, "more decimals than the source allows (9)"},
        {p + "  osc2 coarse=0.3\n", 4, "steps of 0.125"},
        {p + "  filt cutoff=0.6, 46=0.7\n", 4, "filt cutoff (46) is set twice"},
        {p + "  filt cutoff 0.6\n", 4, "expected key=value"},
        {p + "loose text\n", 4, "expected a \"[name] category\" header"},
        {p + "[P] lead\n", 4, "name \"P\" is already used by the program on line 3"},
        {p + "[Twenty-four characters!!] lead\n", 4, "at most 23 fit"},
        {p + "[Say \"Hi\"] lead\n", 4, "cannot carry"},
        {p + "[ Padded] lead\n", 4, "starts or ends with a blank"},
        {p + "[Init] lead\n", 4, "name of the free slots"},
        {p + "[Q]\n", 4, "has no category"},
        {p + "[Q] drums\n", 4, "unknown category \"drums\""},
        {p + "[Q bass\n", 4, "closing \"]\""},
        {p + "[base]\n", 4, "a second [base] block"},
        {"[base]\n  filt cutoff=0.5\n", 2, "repeats the Init value"},
        {"[base]\n  filt cutoff=0.6\n[P] pad\n  filt cutoff=0.6\n", 4, "repeats the base value"},
        {"[base] pad\n", 1, "[base] takes no category"},
        {"  osc1 vol=0.5\n[base]\n", 1, "settings before the first header"},
        {"[P] bass\n[base]\n", 1, "must come before the first program"},
        {"[P] bass\n", 1, "must come before the first program"},
        {"# nothing\n", 1, "no [base] block"},
        {"[base]\n", 1, "no programs"},
        // The output flanger cannot run with proc function 1; the header line is named.
        {"[base]\n  proc function=PitchMod Hi\n[P] pad\n  flang mix=0.3\n  proc function=Flanging\n", 3,
         "flanger stays off"},
        {"[base]\n[P] pad\n", 2, "flanger stays off"},  // as Init has it
        {p + "  filt cutoff=0.6\n[Q] pad\n  filt cutoff=0.6\n", 5, "\"Q\" is the same sound as \"P\" on line 3"},
    };
    for (const auto& c : cases) {
        const ParseResult result = parseFactoryBank(c.source);
        ASSERT_FALSE(result.ok()) << c.source;
        EXPECT_EQ(result.error.rfind("line " + std::to_string(c.line) + ": ", 0), 0u) << c.source << "\n"
                                                                                      << result.error;
        EXPECT_NE(result.error.find(c.message), std::string::npos) << c.source << "\n" << result.error;
    }
}

TEST(FactoryBankSource, TheBankHoldsAtMost256Programs) {
    std::string source = "[base]\n  flang mix=0\n";
    for (int k = 1; k <= kNumPrograms; ++k) {
        char cutoff[32];
        std::snprintf(cutoff, sizeof cutoff, "  filt cutoff=0.%03d\n", k);  // no two alike
        source += "[Program " + std::to_string(k) + "] pad\n" + cutoff;
    }
    const ParseResult full = parseFactoryBank(source);
    ASSERT_TRUE(full.ok()) << full.error;
    EXPECT_EQ(full.bank.programs.size(), static_cast<size_t>(kNumPrograms));

    const ParseResult over = parseFactoryBank(source + "[One Too Many] pad\n");
    ASSERT_FALSE(over.ok());
    EXPECT_NE(over.error.find("line 515: more than 256 programs"), std::string::npos) << over.error;
}

}  // namespace
}  // namespace vnx::factorybank
