#include "files/SessionChunk.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace vnx {

namespace {

constexpr char kMarker[8] = {'V', 'a', 'r', 'n', 'o', 'x', 'e', 'l'};
constexpr uint32_t kVersion = 1;
constexpr uint32_t kNoSelection = 0xFFFFFFFFu;
constexpr size_t kHeaderSize = sizeof kMarker + 4 * 4;
constexpr size_t kProgramSize = kProgramNameSize + 4 * kNumParameters;
constexpr size_t kEvolutionSize = 4 + 4 + 4 * PatchEvolution::kSlots * (1 + kNumParameters);

static_assert(kProgramChunkSize == kHeaderSize + kProgramSize);
static_assert(kBankChunkSize == kHeaderSize + 8 + kNumPrograms * kProgramSize + kEvolutionSize);

class ChunkWriter {
public:
    explicit ChunkWriter(std::vector<unsigned char>& out) : out_(out) {}

    void bytes(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        out_.insert(out_.end(), p, p + size);
    }
    void u32(uint32_t v) {
        const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                    static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
        bytes(b, 4);
    }
    void value(float v) { u32(std::bit_cast<uint32_t>(v)); }
    void values(const ParameterValues& v) {
        for (float x : v) {
            value(x);
        }
    }
    void program(const ChunkProgram& p) {
        // Only what the name holds, zero after it, whatever the array carried past its end.
        char name[kProgramNameSize] = {};
        std::memcpy(name, p.name.data(), strnlen(p.name.data(), kProgramNameSize - 1));
        bytes(name, sizeof name);
        values(p.values);
    }

private:
    std::vector<unsigned char>& out_;
};

// Reads the fields in order; every check that fails leaves ok() false for good.
class ChunkReader {
public:
    ChunkReader(const unsigned char* data, size_t size) : data_(data), left_(size) {}

    bool ok() const { return ok_; }
    bool atEnd() const { return left_ == 0; }

    bool bytes(void* to, size_t size) {
        if (!ok_ || left_ < size) {
            ok_ = false;
            return false;
        }
        std::memcpy(to, data_, size);
        data_ += size;
        left_ -= size;
        return true;
    }
    uint32_t u32() {
        unsigned char b[4] = {};
        bytes(b, 4);
        return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
               static_cast<uint32_t>(b[3]) << 24;
    }
    // A u32 that must be at most limit.
    uint32_t count(uint32_t limit) {
        const uint32_t v = u32();
        require(v <= limit);
        return v;
    }
    // A parameter value: finite, 0..1, and not -0 (which no program holds).
    float value() {
        const float v = std::bit_cast<float>(u32());
        require(!std::signbit(v) && v <= 1.0f);  // NaN fails the comparison
        return v;
    }
    void values(ParameterValues& v) {
        for (float& x : v) {
            x = value();
        }
    }
    void program(ChunkProgram& p) {
        bytes(p.name.data(), p.name.size());
        const size_t length = strnlen(p.name.data(), p.name.size());
        require(length < p.name.size());
        for (size_t i = length; ok_ && i < p.name.size(); ++i) {
            require(p.name[i] == 0);
        }
        values(p.values);
    }
    void require(bool condition) { ok_ = ok_ && condition; }

private:
    const unsigned char* data_;
    size_t left_;
    bool ok_ = true;
};

}  // namespace

void writeSessionChunk(const SessionChunk& chunk, std::vector<unsigned char>& out) {
    const bool bank = chunk.kind == ChunkKind::bank;
    out.clear();
    out.reserve(bank ? kBankChunkSize : kProgramChunkSize);
    ChunkWriter w(out);
    w.bytes(kMarker, sizeof kMarker);
    w.u32(kVersion);
    w.u32(static_cast<uint32_t>(chunk.kind));
    w.u32(bank ? kNumPrograms : 1);
    w.u32(kNumParameters);
    if (!bank) {
        w.program(chunk.programs[0]);
        return;
    }
    w.u32(static_cast<uint32_t>(chunk.currentProgram));
    w.u32(chunk.randomState);
    for (const ChunkProgram& p : chunk.programs) {
        w.program(p);
    }
    const EvolutionSnapshot& e = chunk.evolution;
    w.u32(e.selected == PatchEvolution::kNoSlot ? kNoSelection : static_cast<uint32_t>(e.selected));
    w.u32(static_cast<uint32_t>(e.poolCount));
    for (int i = 0; i < PatchEvolution::kSlots; ++i) {
        w.u32(i < e.poolCount ? static_cast<uint32_t>(e.pool[static_cast<size_t>(i)]) : 0);
    }
    for (const ParameterValues& slot : e.slots) {
        w.values(slot);
    }
}

bool readSessionChunk(const unsigned char* data, size_t size, SessionChunk& chunk) {
    if (!data || (size != kBankChunkSize && size != kProgramChunkSize)) {
        return false;
    }
    ChunkReader r(data, size);
    char marker[sizeof kMarker];
    r.bytes(marker, sizeof marker);
    r.require(std::memcmp(marker, kMarker, sizeof kMarker) == 0);
    r.require(r.u32() == kVersion);
    const uint32_t kind = r.u32();
    r.require(kind == static_cast<uint32_t>(ChunkKind::bank) || kind == static_cast<uint32_t>(ChunkKind::program));
    const bool bank = kind == static_cast<uint32_t>(ChunkKind::bank);
    r.require(size == (bank ? kBankChunkSize : kProgramChunkSize));
    r.require(r.u32() == (bank ? kNumPrograms : 1u));
    r.require(r.u32() == kNumParameters);
    if (!r.ok()) {
        return false;
    }
    chunk.kind = static_cast<ChunkKind>(kind);
    if (!bank) {
        r.program(chunk.programs[0]);
        return r.ok() && r.atEnd();
    }
    chunk.currentProgram = static_cast<int>(r.count(kNumPrograms - 1));
    chunk.randomState = r.u32();
    for (ChunkProgram& p : chunk.programs) {
        r.program(p);
    }
    EvolutionSnapshot& e = chunk.evolution;
    const uint32_t selected = r.u32();
    r.require(selected == kNoSelection || selected < PatchEvolution::kSlots);
    e.selected = selected == kNoSelection ? PatchEvolution::kNoSlot : static_cast<int>(selected);
    e.poolCount = static_cast<int>(r.count(PatchEvolution::kSlots));
    for (int i = 0; i < PatchEvolution::kSlots; ++i) {
        const uint32_t entry = r.u32();
        r.require(i < e.poolCount ? entry < PatchEvolution::kSlots : entry == 0);
        e.pool[static_cast<size_t>(i)] = static_cast<int>(entry & 0xFu);
    }
    for (ParameterValues& slot : e.slots) {
        r.values(slot);
    }
    return r.ok() && r.atEnd();
}

}  // namespace vnx
