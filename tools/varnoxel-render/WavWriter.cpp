#include "WavWriter.h"

#include <sndfile.h>

#include <string>

namespace vnx::render {

namespace {
SNDFILE* handle(void* file) {
    return static_cast<SNDFILE*>(file);
}

constexpr int kChannels = 2;
constexpr int64_t kBytesPerFrame = kChannels * sizeof(float);
// RIFF sizes are 32-bit; keep a margin for the header and the chunks libsndfile adds.
constexpr int64_t kMaxDataBytes = 0xFFFFFFFFll - 4096;
}  // namespace

WavWriter::WavWriter(const std::filesystem::path& path, int sampleRate) : path_(path) {
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = kChannels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    file_ = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file_ == nullptr)
        throw WavError("cannot write " + path.string() + ": " + sf_strerror(nullptr));
}

WavWriter::~WavWriter() {
    if (file_ != nullptr)
        sf_close(handle(file_));
}

void WavWriter::write(const float* interleaved, int64_t frames) {
    if (sf_writef_float(handle(file_), interleaved, frames) != frames)
        throw WavError("cannot write " + path_.string() + ": " + sf_strerror(handle(file_)));
}

void WavWriter::close() {
    sf_write_sync(handle(file_));
    int result = sf_close(handle(file_));
    file_ = nullptr;
    if (result != 0)
        throw WavError("cannot finish " + path_.string() + ": " + sf_error_number(result));
}

int64_t WavWriter::maxFrames() {
    return kMaxDataBytes / kBytesPerFrame;
}

}  // namespace vnx::render
