// Every designed factory program at every host rate: selected on a fresh instance (which loads
// the factory bank from the build's installation folder), played with a held chord and a sweep
// of key-zone notes at 44.1, 48, 88.2, 96 and 192 kHz. One test per program, so a failure names
// the program and ctest can spread the programs over the cores.
#include <gtest/gtest.h>

#include <string>

#include "tests/factory-bank/DesignedSlots.h"
#include "tests/support/BuildInstallation.h"
#include "tests/support/EveryRate.h"
#include "tests/support/TempDir.h"

namespace vnx::test {
namespace {

class FactoryProgramRates : public ::testing::TestWithParam<Slot> {
protected:
    FactoryProgramRates() : config_("config") { install_.useFrom(config_); }

    TempDir config_;
    BuildInstallation install_;
};

TEST_P(FactoryProgramRates, SoundsTheSameAtEveryRate) {
    const Slot slot = GetParam();
    // About two seconds per rendering (with the fade-in) keep 128 programs at five rates quick.
    const ChordAndSweep timing{0.75f, 0.025f};
    expectTheSameAtEveryRate([&](SynthPlugin& plugin) { plugin.setProgram(slot.index); },
                             "program " + std::to_string(slot.index + 1) + " \"" + slot.name + "\"", timing);
}

INSTANTIATE_TEST_SUITE_P(Factory, FactoryProgramRates, ::testing::ValuesIn(designedSlots()), slotTestName);

// A source that does not parse leaves the list above empty; say so instead of passing quietly.
TEST(FactoryProgramList, IsNotEmpty) {
    EXPECT_FALSE(designedSlots().empty());
}

}  // namespace
}  // namespace vnx::test
