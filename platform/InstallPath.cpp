#include "platform/InstallPath.h"

#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/SystemCalls.h"

namespace vnx {

namespace {

// The folder of the library (or program) that holds this code. A name without a folder, or a
// folder too long for the path buffers, gives none rather than a wrong one.
std::string folderOfThisLibrary() {
    const std::string file = sys::thisLibraryPath();
    if (!isFullPath(file.c_str())) {
        return {};
    }
    std::string folder = folderOf(file);
    return folder.size() < kPathSize ? folder : std::string();
}

}  // namespace

bool readInstallPath(char* buffer) {
    if (!buffer) {
        return false;
    }
    if (readRegistryValue("InstallPath", buffer, kPathSize) && buffer[0] != 0) {
        return true;
    }
    copyText(buffer, kPathSize, folderOfThisLibrary());
    return buffer[0] != 0;
}

bool isWritableFolder(const std::string& folder) {
    sys::FileStatus status;
    return !folder.empty() && sys::statusOf(folder, status) == 0 && status.folder && sys::mayCreateFilesIn(folder);
}

}  // namespace vnx
