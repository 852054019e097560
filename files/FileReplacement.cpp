#include "files/FileReplacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace vnx {

namespace {

// Temporary names are unique per process and per attempt; O_EXCL guards against the rest.
std::atomic<unsigned> tempCounter{0};

int createTemp(const std::string& target, std::string& temp) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        temp = target + ".tmp-" + std::to_string(::getpid()) + "-" +
               std::to_string(tempCounter.fetch_add(1, std::memory_order_relaxed));
        // 0666 before the umask: the file gets the permissions any new file would get.
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

}  // namespace

FileReplacement::FileReplacement(const std::string& target) : target_(target) {
    const int fd = createTemp(target_, temp_);
    if (fd < 0) {
        temp_.clear();
        return;
    }
    // A file being replaced keeps its permissions.
    struct stat old {};
    if (::stat(target_.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        ::fchmod(fd, old.st_mode & 07777);
    }
    stream_ = ::fdopen(fd, "wb");
    if (!stream_) {
        ::close(fd);
        ::unlink(temp_.c_str());
        temp_.clear();
    }
}

FileReplacement::~FileReplacement() {
    discard();
}

void FileReplacement::write(const char* text, size_t length) {
    if (stream_ && !failed_ && std::fwrite(text, 1, length, stream_) != length) {
        failed_ = true;
    }
}

void FileReplacement::write(const char* text) {
    write(text, std::strlen(text));
}

bool FileReplacement::commit() {
    if (!stream_) {
        return false;
    }
    bool ok = !failed_ && std::fflush(stream_) == 0 && !std::ferror(stream_) && ::fsync(::fileno(stream_)) == 0;
    ok = std::fclose(stream_) == 0 && ok;
    stream_ = nullptr;
    if (ok && std::rename(temp_.c_str(), target_.c_str()) == 0) {
        temp_.clear();
        return true;
    }
    discard();
    return false;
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
