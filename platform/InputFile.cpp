#include "platform/InputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace vnx {

InputFile::InputFile(const char* path, std::uint64_t maxBytes) {
    if (!path || !*path) {
        error_ = {FileProblem::noPath, 0};
        return;
    }
    // Looked at before opening, so that a device is not even opened; the descriptor is checked
    // again below in case the name was replaced in between.
    struct stat info {};
    if (::stat(path, &info) != 0) {
        error_ = {FileProblem::openFailed, errno};
        return;
    }
    if (!S_ISREG(info.st_mode)) {
        error_ = {FileProblem::notRegular, 0};
        return;
    }
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error_ = {FileProblem::openFailed, errno};
        return;
    }
    if (::fstat(fd, &info) != 0) {
        error_ = {FileProblem::openFailed, errno};
        ::close(fd);
        return;
    }
    if (!S_ISREG(info.st_mode)) {
        error_ = {FileProblem::notRegular, 0};
        ::close(fd);
        return;
    }
    if (info.st_size < 0 || static_cast<std::uint64_t>(info.st_size) > maxBytes) {
        error_ = {FileProblem::tooLarge, 0};
        ::close(fd);
        return;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        error_ = {FileProblem::openFailed, errno};
        ::close(fd);
        return;
    }
    stream_ = ::fdopen(fd, "rb");
    if (!stream_) {
        error_ = {FileProblem::openFailed, errno};
        ::close(fd);
        return;
    }
    size_ = static_cast<std::uint64_t>(info.st_size);
}

InputFile::~InputFile() {
    if (stream_) {
        std::fclose(stream_);
    }
}

}  // namespace vnx
