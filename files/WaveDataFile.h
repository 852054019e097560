// Reading the waveform data file: 15 raw blocks of 99225 little-endian signed 16-bit samples.
// GUI thread (file I/O).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/FileError.h"

namespace vnx {

constexpr int kWaveDataBlocks = 15;
constexpr int32_t kWaveDataBlockFrames = 99225;

// The samples of the file, block after block. Only a regular file is read, and at most the
// blocks' size: a FIFO or device in its place does not block, a huge file is not read to its
// end. Returns what was read; error says what was wrong when that is less than the whole data.
std::vector<int16_t> readWaveDataFile(const std::string& path, FileError& error);
// The same into samples[0..count): returns how many were read. (count is normally all of them;
// with fewer the read stops there, and only a file shorter than that counts as bad.)
size_t readWaveDataFile(const std::string& path, int16_t* samples, size_t count, FileError& error);

}  // namespace vnx
