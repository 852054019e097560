#include "editor/FileSelector.h"

#include <cstring>

namespace vnx {

const char* selectorExportName(bool open, bool patch) {
    if (open) {
        return patch ? "qrtOpenPatchSelector" : "qrtOpenBankSelector";
    }
    return patch ? "qrtSavePatchSelector" : "qrtSaveBankSelector";
}

const char* fileExtension(bool patch) {
    return patch ? ".vxp" : ".vxb";
}

std::string withDefaultExtension(const std::string& path, bool patch) {
#ifdef _WIN32
    const size_t slash = path.find_last_of("\\/:");
#else
    const size_t slash = path.find_last_of('/');
#endif
    const std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    const size_t dot = name.find_last_of('.');
    if (name.empty() || (dot != std::string::npos && dot > 0 && dot + 1 < name.size())) {
        return path;
    }
    return path + fileExtension(patch);
}

std::string fileNameOf(const std::string& programName) {
    std::string name;
    for (char c : programName) {
        const auto u = static_cast<unsigned char>(c);
#ifdef _WIN32
        // Nor the characters Windows keeps for itself.
        const bool reserved = std::strchr(":*?\"<>|", c) != nullptr;
#else
        const bool reserved = false;
#endif
        name += (u < 32 || c == '/' || c == '\\' || u == 127 || reserved) ? '-' : c;
    }
    while (!name.empty() && name.back() == ' ') {
        name.pop_back();
    }
    if (name.empty() || name == "." || name == "..") {
        name = "patch";
    }
    return name;
}

}  // namespace vnx
