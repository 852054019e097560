#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>

#include "platform/InstallPath.h"
#include "platform/Paths.h"
#include "platform/SystemCalls.h"
#include "platform/Utf16.h"

namespace vnx::sys {

namespace {

// The longest path the wide calls take, in UTF-16 units.
constexpr DWORD kLongestPath = 32768;

// The errno value closest to a Windows error, for the error texts.
int errnoOf(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return ENOENT;
        case ERROR_ALREADY_EXISTS:
        case ERROR_FILE_EXISTS:
            return EEXIST;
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

// 0, or errno when the stat call that filled info failed.
int statusFrom(int result, const struct _stat64& info, FileStatus& status) {
    if (result != 0) {
        return errno;
    }
    status.regular = (info.st_mode & _S_IFMT) == _S_IFREG;
    status.folder = (info.st_mode & _S_IFMT) == _S_IFDIR;
    status.size = info.st_size > 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
    return 0;
}

// A file handle as a C runtime stream in binary mode, which then owns the handle; on failure the
// handle is closed and error set.
std::FILE* streamOf(HANDLE file, int access, const char* mode, int& error) {
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(file), access | _O_BINARY);
    if (fd < 0) {
        error = EMFILE;
        ::CloseHandle(file);
        return nullptr;
    }
    std::FILE* stream = ::_fdopen(fd, mode);
    if (!stream) {
        error = errno;
        ::_close(fd);
    }
    return stream;
}

std::int64_t ticksOf(const FILETIME& time) {
    return static_cast<std::int64_t>((static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
}

}  // namespace

int statusOf(const std::string& path, FileStatus& status) {
    struct _stat64 info {};
    return statusFrom(::_wstat64(toUtf16(path).c_str(), &info), info, status);
}

int statusOf(std::FILE* stream, FileStatus& status) {
    struct _stat64 info {};
    return statusFrom(::_fstat64(::_fileno(stream), &info), info, status);
}

bool isReadOnly(const std::string& path, const FileStatus&) {
    const DWORD attributes = ::GetFileAttributesW(toUtf16(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

bool readLink(const std::string&, std::string&) {
    return false;
}

// Others may read and write the file meanwhile, as with the C runtime's own open.
std::FILE* openForReading(const std::string& path, int& error) {
    HANDLE file = ::CreateFileW(toUtf16(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = errnoOf(::GetLastError());
        return nullptr;
    }
    return streamOf(file, _O_RDONLY, "rb", error);
}

std::FILE* createNewFile(const std::string& path, const FileStatus*, int& error) {
    HANDLE file = ::CreateFileW(toUtf16(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = errnoOf(::GetLastError());
        return nullptr;
    }
    std::FILE* stream = streamOf(file, _O_WRONLY, "wb", error);
    if (!stream) {
        removeFile(path);  // this call made it
    }
    return stream;
}

int syncToDisk(std::FILE* stream) {
    // _commit is FlushFileBuffers on the file's handle.
    return ::_commit(::_fileno(stream)) == 0 ? 0 : errno;
}

int replaceFile(const std::string& from, const std::string& to) {
    return ::MoveFileExW(toUtf16(from).c_str(), toUtf16(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
               ? 0
               : errnoOf(::GetLastError());
}

// The rename wrote through: nothing left to make durable.
void syncFolder(const std::string&) {}

void removeFile(const std::string& path) {
    ::DeleteFileW(toUtf16(path).c_str());
}

std::vector<FolderEntry> listFolder(const std::string& folder) {
    std::vector<FolderEntry> entries;
    WIN32_FIND_DATAW found{};
    HANDLE find = ::FindFirstFileW(toUtf16(joinPath(folder, "*")).c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) {
        return entries;
    }
    FILETIME now{};
    ::GetSystemTimeAsFileTime(&now);
    do {
        std::string name = toUtf8(found.cFileName);
        if (name.empty()) {
            continue;  // not UTF-16: no path of this program names it
        }
        FolderEntry& entry = entries.emplace_back();
        entry.name = std::move(name);
        entry.plainFile = (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
        // FILETIME counts 100 ns.
        entry.ageSeconds = (ticksOf(now) - ticksOf(found.ftLastWriteTime)) / 10'000'000;
    } while (::FindNextFileW(find, &found));
    ::FindClose(find);
    return entries;
}

int makeFolder(const std::string& path) {
    return ::CreateDirectoryW(toUtf16(path).c_str(), nullptr) ? 0 : errnoOf(::GetLastError());
}

// Permissions are the folder's access list: trying is the one sure answer. The probe file goes
// with its handle.
bool mayCreateFilesIn(const std::string& folder) {
    const std::string probe = joinPath(folder, "varnoxel-write-probe-" + std::to_string(::GetCurrentProcessId()));
    HANDLE file = ::CreateFileW(toUtf16(probe).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    ::CloseHandle(file);
    return true;
}

std::uint64_t currentProcessId() {
    return ::GetCurrentProcessId();
}

bool processExists(std::uint64_t id) {
    if (id == 0 || id > 0xFFFFFFFFull) {
        return false;
    }
    HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(id));
    if (process) {
        DWORD code = 0;
        const bool running = ::GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
        ::CloseHandle(process);
        return running;
    }
    // Not allowed to look: it is there.
    return ::GetLastError() == ERROR_ACCESS_DENIED;
}

std::string thisLibraryPath() {
    HMODULE module = nullptr;
    if (!::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                              reinterpret_cast<LPCWSTR>(&readInstallPath), &module)) {
        return {};
    }
    std::wstring name(kLongestPath, L'\0');
    const DWORD length = ::GetModuleFileNameW(module, name.data(), kLongestPath);
    // A full buffer means the name was cut: no name rather than a wrong one.
    if (length == 0 || length >= kLongestPath) {
        return {};
    }
    name.resize(length);
    return toUtf8(name);
}

std::string userSettingsRoot() {
    const DWORD size = ::GetEnvironmentVariableW(L"APPDATA", nullptr, 0);  // with the terminator
    if (size <= 1) {
        return {};
    }
    std::wstring value(size, L'\0');
    const DWORD length = ::GetEnvironmentVariableW(L"APPDATA", value.data(), size);
    if (length == 0 || length >= size) {
        return {};
    }
    value.resize(length);
    return toUtf8(value);
}

void* openLibrary(const std::string& path) {
    // No "cannot find" message box for a missing DLL: the caller decides what a failure means.
    DWORD oldMode = 0;
    ::SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &oldMode);
    HMODULE handle = ::LoadLibraryW(toUtf16(path).c_str());
    ::SetThreadErrorMode(oldMode, nullptr);
    return handle;
}

void closeLibrary(void* handle) {
    ::FreeLibrary(static_cast<HMODULE>(handle));
}

void* librarySymbol(void* handle, const char* name) {
    // GetProcAddress answers a generic function pointer; callers cast it to the real type.
    return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(handle), name));
}

}  // namespace vnx::sys
