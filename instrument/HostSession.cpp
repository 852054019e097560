#include "instrument/HostSession.h"

#include <cstring>
#include <new>

namespace vnx {

namespace {

void captureProgram(const Program& program, ChunkProgram& out) {
    out.name.fill(0);
    std::memcpy(out.name.data(), program.name(), strnlen(program.name(), kProgramNameSize - 1));
    out.values = program.values();
}

void storeProgram(const ChunkProgram& in, Program& program) {
    program.setValues(in.values);
    program.setName(in.name.data());
}

}  // namespace

const std::vector<unsigned char>& HostSession::write(bool programChunk, int current) {
    try {
        auto chunk = std::make_unique<SessionChunk>();
        if (programChunk) {
            chunk->kind = ChunkKind::program;
            captureProgram(store_.program(current), chunk->programs[0]);
        } else {
            chunk->kind = ChunkKind::bank;
            for (int k = 0; k < kNumPrograms; ++k) {
                captureProgram(store_.program(k), chunk->programs[static_cast<size_t>(k)]);
            }
            chunk->currentProgram = current;
            chunk->randomState = store_.random().state();
            chunk->evolution = store_.evolution().snapshot();
        }
        writeSessionChunk(*chunk, bytes_);
    } catch (const std::bad_alloc&) {
        bytes_.clear();
    }
    return bytes_;
}

std::unique_ptr<SessionChunk> HostSession::read(const void* data, size_t size, bool programChunk) const {
    std::unique_ptr<SessionChunk> chunk(new (std::nothrow) SessionChunk);
    if (!chunk || !readSessionChunk(static_cast<const unsigned char*>(data), size, *chunk) ||
        chunk->kind != (programChunk ? ChunkKind::program : ChunkKind::bank)) {
        return nullptr;
    }
    return chunk;
}

void HostSession::storePrograms(const SessionChunk& chunk, int current) {
    if (chunk.kind == ChunkKind::program) {
        storeProgram(chunk.programs[0], store_.program(current));
        return;
    }
    for (int k = 0; k < kNumPrograms; ++k) {
        storeProgram(chunk.programs[static_cast<size_t>(k)], store_.program(k));
    }
}

void HostSession::restoreEvolution(const SessionChunk& chunk) {
    store_.evolution().restore(chunk.evolution);
    store_.random().restore(chunk.randomState);
}

}  // namespace vnx
