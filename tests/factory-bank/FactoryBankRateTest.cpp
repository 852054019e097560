// Every designed factory program at every host rate: selected on a fresh instance (which loads
// the factory bank from the build's installation folder), played with a held chord and a sweep
// of key-zone notes at 44.1, 48, 88.2, 96 and 192 kHz. One test per program, so a failure names
// the program and ctest can spread the programs over the cores.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "FactoryBankSource.h"
#include "tests/support/EveryRate.h"
#include "tests/support/TempDir.h"

namespace vnx::test {
namespace {

struct Slot {
    int index;  // bank slot, 0-based
    std::string name;
};

void PrintTo(const Slot& slot, std::ostream* out) {
    *out << slot.index + 1 << " \"" << slot.name << "\"";
}

std::vector<Slot> designedSlots() {
    std::ifstream in(std::string(VARNOXEL_SOURCE_DIR) + "/resources/factory-bank/factory-bank.txt", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const factorybank::ParseResult source = factorybank::parseFactoryBank(text.str());
    std::vector<Slot> slots;
    for (size_t k = 0; k < source.bank.programs.size(); ++k) {
        slots.push_back({static_cast<int>(k), source.bank.programs[k].name});
    }
    return slots;
}

// "P007_BrightSawLead": test names take letters, digits and underscores only.
std::string testName(const ::testing::TestParamInfo<Slot>& info) {
    char number[16];
    std::snprintf(number, sizeof number, "P%03d_", info.param.index + 1);
    std::string name = number;
    for (char c : info.param.name) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            name += c;
        }
    }
    return name;
}

class FactoryProgramRates : public ::testing::TestWithParam<Slot> {
protected:
    FactoryProgramRates() : config_("config") {
        config_.setAsConfigHome();
        config_.writeSetting("InstallPath", VARNOXEL_OUT_DIR);  // the wave data and the bank
    }

    TempDir config_;
};

TEST_P(FactoryProgramRates, SoundsTheSameAtEveryRate) {
    const Slot slot = GetParam();
    // About two seconds per rendering (with the fade-in) keep 128 programs at five rates quick.
    const ChordAndSweep timing{0.75f, 0.025f};
    expectTheSameAtEveryRate([&](SynthPlugin& plugin) { plugin.setProgram(slot.index); },
                             "program " + std::to_string(slot.index + 1) + " \"" + slot.name + "\"", timing);
}

INSTANTIATE_TEST_SUITE_P(Factory, FactoryProgramRates, ::testing::ValuesIn(designedSlots()), testName);

// A source that does not parse leaves the list above empty; say so instead of passing quietly.
TEST(FactoryProgramList, IsNotEmpty) {
    EXPECT_FALSE(designedSlots().empty());
}

}  // namespace
}  // namespace vnx::test
