// Writes the plug-in fuzzer's seed inputs into a folder: the host sequences that once broke the
// plug-in (values far out of range, values from files that overflow, fast changes of the proc
// function, sample-rate changes while notes sound), and a sequence for each kind of operation.
// Usage: make_plugin_seeds FOLDER
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <utility>

#include "files/BankFormat.h"
#include "files/ScratchBank.h"
#include "fuzz/OpWriter.h"
#include "params/Program.h"

namespace {

using vnx::fuzz::ChunkEdit;
using vnx::fuzz::FilePath;
using vnx::fuzz::kInf;
using vnx::fuzz::kNaN;
using vnx::fuzz::OpWriter;

constexpr float kUnityVolume = 0.667f;  // a master gain of about 1

std::string folder;

void writeSeed(const std::string& name, const OpWriter& writer) {
    std::ofstream(folder + "/" + name, std::ios::binary) << writer.bytes();
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Eight notes over three octaves and a key-zone note.
OpWriter& chord(OpWriter& w) {
    for (int n = 0; n < 8; ++n) {
        w.noteOn(40 + 5 * n, 100);
    }
    return w.noteOn(30, 90);
}

OpWriter& set(OpWriter& w, std::initializer_list<std::pair<int, float>> values) {
    for (const auto& [index, value] : values) {
        w.setParameter(index, value);
    }
    return w;
}

// A patch file naming two values as the text gives them.
std::string hostilePatch(const std::string& value) {
    return "<bank product=\"Varnoxel\" version=\"1.0\"><patch name=\"Hostile\" number=\"0\"><p i=\"osc1 fine\">" +
           value + "</p><p i=\"amp sustain\">" + value + "</p></patch></bank>";
}

void valuesFromTheHost() {
    const struct {
        const char* name;
        std::initializer_list<std::pair<int, float>> values;
    } cases[] = {
        {"host-osc1-fine-1000", {{2, 1000.0f}}},
        {"host-osc2-fine-1000", {{6, 1000.0f}}},
        {"host-osc3-fine-1000", {{10, 1000.0f}}},
        {"host-osc-volumes-500", {{3, 500.0f}, {7, 500.0f}, {11, 500.0f}}},
        {"host-amp-sustain-500", {{61, 500.0f}}},
        {"host-amp-sustain-minus-500", {{61, -500.0f}}},
        {"host-mix-of-minus-1-and-2",
         {{6, 0.635f}, {7, 2.0f}, {20, -1.0f}, {24, 0.452f}, {30, 0.364f}, {57, 0.374f}, {58, 0.307f}, {61, 2.0f}}},
        {"host-fine-not-finite", {{2, kInf}, {6, -kInf}, {10, kNaN}}},
    };
    for (const auto& c : cases) {
        OpWriter w;
        w.start().setParameter(63, kUnityVolume);
        set(w, c.values);
        chord(w).blocks(20, 512);
        writeSeed(c.name, w);
    }
}

void valuesFromFiles() {
    const std::pair<const char*, std::string> cases[] = {
        {"file-1e999", "1e999"}, {"file-minus-1e999", "-1e999"}, {"file-5000-digits", std::string(5000, '9')}};
    for (const auto& [name, value] : cases) {
        OpWriter w;
        w.start().loadFile(true, FilePath::full, hostilePatch(value));
        chord(w).blocks(12, 512);
        writeSeed(name, w);
    }
}

// Eight held notes while the proc function alternates every 512-frame block between
// functions 10 and 13 (selector (f - 0.5) / 33.1).
void alternatingFunctions() {
    OpWriter w;
    w.start();
    set(w, {{3, 0.8f}, {7, 0.8f}, {57, 0.287f}, {58, 0.5f}, {63, kUnityVolume}, {28, 0.0f}});
    for (int n = 0; n < 8; ++n) {
        w.noteOn(48 + 3 * n, 100);
    }
    for (int block = 0; block < 24; ++block) {
        w.setParameter(57, block % 2 ? 0.378f : 0.287f).block(512);
    }
    writeSeed("alternating-functions-10-13", w);
}

// Every function in turn over 0.2 s while a chord sounds.
void functionSweep() {
    OpWriter w;
    w.start().setParameter(63, kUnityVolume);
    chord(w);
    for (int block = 0; block <= 34; ++block) {
        w.setParameter(57, static_cast<float>(block) / 34.0f).block(256);
    }
    writeSeed("function-sweep", w);
}

void randomAutomation() {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int seed = 0; seed < 3; ++seed) {
        OpWriter w;
        w.start(seed == 1 ? 22050.0f : 48000.0f, 256).program(9 * seed);
        chord(w);
        for (int block = 0; block < 40; ++block) {
            for (int k = 0; k < 8; ++k) {
                const int index = static_cast<int>(random() % 63);
                w.setParameter(index, random() % 4 == 0 ? static_cast<float>(random() % 2) : unit(random));
            }
            w.setParameter(63, kUnityVolume);
            if (block % 10 == 5) {
                w.noteOn(static_cast<int>(random() % 128), 1 + static_cast<int>(random() % 127));
            }
            w.block(256);
        }
        writeSeed("random-automation-" + std::to_string(seed), w);
    }
}

// Every parameter at a non-finite or far value while notes sound, then program changes.
void burstThenProgramChange() {
    OpWriter w;
    w.start().program(5);
    chord(w);
    const float burst[] = {kNaN, kInf, -kInf, 1e30f, -1e30f, 2.0f};
    for (int block = 0; block < 8; ++block) {
        for (int i = 0; i < 64; ++i) {
            w.setParameter(i, burst[(i + block) % 6]);
        }
        w.block(512);
    }
    w.program(0).blocks(4, 512).midi(0xC0, 3, 0).midi(0xB0, 123, 0).blocks(10, 512);
    chord(w).blocks(10, 512);
    writeSeed("burst-then-program-change", w);
}

void rateChangesWhileNotesSound() {
    OpWriter w;
    w.start().setParameter(63, kUnityVolume);
    chord(w).blocks(4, 512);
    for (float rate : {48000.0f, 22050.0f, 96000.0f, 192000.0f, 0.0f, kNaN, -1.0f, 1e30f, 11025.0f, 44100.0f}) {
        w.sampleRate(rate).blocks(3, 512);
    }
    writeSeed("rate-changes-while-notes-sound", w);
}

void hostQueries() {
    OpWriter w;
    for (int i = -1; i <= 64; ++i) {
        w.getText(1, i).getText(2, i).getText(3, i);
    }
    for (int which : {0, 5, 6, 7}) {
        w.getText(which, 0);
    }
    for (int index : {-1, 0, 255, 256}) {
        w.getText(4, index).getText(8, index).getText(9, index);
    }
    for (int opcode = 0; opcode < 90; ++opcode) {
        w.dispatch(static_cast<uint8_t>(opcode), 0, 0, 0.0f);
    }
    w.programName("A name longer than the twenty-three characters of a program");
    w.program(-1).program(256).program(255).getText(0, 0);
    writeSeed("host-queries", w);
}

void midiOfEveryKind() {
    OpWriter w;
    w.start().setParameter(63, kUnityVolume);
    w.noteOn(60).noteOn(64, 127, 100).midi(0x90, 67, 0, 200).midi(0x80, 60, 64, 300);
    w.midi(0xB0, 64, 127).midi(0x81, 64, 0).midi(0x9F, 72, 1, -1).block(512);
    w.midi(0xB0, 64, 0).midi(0xE0, 0, 0).midi(0xE0, 127, 127, 511).block(512);
    w.midi(0xA0, 60, 100).midi(0xD0, 90, 0).midi(0xB0, 1, 127).midi(0xB0, 7, 0).block(512);
    w.midi(0xB0, 120, 0).midi(0xB0, 121, 0).midi(0xB0, 123, 0, 512).block(512);
    w.midi(0xC0, 0, 0).midi(0xC0, 63, 0).midi(0xC0, 64, 0).midi(0xC0, 127, 0).block(512);
    w.midi(0xF0, 0x7E, 0xF7).midi(0xF7, 0xFF, 0xFF).midi(0xFF, 0, 0).midi(0x00, 0x90, 0x90).block(512);
    w.midi(0xF0, 1, 2, 0, 2).midi(0x00, 0, 0, 0, 3).midi(0x05, 60, 100, 0, 3).block(512);
    w.noteOn(48, 100, 100000).noteOn(50, 100, INT32_MIN).noteOn(52, 100, INT32_MAX).noteOn(53, 255, 513).block(512);
    w.sampleRate(96000.0f).noteOn(55, 100, 511).noteOn(57, 100, -4096).blocks(4, 512);
    writeSeed("midi-every-kind", w);
}

// The Init program as a patch file.
std::string initPatchText() {
    auto scratch = std::make_unique<vnx::ScratchBank>();
    const vnx::ParameterValues init = vnx::initProgramValues();
    for (int position = 0; position < vnx::kNumParameters; ++position) {
        scratch->values[0][position] = init[vnx::parameterAtKeyPosition(position)];
    }
    std::snprintf(scratch->names[0].data(), vnx::kScratchNameSize, "Seed");
    const std::string path = folder + "/patch.tmp";
    vnx::writePatchFile(path.c_str(), *scratch, 0);
    std::string text = readFile(path);
    std::remove(path.c_str());
    return text;
}

void files() {
    const std::string patch = initPatchText();
    OpWriter w;
    w.start().loadFile(true, FilePath::full, patch).loadFile(false, FilePath::full, patch);
    chord(w).blocks(4, 512);
    w.saveFile(true, FilePath::full, true).saveFile(false, FilePath::bareName, true).blocks(2, 512);
    w.loadFile(false, FilePath::bareName, patch).saveFile(true, FilePath::missingFolder, false);
    writeSeed("files", w);

    OpWriter bad;
    bad.start();
    chord(bad);
    bad.loadFile(false, FilePath::empty, "").loadFile(true, FilePath::folder, "").loadFile(false, FilePath::fifo, "");
    bad.loadFile(true, FilePath::tooLong, patch).saveFile(false, FilePath::folder, false);
    bad.saveFile(true, FilePath::tooLong, false).saveFile(false, FilePath::empty, false).blocks(4, 512);
    writeSeed("files-refused", bad);
}

void temposForTheEchoes() {
    OpWriter w;
    w.start().setParameter(63, kUnityVolume);
    set(w, {{52, 1.0f}, {56, 1.0f}, {49, 0.3f}, {53, 0.9f}, {50, 0.8f}, {54, 0.8f}, {51, 0.9f}, {55, 0.9f}});
    chord(w).blocks(3, 512);
    for (float bpm : {120.0f, 0.0f, kNaN, 1e-30f, 1e9f, -120.0f, 20.0f}) {
        w.tempo(bpm).blocks(2, 512);
    }
    w.tempo(300.0f, false).blocks(2, 512).noTimeInfo().blocks(2, 512);
    writeSeed("tempo-synced-echoes", w);
}

void editorActions() {
    OpWriter w;
    w.start();
    chord(w).block(512);
    for (int slot : {0, 5, 15, -1, 16}) {
        w.editorAction(0, slot).editorAction(1, slot).editorAction(2).block(512);
    }
    writeSeed("editor-actions", w);
}

// Session chunks: each kind handed back whole, with a value and a name byte changed, cut short,
// and as a few raw bytes, between notes and edits.
void chunks() {
    OpWriter w;
    w.start();
    chord(w).block(512);
    for (const bool program : {false, true}) {
        w.setParameter(5, 0.25f).programName("Session").program(7);
        w.chunk(program, ChunkEdit::roundTrip).block(512);
        w.chunk(program, ChunkEdit::changed).bytes({2, 0x40, 0x00, 0xFF, 0x1C, 0x00, 0x7F});
        w.chunk(program, ChunkEdit::cut).bytes({0x30, 0x01, 0x00, 0x00});
        w.chunk(program, ChunkEdit::raw).bytes({8, 0, 'V', 'a', 'r', 'n', 'o', 'x', 'e', 'l'}).block(512);
    }
    writeSeed("chunks", w);
}

void blocksOfEverySize() {
    OpWriter w;
    w.start();
    chord(w);
    w.block(0).block(1).block(4096).block(-1).block(4096, true).block(3, true).blockSize(0).block(441);
    w.blockSize(-1).blockSize(INT32_MAX).block(442).mains(false).block(512).mains(true).block(512);
    writeSeed("blocks-of-every-size", w);

    for (const uint8_t installation : {1, 2}) {
        OpWriter bare(installation);
        bare.start();
        chord(bare).blocks(8, 512).program(3).blocks(2, 512);
        writeSeed(installation == 1 ? "without-data" : "without-factory-bank", bare);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    folder = argv[1];
    ::mkdir(folder.c_str(), 0755);
    valuesFromTheHost();
    valuesFromFiles();
    alternatingFunctions();
    functionSweep();
    randomAutomation();
    burstThenProgramChange();
    rateChangesWhileNotesSound();
    hostQueries();
    midiOfEveryKind();
    files();
    temposForTheEchoes();
    editorActions();
    blocksOfEverySize();
    chunks();
    return 0;
}
