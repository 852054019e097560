#include "platform/FileReplacement.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <string_view>

namespace vnx {

namespace {

constexpr std::string_view kTempMark = ".tmp-";
constexpr int kMaxLinkHops = 40;  // as the kernel's own limit for path lookups
// A temporary file this old is a leftover even if a process of its number still runs: that one
// may be a later process that got the same number. Seconds.
constexpr time_t kLeftoverAge = 60 * 60;

// Temporary names are unique per process and per attempt; O_EXCL guards against the rest.
std::atomic<unsigned> tempCounter{0};

std::string folderOfFile(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// The path with symbolic links in its last part followed to the file they lead to, which may
// not exist yet. False with errno set when the links go round in a circle.
bool followLinks(const std::string& path, std::string& resolved) {
    resolved = path;
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        char link[PATH_MAX];
        const ssize_t length = ::readlink(resolved.c_str(), link, sizeof link);
        if (length <= 0) {
            return true;  // not a link (or not there): creating the file reports any real problem
        }
        const std::string_view to(link, static_cast<size_t>(length));
        const size_t slash = resolved.rfind('/');
        if (to.front() == '/' || slash == std::string::npos) {
            resolved.assign(to);
        } else {
            resolved = resolved.substr(0, slash + 1);
            resolved.append(to);
        }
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
long tempOwner(std::string_view name) {
    const size_t mark = name.rfind(kTempMark);
    if (mark == std::string_view::npos || mark == 0) {
        return 0;
    }
    const std::string_view numbers = name.substr(mark + kTempMark.size());
    const size_t dash = numbers.find('-');
    if (dash == std::string_view::npos || !allDigits(numbers.substr(0, dash)) || !allDigits(numbers.substr(dash + 1))) {
        return 0;
    }
    long pid = 0;
    for (char c : numbers.substr(0, dash)) {
        pid = pid * 10 + (c - '0');
    }
    return pid <= INT_MAX ? pid : 0;
}

bool processExists(long pid) {
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

// Removes the temporary files of replacements that never finished: regular files named as this
// class names them, whose process is gone or which are older than an hour. Anything else in the
// folder is left alone.
void removeLeftovers(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) {
        return;
    }
    const int dirFd = ::dirfd(dir);
    const time_t now = std::time(nullptr);
    while (const dirent* entry = ::readdir(dir)) {
        const long pid = tempOwner(entry->d_name);
        if (pid <= 0) {
            continue;
        }
        struct stat info {};
        if (::fstatat(dirFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)) {
            continue;
        }
        if (!processExists(pid) || now - info.st_mtime > kLeftoverAge) {
            ::unlinkat(dirFd, entry->d_name, 0);
        }
    }
    ::closedir(dir);
}

int createTemp(const std::string& target, std::string& temp) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        temp = target + std::string(kTempMark) + std::to_string(::getpid()) + "-" +
               std::to_string(tempCounter.fetch_add(1, std::memory_order_relaxed));
        // 0666 before the umask: the file gets the permissions any new file would get.
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

// Makes the rename itself durable. Some file systems cannot sync a folder; the file is in place
// by then either way, so a failure here does not fail the replacement.
void syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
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
    struct stat old {};
    const bool exists = ::stat(target_.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) {
        fail(FileProblem::notRegular, 0);
        return;
    }
    // No write permission at all counts even for the superuser, who could write it anyway.
    if (exists && ((old.st_mode & 0222) == 0 ||
                   (::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES))) {
        fail(FileProblem::readOnly, 0);
        return;
    }
    removeLeftovers(folderOfFile(target_));
    const int fd = createTemp(target_, temp_);
    if (fd < 0) {
        temp_.clear();
        fail(FileProblem::writeFailed, errno);
        return;
    }
    // A file being replaced keeps its permissions.
    if (exists) {
        ::fchmod(fd, old.st_mode & 07777);
    }
    stream_ = ::fdopen(fd, "wb");
    if (!stream_) {
        const int code = errno;
        ::close(fd);
        discard();
        fail(FileProblem::writeFailed, code);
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
    if (std::fflush(stream_) != 0 || ::fsync(::fileno(stream_)) != 0) {
        fail(FileProblem::writeFailed, errno);
    }
    if (std::fclose(stream_) != 0 && error_.ok()) {
        fail(FileProblem::writeFailed, errno);
    }
    stream_ = nullptr;
    if (error_.ok() && std::rename(temp_.c_str(), target_.c_str()) != 0) {
        fail(FileProblem::writeFailed, errno);
    }
    if (!error_.ok()) {
        discard();
        return false;
    }
    temp_.clear();
    syncFolder(folderOfFile(target_));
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
        ::unlink(temp_.c_str());
        temp_.clear();
    }
}

}  // namespace vnx
