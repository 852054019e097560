#include "platform/Paths.h"

namespace vnx {

std::string joinPath(const std::string& folder, const std::string& name) {
    const std::string joined = folder + "/" + name;
    std::string out;
    out.reserve(joined.size());
    for (char c : joined) {
        if (c == '/' && !out.empty() && out.back() == '/') {
            continue;
        }
        out.push_back(c);
    }
    return out;
}

bool isFullPath(const char* path) {
    return path && path[0] == '/';
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return {};
    }
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

}  // namespace vnx
