// The instrument's state as a host keeps it in a session or a preset (effGetChunk/effSetChunk):
// a compact binary form that gives back every value bit for bit.
//
// Layout, version 1; integers are unsigned 32-bit little-endian, values IEEE binary32
// little-endian, names 24 bytes (at most 23 characters, NUL-terminated, zero after the NUL):
//   "Varnoxel"  8 bytes, marks the data as ours
//   version     1
//   kind        1 bank (all programs and the session around them), 2 program (one)
//   programs    256 for a bank, 1 for a program
//   parameters  64
//   bank only:  current program (0..255), random generator state
//   programs    each a name and 64 values in parameter order
//   bank only:  selected evolution slot (0..15, or 0xFFFFFFFF for none), pool count (0..16),
//               16 pool entries (slots; 0 past the count), 16 slots of 64 values
// A bank is 75880 bytes, a program 304.
//
// Since the plug-in itself wrote every chunk, the reader takes nothing else: data of another
// size, another marker, version or count, a value that is not finite or outside 0..1, a name
// without its terminator or with bytes after it is refused whole.
//
// Pure functions over memory (no files, no plug-in); any thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "params/PatchEvolution.h"
#include "params/Program.h"

namespace vnx {

enum class ChunkKind : uint32_t { bank = 1, program = 2 };

struct ChunkProgram {
    std::array<char, kProgramNameSize> name{};  // terminated, zero after the terminator
    ParameterValues values{};
};

// About 76 KiB: make it on the heap.
struct SessionChunk {
    ChunkKind kind = ChunkKind::bank;
    // A program chunk uses programs[0] and nothing else below.
    std::array<ChunkProgram, kNumPrograms> programs{};
    int currentProgram = 0;
    uint32_t randomState = 0;
    EvolutionSnapshot evolution;
};

constexpr size_t kBankChunkSize = 75880;
constexpr size_t kProgramChunkSize = 304;

// Replaces out with the chunk of the given kind (the fields a program chunk lacks are not read).
// Throws std::bad_alloc when out cannot grow.
void writeSessionChunk(const SessionChunk& chunk, std::vector<unsigned char>& out);

// True when data holds a whole, valid chunk, which is then in chunk; on false chunk may be
// partly written and is to be discarded.
bool readSessionChunk(const unsigned char* data, size_t size, SessionChunk& chunk);

}  // namespace vnx
