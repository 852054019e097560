#include "files/ScratchBank.h"

#include <cstring>

#include "platform/Paths.h"

namespace vnx {

void fillRow(ScratchBank& scratch, int row, const Program& program) {
    auto& values = scratch.values[row];
    for (int position = 0; position < kNumParameters; ++position) {
        values[position] = program.value(parameterAtKeyPosition(position));
    }
    copyText(scratch.names[row].data(), kScratchNameSize, program.name());
}

void fillScratchBank(ScratchBank& scratch, const ProgramBank& bank) {
    for (int row = 0; row < kNumPrograms; ++row) {
        fillRow(scratch, row, bank[row]);
    }
}

void storeRow(const ScratchBank& scratch, int row, Program& program) {
    ParameterValues values{};
    for (int position = 0; position < kNumParameters; ++position) {
        values[parameterAtKeyPosition(position)] = scratch.values[row][position];
    }
    program.setValues(values);
    // The slot is terminated by every writer; strnlen keeps a stray one from running over.
    const auto& name = scratch.names[row];
    char text[kScratchNameSize];
    const size_t length = strnlen(name.data(), kScratchNameSize - 1);
    std::memcpy(text, name.data(), length);
    text[length] = 0;
    program.setName(text);
}

}  // namespace vnx
