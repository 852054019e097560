// The configuration file "vnxdefault.cfg" of the installation, which remembers the
// folder of the last bank or patch file opened or saved by full path, and the path rule of the
// four editor file operations that uses it. GUI thread (file I/O).
#pragma once

#include <cstddef>
#include <string>

#include "platform/FileError.h"

namespace vnx {

// The file is one block of exactly this many bytes: the folder, then NUL bytes.
constexpr size_t kConfigBlockSize = 1024;

// In the installation folder when this process may write there; otherwise (a system-wide
// installation) in the per-user settings folder beside Varnoxel.ini.
std::string configFilePath(const std::string& installFolder);

// The text up to the first NUL of the file's first 1024 bytes (1023 characters at most).
// False when the file does not open, is not a regular file or is larger than kSmallFileLimit.
bool readLastFolder(const std::string& configFile, std::string& folder);

// Replaces the file with the folder (cut to 1023 characters) and NULs up to 1024 bytes, through
// a FileReplacement (a link is written through; a folder, FIFO or read-only file is refused).
bool writeLastFolder(const std::string& configFile, const std::string& folder);

enum class FileUse { load, save };

// The file a bank or patch operation works on, from the path the user chose:
// - a full path is the file itself, and its folder becomes the last folder;
// - a bare name lies in the last folder; when the configuration file does not open it is
//   created holding the installation folder, and then a load has no file while a save uses
//   the installation folder.
// Empty when the operation must fail, with error saying why: no file for a load (noFolder), an
// empty path (noPath), or a file path that does not fit a path buffer of 1023 characters
// (pathTooLong). A path with no terminator within the buffer's 1024 bytes is taken as its
// first 1023 characters.
std::string filePathFor(const char* path, const std::string& installFolder, FileUse use, FileError& error);

}  // namespace vnx
