// The plug-in fuzzer's input language, shared by the fuzzer (which decodes it) and the seed
// generator (which writes it).
//
// An input is one header byte, then operations until the input ends: an op byte (taken modulo
// kOpCount) and its arguments. A byte read past the end is 0, so every input is a program.
// The header's two low bits choose the installation: 0 and 3 waveform data and factory bank,
// 1 neither, 2 the waveform data alone. Unless bits 2 and 3 are both set, the input plays at the
// rates musicians use: a sample rate outside 22050..192000 Hz is taken as the nearest one of
// them (a rate that is not a number as 44100).
//
// Argument encodings (multi-byte numbers little-endian):
//   value  kind k, then: k < 0x80: u16 v, the value v / 65535 (in range);
//          k < 0xC0: kSpecialValues[k % 16]; else: the float's bits as u32.
//   int    kind k, then: k < 0x80: k; k < 0xC0: ((k & 0x3F) << 8) | next byte (0..16383);
//          k < 0xF0: kSpecialInts[k % 16]; else: i32.
//   rate   kind k, then: k < 0x40: kRates[k % 16]; k < 0xC0: u16 v, 22050 + 169950 · v / 65535;
//          else as a value's special or raw kinds.
//   tempo  kind k, then: k < 0x80: u16 v, 10 + 290 · v / 65535 beats a minute; else as a value.
#pragma once

#include <cfloat>
#include <cstdint>
#include <limits>

namespace vnx::fuzz {

enum class Op : uint8_t {
    setParameter,  // index i8, value
    midi,          // kind byte (0, 1 MIDI; 2 a SysEx-type event; 3 another type, 0 a null entry),
                   // status, data1, data2, deltaFrames int: queued for the next block
    block,         // frames int (above 4096 taken modulo 4097), flags byte (bit 0 the
                   // accumulating process, bit 1 null inputs); the queued events go first
    sampleRate,    // rate
    blockSize,     // int
    mains,         // byte: 0 off, else on
    program,       // int, through effSetProgram
    programName,   // length byte (modulo 65), then the text
    getText,       // which byte (modulo kTextQueryCount), index int
    dispatch,      // opcode byte, index int, value int, opt value, flags byte (bit 0 null ptr)
    loadFile,      // kind byte (bit 0 patch, bits 1-3 FilePath), length u16, then the text
    saveFile,      // kind byte (bit 0 patch, bits 1-3 FilePath; bit 4 load the file back)
    tempo,         // kind byte (0 no time information, bit 1 tempo not valid), tempo
    editorAction,  // which byte (modulo 3: evolve 0.12 / 0.25, apply child, add to pool), slot i8
    chunk,         // kind byte (bit 0 the program chunk, else the bank's; bits 1-2 ChunkEdit), then
                   // the edit's arguments: changed u16 offset + byte (up to 8 of them, count
                   // byte % 9), cut u32 length, raw length u16 + bytes
    count
};
constexpr int kOpCount = static_cast<int>(Op::count);

// The path a file operation is given. Every one stays inside the work folder: the folder of a
// full path becomes the last folder used, where later bare names are saved, so a path leading
// out (a device in /dev, say) would let the fuzzer write files outside its own folders.
enum class FilePath : uint8_t {
    full,           // the full path of a file in the work folder
    bareName,       // its bare name, found in the last folder used
    empty,          // ""
    missingFolder,  // a file in a folder that does not exist
    folder,         // a folder
    fifo,           // a named pipe
    tooLong,        // 1023 characters
    fullAgain,      // as full
};

// What the chunk operation hands to effSetChunk: the plug-in's own chunk as it gave it (which
// must be taken and give back the same chunk), with bytes changed, cut short, or raw input bytes.
// A chunk refused must leave the instrument as it was.
enum class ChunkEdit : uint8_t { roundTrip, changed, cut, raw };

constexpr int kTextQueryCount = 11;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

constexpr float kSpecialValues[16] = {0.0f, 1.0f,  -0.0f,  0.5f, -1.0f, 2.0f,  500.0f,       -500.0f,
                                      1e3f, 1e30f, -1e30f, kNaN, kInf,  -kInf, FLT_TRUE_MIN, FLT_MAX};

constexpr int32_t kSpecialInts[16] = {-1,   -2,   -128, -4096, 255,   256,     512,       1024,
                                      4095, 4096, 4097, 8192,  65536, 1 << 20, INT32_MIN, INT32_MAX};

constexpr uint8_t kOddRatesHeader = 0x0C;
constexpr float kLowestMusicianRate = 22050.0f;
constexpr float kHighestMusicianRate = 192000.0f;

constexpr float kRates[16] = {0.0f,     -1.0f,    -44100.0f, 1.0f,     999.0f,   1000.0f,  8000.0f,   11025.0f,
                              22050.0f, 32000.0f, 44100.0f,  48000.0f, 88200.0f, 96000.0f, 192000.0f, 384000.0f};

// Sizes of the host's text buffers: the published ones, and 10 bytes for parameter texts (the
// longest parameter name has nine characters).
constexpr int kProgramTextSize = 24;
constexpr int kParamTextSize = 10;
constexpr int kEffectNameSize = 32;
constexpr int kVendorTextSize = 64;

}  // namespace vnx::fuzz
