#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>

#include "platform/InstallPath.h"
#include "platform/SystemCalls.h"

namespace vnx::sys {

namespace {

// 0, or errno when the stat call that filled info failed.
int statusFrom(int result, const struct stat& info, FileStatus& status) {
    if (result != 0) {
        return errno;
    }
    status.regular = S_ISREG(info.st_mode);
    status.folder = S_ISDIR(info.st_mode);
    status.size = info.st_size > 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
    status.permissions = info.st_mode & 07777;
    return 0;
}

// The stream of a descriptor; on failure the descriptor is closed and error set.
std::FILE* streamOf(int fd, const char* mode, int& error) {
    std::FILE* stream = ::fdopen(fd, mode);
    if (!stream) {
        error = errno;
        ::close(fd);
    }
    return stream;
}

}  // namespace

int statusOf(const std::string& path, FileStatus& status) {
    struct stat info {};
    return statusFrom(::stat(path.c_str(), &info), info, status);
}

int statusOf(std::FILE* stream, FileStatus& status) {
    struct stat info {};
    return statusFrom(::fstat(::fileno(stream), &info), info, status);
}

bool isReadOnly(const std::string& path, const FileStatus& status) {
    return (status.permissions & 0222) == 0 ||
           (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES);
}

bool readLink(const std::string& path, std::string& target) {
    char link[PATH_MAX];
    const ssize_t length = ::readlink(path.c_str(), link, sizeof link);
    if (length <= 0) {
        return false;
    }
    target.assign(link, static_cast<size_t>(length));
    return true;
}

std::FILE* openForReading(const std::string& path, int& error) {
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = errno;
        return nullptr;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        error = errno;
        ::close(fd);
        return nullptr;
    }
    return streamOf(fd, "rb", error);
}

std::FILE* createNewFile(const std::string& path, const FileStatus* replaced, int& error) {
    // 0666 before the umask: the file gets the permissions any new file would get.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = errno;
        return nullptr;
    }
    if (replaced) {
        ::fchmod(fd, replaced->permissions);
    }
    std::FILE* stream = streamOf(fd, "wb", error);
    if (!stream) {
        ::unlink(path.c_str());  // this call made it
    }
    return stream;
}

int syncToDisk(std::FILE* stream) {
    return ::fsync(::fileno(stream)) == 0 ? 0 : errno;
}

int replaceFile(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

void syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

void removeFile(const std::string& path) {
    ::unlink(path.c_str());
}

std::vector<FolderEntry> listFolder(const std::string& folder) {
    std::vector<FolderEntry> entries;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) {
        return entries;
    }
    const int dirFd = ::dirfd(dir);
    const time_t now = std::time(nullptr);
    while (const dirent* found = ::readdir(dir)) {
        FolderEntry& entry = entries.emplace_back();
        entry.name = found->d_name;
        struct stat info {};
        if (::fstatat(dirFd, found->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0) {
            entry.plainFile = S_ISREG(info.st_mode);
            entry.ageSeconds = static_cast<std::int64_t>(now - info.st_mtime);
        }
    }
    ::closedir(dir);
    return entries;
}

int makeFolder(const std::string& path) {
    return ::mkdir(path.c_str(), 0755) == 0 ? 0 : errno;
}

bool mayCreateFilesIn(const std::string& folder) {
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

std::uint64_t currentProcessId() {
    return static_cast<std::uint64_t>(::getpid());
}

bool processExists(std::uint64_t id) {
    if (id == 0 || id > static_cast<std::uint64_t>(INT_MAX)) {
        return false;  // no process number; a larger one would name a process group
    }
    return ::kill(static_cast<pid_t>(id), 0) == 0 || errno != ESRCH;
}

// The loader names the file as the host opened it, which may be a symbolic link in a plug-in
// folder: the installation is where the link leads. Linked into a program (the standalone
// one), the loader knows only the name it was started by, perhaps a bare name found through
// PATH or a link in a bin folder; the kernel knows its file.
std::string thisLibraryPath() {
    Dl_info info{};
    link_map* object = nullptr;
    if (::dladdr1(reinterpret_cast<void*>(&readInstallPath), &info, reinterpret_cast<void**>(&object),
                  RTLD_DL_LINKMAP) == 0 ||
        !info.dli_fname) {
        return {};
    }
    const bool mainProgram = object && object->l_name && object->l_name[0] == 0;
    const char* file = mainProgram ? "/proc/self/exe" : info.dli_fname;
    char real[PATH_MAX];
    return ::realpath(file, real) ? std::string(real) : std::string(info.dli_fname);
}

std::string userSettingsRoot() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && *xdg) {
        return xdg;
    }
    const char* home = std::getenv("HOME");
    if (home && *home) {
        return std::string(home) + "/.config";
    }
    return {};
}

void* openLibrary(const std::string& path) {
    return ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void closeLibrary(void* handle) {
    ::dlclose(handle);
}

void* librarySymbol(void* handle, const char* name) {
    return ::dlsym(handle, name);
}

}  // namespace vnx::sys
