#include "editor/FileSelector.h"

#include <cstring>

#include "platform/InstallPath.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/SharedLibrary.h"

namespace vnx {

namespace {

using SelectorFunction = void (*)();

#ifdef _WIN32
constexpr const char* kSelectorLibrary = "fs.dll";
#else
constexpr const char* kSelectorLibrary = "fs.so";
#endif

}  // namespace

const char* selectorExportName(bool open, bool patch) {
    if (open) {
        return patch ? "qrtOpenPatchSelector" : "qrtOpenBankSelector";
    }
    return patch ? "qrtSavePatchSelector" : "qrtSaveBankSelector";
}

LibraryChoice chooseWithLibrary(bool open, bool patch, std::string& path) {
    char folder[kPathSize] = {};
    if (!readInstallPath(folder)) {
        folder[0] = '\0';
    }
    SharedLibrary library(joinPath(folder, kSelectorLibrary));
    if (!library.isLoaded()) {
        return LibraryChoice::noLibrary;
    }
    auto selector = reinterpret_cast<SelectorFunction>(library.symbol(selectorExportName(open, patch)));
    if (!selector) {
        return LibraryChoice::none;
    }
    library.keepLoaded();
    selector();
    if (!readRegistryString("LatestPath", path)) {
        path.clear();
    }
    return !path.empty() ? LibraryChoice::chosen : LibraryChoice::none;
}

const char* FileRequest::title() const {
    if (open) {
        return patch ? "Load Patch" : "Load Bank";
    }
    return patch ? "Save Patch" : "Save Bank";
}

const char* fileExtension(bool patch) {
    return patch ? ".vxp" : ".vxb";
}

std::string withDefaultExtension(const std::string& path, bool patch) {
    const std::string name = nameOf(path);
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

bool DesktopFileDialog::start(const FileRequest& request) {
    end();
    request_ = request;
    path_.clear();
    printed_.clear();
    return launch();
}

void DesktopFileDialog::finish(bool succeeded) {
    std::string chosen = succeeded ? printed_ : std::string();
    while (!chosen.empty() && (chosen.back() == '\n' || chosen.back() == '\r')) {
        chosen.pop_back();
    }
    // One path only: several lines are no choice.
    if (chosen.find('\n') != std::string::npos || chosen.empty()) {
        chosen.clear();
    } else {
        chosen = withDefaultExtension(chosen, request_.patch);
    }
    path_ = chosen;
}

DesktopFileDialog::~DesktopFileDialog() {
    end();
}

}  // namespace vnx
