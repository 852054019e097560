// The designed programs of the factory bank as test parameters, read from its source: one test
// per program, so that a failure names the program and ctest can spread them over the cores.
#pragma once

#include <cctype>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FactoryBankSource.h"

namespace vnx::test {

struct Slot {
    int index;  // bank slot, 0-based
    std::string name;
};

inline void PrintTo(const Slot& slot, std::ostream* out) {
    *out << slot.index + 1 << " \"" << slot.name << "\"";
}

inline std::vector<Slot> designedSlots() {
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
inline std::string slotTestName(const ::testing::TestParamInfo<Slot>& info) {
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

}  // namespace vnx::test
