#include <cstdio>
#include <cstring>
#include <string>

#include "WavWriter.h"

namespace vnx::render {

namespace {
constexpr int kChannels = 2;
constexpr int64_t kBytesPerFrame = kChannels * sizeof(float);
constexpr int64_t kMaxDataBytes = 0xFFFFFFFFll - 4096;
// RIFF header, "fmt " chunk of WAVE_FORMAT_IEEE_FLOAT (with cbSize), "fact" chunk, "data" header.
constexpr long kHeaderBytes = 12 + 8 + 18 + 8 + 4 + 8;
constexpr long kFactFramesAt = 12 + 8 + 18 + 8;
constexpr long kDataSizeAt = kHeaderBytes - 4;

std::FILE* stream(void* file) {
    return static_cast<std::FILE*>(file);
}

void put16(unsigned char*& at, unsigned value) {
    *at++ = static_cast<unsigned char>(value);
    *at++ = static_cast<unsigned char>(value >> 8);
}

void put32(unsigned char*& at, uint32_t value) {
    put16(at, value & 0xFFFF);
    put16(at, value >> 16);
}

void putTag(unsigned char*& at, const char* tag) {
    std::memcpy(at, tag, 4);
    at += 4;
}

// The header for `frames` frames; written at the start and again with the final count.
void header(unsigned char (&bytes)[kHeaderBytes], int sampleRate, uint32_t frames) {
    const uint32_t dataBytes = frames * static_cast<uint32_t>(kBytesPerFrame);
    unsigned char* at = bytes;
    putTag(at, "RIFF");
    put32(at, static_cast<uint32_t>(kHeaderBytes - 8) + dataBytes);
    putTag(at, "WAVE");
    putTag(at, "fmt ");
    put32(at, 18);
    put16(at, 3);  // IEEE float
    put16(at, kChannels);
    put32(at, static_cast<uint32_t>(sampleRate));
    put32(at, static_cast<uint32_t>(sampleRate) * static_cast<uint32_t>(kBytesPerFrame));
    put16(at, static_cast<unsigned>(kBytesPerFrame));
    put16(at, 32);
    put16(at, 0);
    putTag(at, "fact");
    put32(at, 4);
    put32(at, frames);
    putTag(at, "data");
    put32(at, dataBytes);
}
}  // namespace

WavWriter::WavWriter(const std::filesystem::path& path, int sampleRate) : path_(path) {
    std::FILE* file = std::fopen(path.string().c_str(), "wb");
    if (file == nullptr)
        throw WavError("cannot write " + path.string() + ": " + std::strerror(errno));
    file_ = file;
    unsigned char bytes[kHeaderBytes];
    header(bytes, sampleRate, 0);
    // The rate is kept in the header's bytes; close() rewrites only the two counts.
    if (std::fwrite(bytes, 1, sizeof bytes, file) != sizeof bytes)
        throw WavError("cannot write " + path.string() + ": " + std::strerror(errno));
}

WavWriter::~WavWriter() {
    if (file_ != nullptr)
        std::fclose(stream(file_));
}

void WavWriter::write(const float* interleaved, int64_t frames) {
    // The file holds little-endian floats, as they are in memory on x86.
    const size_t values = static_cast<size_t>(frames) * kChannels;
    if (std::fwrite(interleaved, sizeof(float), values, stream(file_)) != values)
        throw WavError("cannot write " + path_.string() + ": " + std::strerror(errno));
}

void WavWriter::close() {
    std::FILE* file = stream(file_);
    file_ = nullptr;
    bool ok = std::fflush(file) == 0;
    const long end = std::ftell(file);
    const int64_t frames = end > kHeaderBytes ? (end - kHeaderBytes) / kBytesPerFrame : 0;
    unsigned char bytes[4];
    unsigned char* at = bytes;
    put32(at, static_cast<uint32_t>(kHeaderBytes - 8 + frames * kBytesPerFrame));
    ok = ok && std::fseek(file, 4, SEEK_SET) == 0 && std::fwrite(bytes, 1, 4, file) == 4;
    at = bytes;
    put32(at, static_cast<uint32_t>(frames));
    ok = ok && std::fseek(file, kFactFramesAt, SEEK_SET) == 0 && std::fwrite(bytes, 1, 4, file) == 4;
    at = bytes;
    put32(at, static_cast<uint32_t>(frames * kBytesPerFrame));
    ok = ok && std::fseek(file, kDataSizeAt, SEEK_SET) == 0 && std::fwrite(bytes, 1, 4, file) == 4;
    ok = std::fclose(file) == 0 && ok;
    if (!ok)
        throw WavError("cannot finish " + path_.string());
}

int64_t WavWriter::maxFrames() {
    return kMaxDataBytes / kBytesPerFrame;
}

}  // namespace vnx::render
