#include "platform/InputFile.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>

namespace vnx {

InputFile::InputFile(const char* path, std::uint64_t maxBytes) {
    if (!path || !*path) {
        error_ = {FileProblem::noPath, 0};
        return;
    }
    // Looked at before opening, so that a device ("CON", "NUL", a pipe) is not even opened; the
    // handle is checked again below in case the name was replaced in between.
    struct _stat64 info {};
    if (::_stat64(path, &info) != 0) {
        error_ = {FileProblem::openFailed, errno};
        return;
    }
    if ((info.st_mode & _S_IFMT) != _S_IFREG) {
        error_ = {FileProblem::notRegular, 0};
        return;
    }
    const int fd = ::_open(path, _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (fd < 0) {
        error_ = {FileProblem::openFailed, errno};
        return;
    }
    if (::_fstat64(fd, &info) != 0) {
        error_ = {FileProblem::openFailed, errno};
        ::_close(fd);
        return;
    }
    if ((info.st_mode & _S_IFMT) != _S_IFREG) {
        error_ = {FileProblem::notRegular, 0};
        ::_close(fd);
        return;
    }
    if (info.st_size < 0 || static_cast<std::uint64_t>(info.st_size) > maxBytes) {
        error_ = {FileProblem::tooLarge, 0};
        ::_close(fd);
        return;
    }
    stream_ = ::_fdopen(fd, "rb");
    if (!stream_) {
        error_ = {FileProblem::openFailed, errno};
        ::_close(fd);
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
