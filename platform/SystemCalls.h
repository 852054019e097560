// The system calls the platform layer is built on, one file of them per system
// (SystemCallsPosix.cpp, SystemCallsWin32.cpp); the logic around them is written once, in the
// file of its concern. Paths are UTF-8: the Windows side converts them to UTF-16 at each call and
// what the system answers back to UTF-8 (Utf16.h). Failures are errno values, Windows' own codes
// mapped to the nearest one. Only this layer includes it. GUI thread (file I/O).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace vnx::sys {

struct FileStatus {
    bool regular = false;  // a regular file: no folder, FIFO, device or socket
    bool folder = false;
    std::uint64_t size = 0;    // bytes
    unsigned permissions = 0;  // POSIX mode bits (07777); 0 on Windows
};

// 0, or the errno of the failure (ENOENT when nothing is there).
int statusOf(const std::string& path, FileStatus& status);
int statusOf(std::FILE* stream, FileStatus& status);

// Whether this process may not write the existing file: POSIX, no write permission bit at all
// (which counts even for the superuser) or access refused; Windows, the read-only attribute.
bool isReadOnly(const std::string& path, const FileStatus& status);

// Where the symbolic link path leads, as the link says it; false when path is no link. Windows:
// always false, as an ordinary user makes no links there.
bool readLink(const std::string& path, std::string& target);

// Opens a file for reading in binary mode, not inherited by child processes, without waiting (a
// FIFO does not wait for a writer; reads do block afterwards). Null with error set on failure.
std::FILE* openForReading(const std::string& path, int& error);

// Creates a file that must not exist yet (error EEXIST when it does) for writing in binary mode,
// not inherited by child processes. POSIX: with the permissions of replaced when given, else those
// any new file gets. Null with error set on failure.
std::FILE* createNewFile(const std::string& path, const FileStatus* replaced, int& error);

// Writes the system's buffers of the file to the disk; 0 or errno.
int syncToDisk(std::FILE* stream);

// Renames from to to, replacing to in one step; 0 or errno. On Windows the rename is written
// through before it returns.
int replaceFile(const std::string& from, const std::string& to);

// Makes the renames in folder durable where the system needs a step of its own for that (POSIX);
// best effort, as some file systems cannot.
void syncFolder(const std::string& folder);

void removeFile(const std::string& path);

struct FolderEntry {
    std::string name;
    bool plainFile = false;       // a regular file, not a link or a folder
    std::int64_t ageSeconds = 0;  // since its last write; negative for a time in the future
};

// The entries of folder ("." and ".." included); empty when it cannot be read.
std::vector<FolderEntry> listFolder(const std::string& folder);

// Creates one folder; 0, or errno (EEXIST when there is one, ENOENT when the folder above is
// missing).
int makeFolder(const std::string& path);

// Whether this process may create files in the existing folder.
bool mayCreateFilesIn(const std::string& folder);

std::uint64_t currentProcessId();
// True when a process of that number runs, or may run (one this process may not look at).
bool processExists(std::uint64_t id);

// The path of the shared library (or program) that holds this code as the loader has it, on POSIX
// with links followed where they lead; "" when the system does not say.
std::string thisLibraryPath();

// The folder the system keeps for each user's settings: $XDG_CONFIG_HOME, else $HOME/.config;
// on Windows %APPDATA%. "" when none is set.
std::string userSettingsRoot();

// The dynamic loader: a handle or null; no message box on Windows when the file is missing.
void* openLibrary(const std::string& path);
void closeLibrary(void* handle);
void* librarySymbol(void* handle, const char* name);

}  // namespace vnx::sys
