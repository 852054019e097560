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

// The folder a path names its file in: everything before the last separator, and the root ("/",
// "\\", "C:\\") for a file directly in it. A bare name lies in the current folder: ".", and
// "C:name" in the drive's current folder, "C:.". So joinPath(folderOf(p), nameOf(p)) names the
// same file as p. A path that ends in a separator has an empty name: folderOf("a/b/") is "a/b".
std::string folderOf(const std::string& path);

// The file's own name: everything after the folder (after the last separator, or after "C:").
std::string nameOf(const std::string& path);

// Copies text into a buffer of size bytes, cut to fit and always terminated.
void copyText(char* buffer, size_t size, const std::string& text);

}  // namespace vnx
