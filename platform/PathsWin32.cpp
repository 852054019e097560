#include "platform/Paths.h"

namespace vnx {

namespace {

// Windows takes both; the paths this code forms use the backslash.
bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

bool isUncStart(const std::string& path) {
    return path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1]);
}

}  // namespace

std::string joinPath(const std::string& folder, const std::string& name) {
    const std::string joined = folder + "\\" + name;
    std::string out;
    out.reserve(joined.size());
    // A network path's leading pair ("\\server\share") is the one run that stays two.
    size_t start = 0;
    if (isUncStart(folder)) {
        out = "\\\\";
        start = 2;
    }
    for (size_t i = start; i < joined.size(); ++i) {
        const char c = joined[i];
        if (isSeparator(c)) {
            if (!out.empty() && out.back() == '\\') {
                continue;
            }
            out.push_back('\\');
            continue;
        }
        out.push_back(c);
    }
    return out;
}

// A drive letter ("C:\...", "C:name") or a network path ("\\server\share\...").
bool isFullPath(const char* path) {
    if (!path || !path[0]) {
        return false;
    }
    return path[1] == ':' || (isSeparator(path[0]) && isSeparator(path[1]));
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of("\\/");
    if (slash == std::string::npos) {
        return {};
    }
    if (slash == 0) {
        return "\\";  // the root of the current drive
    }
    if (slash == 2 && path[1] == ':') {
        return path.substr(0, 2) + "\\";  // a drive's root stays the root, not the drive's current folder
    }
    return path.substr(0, slash);
}

}  // namespace vnx
