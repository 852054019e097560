// The in-memory form a bank or patch file is read into and written from: 256 rows of 64 values
// in file key order, and 256 names. The file operations build one, let the format code fill or
// read it, and only then touch the programs, so a file that fails half-way changes nothing.
//
// About 80 KiB: make it on the heap, not on a host thread's stack.
#pragma once

#include <array>

#include "params/ParameterTable.h"
#include "params/Program.h"

namespace vnx {

constexpr int kScratchNameSize = 64;  // 63 characters and the terminator

struct ScratchBank {
    // values[row][position]: position is the key position in a file, not the parameter number.
    std::array<std::array<float, kNumParameters>, kNumPrograms> values{};
    // NUL-terminated, always.
    std::array<std::array<char, kScratchNameSize>, kNumPrograms> names{};
};

// Files list the parameters in parameter order except that "amp velo" (37) comes before
// "flang sync" (36). The mapping is its own inverse.
constexpr int parameterAtKeyPosition(int position) {
    return position == 36 ? 37 : position == 37 ? 36 : position;
}

// The i attribute at a key position. "not used" stands at positions 25, 26, 27, 38 and 48.
inline const char* fileKeyAt(int position) {
    return parameterTable[parameterAtKeyPosition(position)].fileKey;
}

// Row from a program: values into file order, the name (at most 23 characters) copied.
void fillRow(ScratchBank& scratch, int row, const Program& program);
void fillScratchBank(ScratchBank& scratch, const ProgramBank& bank);

// Program from a row: all 64 values (each stored atomically) and the name cut to 23 characters.
// Called on the GUI thread; the audio thread may read the values meanwhile.
void storeRow(const ScratchBank& scratch, int row, Program& program);

}  // namespace vnx
