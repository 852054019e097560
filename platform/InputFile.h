// A file opened for reading in a way that cannot block the calling thread: only a regular file
// is opened (a folder, FIFO, device or socket is refused without reading from it), and only when
// it is no larger than the caller's limit. GUI thread (file I/O).
#pragma once

#include <cstdint>
#include <cstdio>

#include "platform/FileError.h"

namespace vnx {

// Limit for the small files the plug-in keeps (the settings file, the last-folder file), bytes.
constexpr std::uint64_t kSmallFileLimit = 64 * 1024;

class InputFile {
public:
    InputFile(const char* path, std::uint64_t maxBytes);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // On false, error() says why and nothing was read.
    bool isOpen() const { return stream_ != nullptr; }
    std::FILE* stream() const { return stream_; }
    const FileError& error() const { return error_; }

    // The size when it was opened, in bytes. Readers stop there, so that a file that grows
    // meanwhile still has a bounded end.
    std::uint64_t size() const { return size_; }

private:
    std::FILE* stream_ = nullptr;
    std::uint64_t size_ = 0;
    FileError error_;
};

}  // namespace vnx
