// Path rules of the installation. POSIX: '/' separates, a path is full when it starts with '/'.
// Windows: '\\' separates ('/' is taken too), a path is full when its second character is a
// colon (a drive letter) or it starts with two separators (a network path).
#pragma once

#include <cstddef>
#include <string>

namespace vnx {

constexpr size_t kPathSize = 1024;  // path buffers handed between the file operations

// folder + separator + name with every run of separators collapsed to one (but for the leading
// pair of a network path).
std::string joinPath(const std::string& folder, const std::string& name);

bool isFullPath(const char* path);

// Everything before the last separator; the root ("/", "\\", "C:\\") for a file directly in it;
// empty without a separator.
std::string folderOf(const std::string& path);

// Copies text into a buffer of size bytes, cut to fit and always terminated.
void copyText(char* buffer, size_t size, const std::string& text);

}  // namespace vnx
