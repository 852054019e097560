// A host session through the binary interface: the bank chunk gives back the whole instrument bit
// for bit, the program chunk one program, and a chunk the plug-in did not write changes nothing.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "files/SessionChunk.h"
#include "tests/files/FileTestSupport.h"
#include "tests/support/BuildInstallation.h"
#include "tests/support/FakeHost.h"
#include "tests/support/PluginRunner.h"
#include "tests/support/TempDir.h"

namespace vnx::test {
namespace {

using Bytes = std::vector<unsigned char>;

// Offsets in a bank chunk (see files/SessionChunk.h).
constexpr size_t kProgramsAt = 32;
constexpr size_t kProgramBytes = 24 + 4 * 64;
constexpr size_t kEvolutionAt = kProgramsAt + 256 * kProgramBytes;
constexpr size_t nameAt(int program) {
    return kProgramsAt + static_cast<size_t>(program) * kProgramBytes;
}
constexpr size_t valueAt(int program, int index) {
    return nameAt(program) + 24 + 4 * static_cast<size_t>(index);
}
constexpr size_t slotValueAt(int slot, int index) {
    return kEvolutionAt + 8 + 4 * 16 + 4 * static_cast<size_t>(slot * 64 + index);
}

VstIntPtr call(SynthPlugin& p, VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr) {
    AEffect* e = p.getAeffect();
    return e->dispatcher(e, opcode, index, value, ptr, 0.0f);
}

void setParameter(SynthPlugin& p, int index, float value) {
    AEffect* e = p.getAeffect();
    e->setParameter(e, index, value);
}

Bytes chunkOf(SynthPlugin& p, bool program) {
    void* data = nullptr;
    const VstIntPtr size = call(p, effGetChunk, program ? 1 : 0, 0, &data);
    if (size <= 0 || !data) {
        return {};
    }
    const auto* bytes = static_cast<const unsigned char*>(data);
    return Bytes(bytes, bytes + size);
}

VstIntPtr setChunk(SynthPlugin& p, Bytes bytes, bool program) {
    return call(p, effSetChunk, program ? 1 : 0, static_cast<VstIntPtr>(bytes.size()), bytes.data());
}

void putU32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        b[at + static_cast<size_t>(i)] = static_cast<unsigned char>(v >> (8 * i));
    }
}

void putFloat(Bytes& b, size_t at, float v) {
    putU32(b, at, std::bit_cast<uint32_t>(v));
}

// Everything a session gives back, compared bit for bit.
struct InstrumentState {
    std::vector<uint32_t> valueBits;  // every program's 64 values, then the current values
    std::vector<std::string> names;
    VstIntPtr program = 0;
    EvolutionSnapshot evolution;
    uint32_t random = 0;
    bool operator==(const InstrumentState& o) const {
        return valueBits == o.valueBits && names == o.names && program == o.program && random == o.random &&
               evolution.slots == o.evolution.slots && evolution.poolCount == o.evolution.poolCount &&
               evolution.pool == o.evolution.pool && evolution.selected == o.evolution.selected;
    }
};

InstrumentState stateOf(SynthPlugin& p) {
    InstrumentState s;
    for (int k = 0; k < kNumPrograms; ++k) {
        for (int i = 0; i < kNumParameters; ++i) {
            s.valueBits.push_back(std::bit_cast<uint32_t>(p.instrument().store().program(k).value(i)));
        }
        char name[64] = {};
        call(p, effGetProgramNameIndexed, k, 0, name);
        s.names.emplace_back(name);
    }
    AEffect* e = p.getAeffect();
    for (int i = 0; i < kNumParameters; ++i) {
        s.valueBits.push_back(std::bit_cast<uint32_t>(e->getParameter(e, i)));
    }
    s.program = call(p, effGetProgram);
    s.evolution = p.instrument().store().evolution().snapshot();
    s.random = p.instrument().store().random().state();
    return s;
}

// Instances made as a host makes them, from an installation with the waveform data and the
// factory bank (linked, so that the last-folder file lands in the test's folder).
class SessionChunks : public ::testing::Test {
protected:
    SessionChunks() { install_.useFrom(config_); }
    std::unique_ptr<SynthPlugin> make() { return std::make_unique<SynthPlugin>(&FakeHost::callback); }

    // A session as a musician leaves it: a bank of four patches loaded from a file, programs
    // renamed and edited at more precision than a file keeps (the unused parameters too),
    // program 7 current with the flanger's random mode, a child taken and pooled.
    void playWith(SynthPlugin& p) {
        std::string bank = kBankStart;
        for (int k = 0; k < 4; ++k) {
            bank += patchText("Loaded " + std::to_string(k), std::to_string(k + 1),
                              {{"volume", "0.6"}, {"filt cutoff", std::to_string(0.2 + 0.1 * k)}});
        }
        writeFile(files_.file("four.vxb"), bank + kBankEnd);
        ASSERT_TRUE(p.instrument().loadBank(files_.file("four.vxb").c_str()));

        call(p, effSetProgram, 0, 200);
        call(p, effSetProgramName, 0, 0, const_cast<char*>("Two hundred"));
        for (int program : {1, 5, 7}) {
            call(p, effSetProgram, 0, program);
            for (int i = 0; i < kNumParameters; ++i) {
                setParameter(p, i, std::fmod(0.1234567f * static_cast<float>(i + program) + 0.0000123f, 1.0f));
            }
        }
        call(p, effSetProgramName, 0, 0, const_cast<char*>("Seven, edited"));
        setParameter(p, param::flangSync, 1.0f);
        setParameter(p, param::flangeMix, 0.9f);
        setParameter(p, param::flangeRate, 0.0731f);
        p.instrument().takeChild(3);
        p.instrument().poolSelectedChild();
        setParameter(p, param::cutoff, 0.4567891f);  // into program 7 and the selected child
    }

    // A phrase on a fresh block clock: two notes, a bend, releases and the tails.
    static Stereo phrase(SynthPlugin& p) {
        PluginRunner run(p);
        run.setRate(48000.0f);
        run.noteOn(60, 100);
        run.noteOn(67, 80, 100);
        Stereo out = run.render(9600, 480);
        run.midi(0xE0, 0x00, 0x50);
        run.noteOff(60, 7);
        Stereo more = run.render(24000, 333);
        run.noteOff(67);
        Stereo tail = run.render(24000, 512);
        for (const Stereo* s : {&more, &tail}) {
            out.left.insert(out.left.end(), s->left.begin(), s->left.end());
            out.right.insert(out.right.end(), s->right.begin(), s->right.end());
        }
        return out;
    }

    TempDir config_{"config"};
    BuildInstallation install_;
    TempDir files_{"files"};
    FakeHost host_;
};

TEST_F(SessionChunks, TheBankChunkGivesBackTheWholeInstrumentAndItsSound) {
    auto saved = make();
    playWith(*saved);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(saved->getAeffect()->flags & effFlagsProgramChunks, effFlagsProgramChunks);
    const Bytes chunk = chunkOf(*saved, false);
    ASSERT_EQ(chunk.size(), kBankChunkSize);

    auto reopened = make();
    ASSERT_EQ(setChunk(*reopened, chunk, false), 1);
    const InstrumentState expected = stateOf(*saved);
    EXPECT_TRUE(stateOf(*reopened) == expected);
    EXPECT_EQ(expected.program, 7);
    EXPECT_EQ(expected.names[7], "Seven, edited");
    EXPECT_EQ(expected.names[3], "Loaded 3");
    EXPECT_NE(expected.names[4], "Loaded 4");  // the factory's, past the loaded file
    EXPECT_EQ(expected.evolution.selected, 3);
    EXPECT_EQ(expected.evolution.poolCount, 1);
    // Bytes the getChunk of the reopened instance gives are those it was given.
    EXPECT_EQ(chunkOf(*reopened, false), chunk);

    const Stereo before = phrase(*saved);
    const Stereo after = phrase(*reopened);
    EXPECT_GT(rms(before.left), 0.01);
    EXPECT_TRUE(before.left == after.left && before.right == after.right);
}

TEST_F(SessionChunks, TheProgramChunkReplacesTheCurrentProgramOnly) {
    auto saved = make();
    playWith(*saved);
    ASSERT_FALSE(HasFatalFailure());
    const Bytes chunk = chunkOf(*saved, true);
    ASSERT_EQ(chunk.size(), kProgramChunkSize);

    auto other = make();
    call(*other, effSetProgram, 0, 4);
    InstrumentState expected = stateOf(*other);
    ASSERT_EQ(setChunk(*other, chunk, true), 1);
    const InstrumentState got = stateOf(*other);
    EXPECT_EQ(got.names[4], "Seven, edited");
    for (int k = 0; k < kNumPrograms; ++k) {
        for (int i = 0; i < kNumParameters; ++i) {
            const size_t at = static_cast<size_t>(k * kNumParameters + i);
            const float want =
                k == 4 ? saved->instrument().store().program(7).value(i) : std::bit_cast<float>(expected.valueBits[at]);
            ASSERT_EQ(std::bit_cast<uint32_t>(other->instrument().store().program(k).value(i)),
                      std::bit_cast<uint32_t>(want))
                << k << ' ' << i;
        }
        if (k != 4) {
            EXPECT_EQ(got.names[static_cast<size_t>(k)], expected.names[static_cast<size_t>(k)]);
        }
    }
    EXPECT_EQ(got.program, 4);
    for (int i = 0; i < kNumParameters; ++i) {
        EXPECT_EQ(other->getParameter(i), saved->instrument().store().program(7).value(i)) << i;
    }
}

TEST_F(SessionChunks, AChunkThePluginDidNotWriteChangesNothing) {
    auto source = make();
    playWith(*source);
    ASSERT_FALSE(HasFatalFailure());
    const Bytes bank = chunkOf(*source, false);
    const Bytes program = chunkOf(*source, true);

    auto target = make();
    call(*target, effSetProgram, 0, 9);
    setParameter(*target, 46, 0.3f);
    const InstrumentState before = stateOf(*target);

    const auto changed = [&](std::function<void(Bytes&)> edit) {
        Bytes b = bank;
        edit(b);
        return b;
    };
    const struct {
        const char* what;
        Bytes bytes;
        bool asProgram;
    } cases[] = {
        {"empty", {}, false},
        {"noise of a bank's size", Bytes(kBankChunkSize, 0x5A), false},
        {"truncated by a byte", Bytes(bank.begin(), bank.end() - 1), false},
        {"truncated to half", Bytes(bank.begin(), bank.begin() + kBankChunkSize / 2), false},
        {"a byte too many", changed([](Bytes& b) { b.push_back(0); }), false},
        {"another marker", changed([](Bytes& b) { b[0] = 'v'; }), false},
        {"a later version", changed([](Bytes& b) { putU32(b, 8, 2); }), false},
        {"an unknown kind", changed([](Bytes& b) { putU32(b, 12, 3); }), false},
        {"255 programs", changed([](Bytes& b) { putU32(b, 16, 255); }), false},
        {"65 parameters", changed([](Bytes& b) { putU32(b, 20, 65); }), false},
        {"current program 256", changed([](Bytes& b) { putU32(b, 24, 256); }), false},
        {"a value of NaN", changed([](Bytes& b) { putFloat(b, valueAt(200, 17), std::nanf("")); }), false},
        {"a value of infinity",
         changed([](Bytes& b) { putFloat(b, valueAt(0, 0), std::numeric_limits<float>::infinity()); }), false},
        {"a value just above 1", changed([](Bytes& b) { putFloat(b, valueAt(255, 63), std::nextafter(1.0f, 2.0f)); }),
         false},
        {"a value of -0", changed([](Bytes& b) { putFloat(b, valueAt(3, 25), -0.0f); }), false},
        {"a tiny negative value", changed([](Bytes& b) { putFloat(b, valueAt(3, 26), -1e-30f); }), false},
        {"an evolution value of 1.5", changed([](Bytes& b) { putFloat(b, slotValueAt(15, 63), 1.5f); }), false},
        {"a name of 24 characters", changed([](Bytes& b) { std::memset(&b[nameAt(10)], 'x', 24); }), false},
        {"a byte after a name's end", changed([](Bytes& b) { b[nameAt(200) + 23] = 'x'; }), false},
        {"selected slot 16", changed([](Bytes& b) { putU32(b, kEvolutionAt, 16); }), false},
        {"a pool of 17", changed([](Bytes& b) { putU32(b, kEvolutionAt + 4, 17); }), false},
        {"a pool entry 16", changed([](Bytes& b) { putU32(b, kEvolutionAt + 8, 16); }), false},
        {"an entry past the pool", changed([](Bytes& b) { putU32(b, kEvolutionAt + 8 + 4 * 15, 2); }), false},
        {"a program chunk as the bank", program, false},
        {"the bank chunk as a program", bank, true},
        {"a program chunk with a value of 2",
         [&] {
             Bytes b = program;
             putFloat(b, 24 + 24, 2.0f);
             return b;
         }(),
         true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(setChunk(*target, c.bytes, c.asProgram), 0) << c.what;
        EXPECT_TRUE(stateOf(*target) == before) << c.what;
    }
    Bytes whole = bank;
    EXPECT_EQ(call(*target, effSetChunk, 0, 0, whole.data()), 0);
    EXPECT_EQ(call(*target, effSetChunk, 0, -1, whole.data()), 0);
    EXPECT_EQ(call(*target, effSetChunk, 0, VstIntPtr{1} << 32 | VstIntPtr{kBankChunkSize}, whole.data()), 0);
    EXPECT_EQ(call(*target, effSetChunk, 0, static_cast<VstIntPtr>(kBankChunkSize), nullptr), 0);
    EXPECT_TRUE(stateOf(*target) == before);
    // The same bytes whole are taken.
    EXPECT_EQ(setChunk(*target, bank, false), 1);
    EXPECT_TRUE(stateOf(*target) == stateOf(*source));
}

// A session saved before the plug-in had chunks holds the 64 current values, which the host
// sets after making the plug-in (and, some hosts, after selecting a program).
TEST_F(SessionChunks, ParametersOnlyRestoreIntoTheCurrentProgram) {
    auto saved = make();
    playWith(*saved);
    ASSERT_FALSE(HasFatalFailure());
    for (bool selectFirst : {false, true}) {
        auto reopened = make();
        const ParameterValues program0 = reopened->instrument().store().program(0).values();
        const ParameterValues program7 = reopened->instrument().store().program(7).values();
        if (selectFirst) {
            call(*reopened, effSetProgram, 0, 7);
        }
        for (int i = 0; i < kNumParameters; ++i) {
            setParameter(*reopened, i, saved->getParameter(i));
        }
        const int current = selectFirst ? 7 : 0;
        EXPECT_EQ(reopened->instrument().store().program(current).values(),
                  saved->instrument().store().program(7).values())
            << selectFirst;
        EXPECT_EQ(reopened->instrument().store().program(7 - current).values(), selectFirst ? program0 : program7)
            << selectFirst;
        for (int i = 0; i < kNumParameters; ++i) {
            EXPECT_EQ(reopened->getParameter(i), saved->getParameter(i)) << i;
        }
    }
}

}  // namespace
}  // namespace vnx::test
