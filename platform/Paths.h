// Path rules of the installation: '/' separates, a path is full when it starts with '/'.
#pragma once

#include <cstddef>
#include <string>

namespace vnx {

constexpr size_t kPathSize = 1024;  // path buffers handed between the file operations

// folder + '/' + name with every run of separators collapsed to one.
std::string joinPath(const std::string& folder, const std::string& name);

bool isFullPath(const char* path);

// Everything before the last '/'; "/" for a file directly in the root; empty without a '/'.
std::string folderOf(const std::string& path);

// Copies text into a buffer of size bytes, cut to fit and always terminated.
void copyText(char* buffer, size_t size, const std::string& text);

}  // namespace vnx
