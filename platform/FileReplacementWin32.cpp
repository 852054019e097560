#include "platform/FileReplacement.h"

#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <windows.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string_view>

namespace vnx {

namespace {

constexpr std::string_view kTempMark = ".tmp-";
// A temporary file this old is a leftover even if a process of its number still runs: that one
// may be a later process that got the same number. In 100 ns units of FILETIME (one hour).
constexpr ULONGLONG kLeftoverAge = 60ull * 60ull * 10'000'000ull;

// Temporary names are unique per process and per attempt; _O_EXCL guards against the rest.
std::atomic<unsigned> tempCounter{0};

std::string folderOfFile(const std::string& path) {
    const size_t slash = path.find_last_of("\\/");
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

// The errno value closest to a Windows error, for the error texts.
int errnoOf(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return EACCES;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_WRITE_PROTECT:
            return EROFS;
        default:
            return EIO;
    }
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
DWORD tempOwner(std::string_view name) {
    const size_t mark = name.rfind(kTempMark);
    if (mark == std::string_view::npos || mark == 0) {
        return 0;
    }
    const std::string_view numbers = name.substr(mark + kTempMark.size());
    const size_t dash = numbers.find('-');
    if (dash == std::string_view::npos || !allDigits(numbers.substr(0, dash)) || !allDigits(numbers.substr(dash + 1))) {
        return 0;
    }
    unsigned long long pid = 0;
    for (char c : numbers.substr(0, dash)) {
        pid = pid * 10 + static_cast<unsigned>(c - '0');
    }
    return pid <= 0xFFFFFFFFull ? static_cast<DWORD>(pid) : 0;
}

bool processExists(DWORD pid) {
    HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (process) {
        DWORD code = 0;
        const bool running = ::GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
        ::CloseHandle(process);
        return running;
    }
    // Not allowed to look: it is there.
    return ::GetLastError() == ERROR_ACCESS_DENIED;
}

ULONGLONG ticksOf(const FILETIME& time) {
    return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// Removes the temporary files of replacements that never finished: regular files named as this
// class names them, whose process is gone or which are older than an hour. Anything else in the
// folder is left alone.
void removeLeftovers(const std::string& folder) {
    const std::string pattern = folder + "\\*" + std::string(kTempMark) + "*";
    WIN32_FIND_DATAA entry{};
    HANDLE find = ::FindFirstFileA(pattern.c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) {
        return;
    }
    FILETIME nowTime{};
    ::GetSystemTimeAsFileTime(&nowTime);
    const ULONGLONG now = ticksOf(nowTime);
    do {
        const DWORD pid = tempOwner(entry.cFileName);
        if (pid == 0 || (entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
            continue;
        }
        if (!processExists(pid) || now - ticksOf(entry.ftLastWriteTime) > kLeftoverAge) {
            ::DeleteFileA((folder + "\\" + entry.cFileName).c_str());
        }
    } while (::FindNextFileA(find, &entry));
    ::FindClose(find);
}

int createTemp(const std::string& target, std::string& temp) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        temp = target + std::string(kTempMark) + std::to_string(::GetCurrentProcessId()) + "-" +
               std::to_string(tempCounter.fetch_add(1, std::memory_order_relaxed));
        const int fd =
            ::_open(temp.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

}  // namespace

// Windows has no symbolic links an ordinary user makes, so the target is replaced as named.
FileReplacement::FileReplacement(const std::string& target) : target_(target) {
    if (target.empty()) {
        fail(FileProblem::noPath, 0);
        return;
    }
    const DWORD attributes = ::GetFileAttributesA(target_.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        fail(FileProblem::notRegular, 0);
        return;
    }
    if (exists) {
        // A device name ("NUL", "COM1") has attributes too; only a file on a disk is replaced.
        struct _stat64 info {};
        if (::_stat64(target_.c_str(), &info) != 0 || (info.st_mode & _S_IFMT) != _S_IFREG) {
            fail(FileProblem::notRegular, 0);
            return;
        }
        if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
            fail(FileProblem::readOnly, 0);
            return;
        }
    }
    removeLeftovers(folderOfFile(target_));
    const int fd = createTemp(target_, temp_);
    if (fd < 0) {
        temp_.clear();
        fail(FileProblem::writeFailed, errno);
        return;
    }
    stream_ = ::_fdopen(fd, "wb");
    if (!stream_) {
        const int code = errno;
        ::_close(fd);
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
    // _commit flushes the system's buffers of the file to the disk (FlushFileBuffers).
    if (std::fflush(stream_) != 0 || ::_commit(::_fileno(stream_)) != 0) {
        fail(FileProblem::writeFailed, errno);
    }
    if (std::fclose(stream_) != 0 && error_.ok()) {
        fail(FileProblem::writeFailed, errno);
    }
    stream_ = nullptr;
    // The rename is written through before it returns: no folder to sync afterwards.
    if (error_.ok() &&
        !::MoveFileExA(temp_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        fail(FileProblem::writeFailed, errnoOf(::GetLastError()));
    }
    if (!error_.ok()) {
        discard();
        return false;
    }
    temp_.clear();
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
        ::DeleteFileA(temp_.c_str());
        temp_.clear();
    }
}

}  // namespace vnx
