#include "files/WaveDataFile.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>

#include "platform/InputFile.h"

namespace vnx {

size_t readWaveDataFile(const std::string& path, int16_t* samples, size_t count, FileError& error) {
    constexpr size_t kBytes = static_cast<size_t>(kWaveDataBlocks) * kWaveDataBlockFrames * 2;
    const size_t bytes = std::min(count * 2, kBytes);
    error = {};
    // A little more than the data: a file that is much larger is not this file.
    const InputFile input(path.c_str(), kBytes + 65536);
    if (!input.isOpen()) {
        error = input.error();
        return 0;
    }
    // Straight into the samples: the file's byte order is the processor's (x86-64, ARM64).
    static_assert(std::endian::native == std::endian::little);
    const size_t got = std::fread(samples, 1, bytes, input.stream());
    if (std::ferror(input.stream())) {
        error = {FileProblem::readFailed, errno};
    } else if (got < bytes) {
        error = {FileProblem::badContent, 0};  // short: the recordings after it stay silent
    }
    return got / 2;
}

std::vector<int16_t> readWaveDataFile(const std::string& path, FileError& error) {
    std::vector<int16_t> samples(static_cast<size_t>(kWaveDataBlocks) * kWaveDataBlockFrames);
    samples.resize(readWaveDataFile(path, samples.data(), samples.size(), error));
    return samples;
}

}  // namespace vnx
