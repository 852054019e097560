// What a host keeps of the instrument in its session and presets (the VST 2 chunk, the LV2 state):
// the bank chunk holds all 256 programs with their names, the current program number, the
// evolution slots, pool and selection and the random generator's state; the program chunk holds
// one program. files/SessionChunk.h gives the bytes.
//
// The host's thread (its GUI thread); never the audio thread.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "files/SessionChunk.h"
#include "params/ParameterStore.h"

namespace vnx {

class HostSession {
public:
    explicit HostSession(ParameterStore& store) : store_(store) {}

    // The bank chunk, or the program chunk of program `current`. The bytes belong to this
    // object and stay valid until the next call or its destruction; empty when there is no
    // memory for them.
    const std::vector<unsigned char>& write(bool programChunk, int current);

    // The chunk the bytes hold, or null when they are not one of this kind (or no memory).
    // Changes nothing.
    std::unique_ptr<SessionChunk> read(const void* data, size_t size, bool programChunk) const;

    // Programs from a chunk read above: all of a bank chunk, or a program chunk's one into
    // program `current`. Values are stored one atomic float at a time.
    void storePrograms(const SessionChunk& chunk, int current);
    // The evolution state and random generator of a bank chunk.
    void restoreEvolution(const SessionChunk& chunk);

private:
    ParameterStore& store_;
    std::vector<unsigned char> bytes_;
};

}  // namespace vnx
