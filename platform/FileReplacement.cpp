#include "platform/FileReplacement.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string_view>

#include "platform/Paths.h"
#include "platform/SystemCalls.h"

namespace vnx {

namespace {

constexpr std::string_view kTempMark = ".tmp-";
constexpr int kMaxLinkHops = 40;  // as the Linux kernel's own limit for path lookups
// A temporary file this old is a leftover even if a process of its number still runs: that one
// may be a later process that got the same number. Seconds.
constexpr std::int64_t kLeftoverAge = 60 * 60;

// Temporary names are unique per process and per attempt; creating them exclusively guards
// against the rest.
std::atomic<unsigned> tempCounter{0};

// The path with symbolic links in its last part followed to the file they lead to, which may
// not exist yet. False with errno set when the links go round in a circle.
bool followLinks(const std::string& path, std::string& resolved) {
    resolved = path;
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        std::string to;
        if (!sys::readLink(resolved, to)) {
            return true;  // not a link (or not there): creating the file reports any real problem
        }
        // A relative link leads from the folder it lies in.
        resolved = isFullPath(to.c_str()) ? to : joinPath(folderOf(resolved), to);
    }
    errno = ELOOP;
    return false;
}

bool allDigits(std::string_view text) {
    if (text.empty() || text.size() > 10) {
        return false;
    }
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

// The process number in a name of the form "<name>.tmp-<pid>-<n>", or 0 for any other name.
std::uint64_t tempOwner(std::string_view name) {
    const size_t mark = name.rfind(kTempMark);
    if (mark == std::string_view::npos || mark == 0) {
        return 0;
    }
    const std::string_view numbers = name.substr(mark + kTempMark.size());
    const size_t dash = numbers.find('-');
    if (dash == std::string_view::npos || !allDigits(numbers.substr(0, dash)) || !allDigits(numbers.substr(dash + 1))) {
        return 0;
    }
    std::uint64_t pid = 0;
    for (char c : numbers.substr(0, dash)) {
        pid = pid * 10 + static_cast<unsigned>(c - '0');
    }
    return pid <= INT_MAX ? pid : 0;
}

// Removes the temporary files of replacements that never finished: regular files named as this
// class names them, whose process is gone or which are older than an hour. Anything else in the
// folder is left alone.
void removeLeftovers(const std::string& folder) {
    for (const sys::FolderEntry& entry : sys::listFolder(folder)) {
        const std::uint64_t pid = tempOwner(entry.name);
        if (pid != 0 && entry.plainFile && (!sys::processExists(pid) || entry.ageSeconds > kLeftoverAge)) {
            sys::removeFile(joinPath(folder, entry.name));
        }
    }
}

std::FILE* createTemp(const std::string& target, const sys::FileStatus* replaced, std::string& temp, int& error) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        temp = target + std::string(kTempMark) + std::to_string(sys::currentProcessId()) + "-" +
               std::to_string(tempCounter.fetch_add(1, std::memory_order_relaxed));
        std::FILE* stream = sys::createNewFile(temp, replaced, error);
        if (stream || error != EEXIST) {
            return stream;
        }
    }
    return nullptr;
}

}  // namespace

FileReplacement::FileReplacement(const std::string& target) {
    if (target.empty()) {
        fail(FileProblem::noPath, 0);
        return;
    }
    if (!followLinks(target, target_)) {
        fail(FileProblem::writeFailed, errno);
        return;
    }
    sys::FileStatus old;
    const bool exists = sys::statusOf(target_, old) == 0;
    // A folder, and on Windows a device name ("NUL", "COM1"), is not replaced; only a file is.
    if (exists && !old.regular) {
        fail(FileProblem::notRegular, 0);
        return;
    }
    if (exists && sys::isReadOnly(target_, old)) {
        fail(FileProblem::readOnly, 0);
        return;
    }
    removeLeftovers(folderOf(target_));
    int error = 0;
    // A file being replaced keeps its permissions.
    stream_ = createTemp(target_, exists ? &old : nullptr, temp_, error);
    if (!stream_) {
        temp_.clear();
        fail(FileProblem::writeFailed, error);
    }
}

FileReplacement::~FileReplacement() {
    discard();
}

void FileReplacement::write(const char* text, size_t length) {
    if (stream_ && error_.ok() && std::fwrite(text, 1, length, stream_) != length) {
        fail(FileProblem::writeFailed, errno);
    }
}

void FileReplacement::write(const char* text) {
    write(text, std::strlen(text));
}

bool FileReplacement::commit() {
    if (!stream_ || !error_.ok()) {
        discard();
        return false;
    }
    if (std::fflush(stream_) != 0) {
        fail(FileProblem::writeFailed, errno);
    } else if (const int code = sys::syncToDisk(stream_)) {
        fail(FileProblem::writeFailed, code);
    }
    if (std::fclose(stream_) != 0 && error_.ok()) {
        fail(FileProblem::writeFailed, errno);
    }
    stream_ = nullptr;
    if (error_.ok()) {
        if (const int code = sys::replaceFile(temp_, target_)) {
            fail(FileProblem::writeFailed, code);
        }
    }
    if (!error_.ok()) {
        discard();
        return false;
    }
    temp_.clear();
    sys::syncFolder(folderOf(target_));
    return true;
}

void FileReplacement::fail(FileProblem problem, int code) {
    if (error_.ok()) {
        error_ = {problem, code};
    }
}

void FileReplacement::discard() {
    if (stream_) {
        std::fclose(stream_);
        stream_ = nullptr;
    }
    if (!temp_.empty()) {
        sys::removeFile(temp_);
        temp_.clear();
    }
}

}  // namespace vnx
