#include "files/WaveDataFile.h"

#include <cerrno>
#include <cstdio>

#include "platform/InputFile.h"

namespace vnx {

std::vector<int16_t> readWaveDataFile(const std::string& path, FileError& error) {
    constexpr size_t kBytes = static_cast<size_t>(kWaveDataBlocks) * kWaveDataBlockFrames * 2;
    std::vector<int16_t> samples;
    error = {};
    // A little more than the data: a file that is much larger is not this file.
    const InputFile input(path.c_str(), kBytes + 65536);
    if (!input.isOpen()) {
        error = input.error();
        return samples;
    }
    std::vector<unsigned char> bytes(kBytes);
    const size_t got = std::fread(bytes.data(), 1, bytes.size(), input.stream());
    if (std::ferror(input.stream())) {
        error = {FileProblem::readFailed, errno};
    } else if (got < bytes.size()) {
        error = {FileProblem::badContent, 0};  // short: the recordings after it stay silent
    }
    samples.resize(got / 2);
    for (size_t j = 0; j < samples.size(); ++j) {
        samples[j] = static_cast<int16_t>(static_cast<uint16_t>(bytes[2 * j] | (bytes[2 * j + 1] << 8)));
    }
    return samples;
}

}  // namespace vnx
