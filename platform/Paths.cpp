#include "platform/Paths.h"

#include <cstring>

namespace vnx {

namespace {

#ifdef _WIN32
// Windows takes both; the paths this code forms use the backslash.
constexpr char kSeparator = '\\';
constexpr const char* kSeparators = "\\/";

// "C:" before the rest of the path.
bool hasDrive(const std::string& path) {
    return path.size() >= 2 && path[1] == ':';
}

// "\\server\share\...".
bool isNetworkPath(const std::string& path) {
    return path.size() >= 2 && std::strchr(kSeparators, path[0]) && std::strchr(kSeparators, path[1]);
}
#else
constexpr char kSeparator = '/';
constexpr const char* kSeparators = "/";

bool hasDrive(const std::string&) {
    return false;
}

bool isNetworkPath(const std::string&) {
    return false;
}
#endif

bool isSeparator(char c) {
    return c != 0 && std::strchr(kSeparators, c) != nullptr;
}

}  // namespace

std::string joinPath(const std::string& folder, const std::string& name) {
    const std::string joined = folder + kSeparator + name;
    std::string out;
    out.reserve(joined.size());
    // A network path's leading pair is the one run that stays two.
    size_t start = 0;
    if (isNetworkPath(folder)) {
        out.assign(2, kSeparator);
        start = 2;
    }
    for (size_t i = start; i < joined.size(); ++i) {
        const char c = joined[i];
        if (!isSeparator(c)) {
            out.push_back(c);
        } else if (out.empty() || out.back() != kSeparator) {
            out.push_back(kSeparator);
        }
    }
    return out;
}

bool isFullPath(const char* path) {
    if (!path || !path[0]) {
        return false;
    }
#ifdef _WIN32
    // A drive letter ("C:\...", "C:name") or a network path.
    return path[1] == ':' || (isSeparator(path[0]) && isSeparator(path[1]));
#else
    return path[0] == '/';
#endif
}

std::string folderOf(const std::string& path) {
    const size_t last = path.find_last_of(kSeparators);
    if (last == std::string::npos) {
        // "C:name" lies in the drive's current folder, a bare name in the current folder.
        return hasDrive(path) ? path.substr(0, 2) + "." : std::string(".");
    }
    if (last == 0) {
        return std::string(1, kSeparator);  // the root (on Windows, of the current drive)
    }
    if (last == 2 && hasDrive(path)) {
        return path.substr(0, 2) + kSeparator;  // a drive's root stays the root, not its current folder
    }
    return path.substr(0, last);
}

std::string nameOf(const std::string& path) {
    const size_t last = path.find_last_of(kSeparators);
    if (last != std::string::npos) {
        return path.substr(last + 1);
    }
    return hasDrive(path) ? path.substr(2) : path;
}

void copyText(char* buffer, size_t size, const std::string& text) {
    if (!buffer || size == 0) {
        return;
    }
    const size_t length = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(buffer, text.data(), length);
    buffer[length] = 0;
}

}  // namespace vnx
