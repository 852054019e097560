#include "platform/InputFile.h"

#include "platform/SystemCalls.h"

namespace vnx {

InputFile::InputFile(const char* path, std::uint64_t maxBytes) {
    if (!path || !*path) {
        error_ = {FileProblem::noPath, 0};
        return;
    }
    // Looked at before opening, so that a device ("CON", "NUL", a FIFO) is not even opened; the
    // open file is looked at again below in case the name was replaced in between.
    sys::FileStatus status;
    if (const int code = sys::statusOf(path, status)) {
        error_ = {FileProblem::openFailed, code};
        return;
    }
    if (!status.regular) {
        error_ = {FileProblem::notRegular, 0};
        return;
    }
    int code = 0;
    std::FILE* stream = sys::openForReading(path, code);
    if (!stream) {
        error_ = {FileProblem::openFailed, code};
        return;
    }
    code = sys::statusOf(stream, status);
    if (code != 0) {
        error_ = {FileProblem::openFailed, code};
    } else if (!status.regular) {
        error_ = {FileProblem::notRegular, 0};
    } else if (status.size > maxBytes) {
        error_ = {FileProblem::tooLarge, 0};
    }
    if (!error_.ok()) {
        std::fclose(stream);
        return;
    }
    stream_ = stream;
    size_ = status.size;
}

InputFile::~InputFile() {
    if (stream_) {
        std::fclose(stream_);
    }
}

}  // namespace vnx
