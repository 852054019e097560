// Writes 32-bit float stereo WAV files: through libsndfile (WavWriter.cpp), or where there is
// none (the Windows build) by a plain writer of the same format (WavWriterPlain.cpp).
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>

namespace vnx::render {

class WavError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class WavWriter {
public:
    // Creates (or truncates) the file at once, so that an unwritable path fails before any
    // rendering. sampleRate in Hz.
    WavWriter(const std::filesystem::path& path, int sampleRate);
    ~WavWriter();  // closes the file if close() was not called
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // Appends `frames` interleaved left/right frames.
    void write(const float* interleaved, int64_t frames);
    // Finishes the header; reports a failure to flush as WavError.
    void close();

    // The largest frame count a stereo float WAV can hold (its sizes are 32-bit).
    static int64_t maxFrames();

private:
    std::filesystem::path path_;
    void* file_ = nullptr;  // the writer's handle: a SNDFILE or a std::FILE
};

}  // namespace vnx::render
