#include "platform/InstallPath.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "platform/Paths.h"
#include "platform/Registry.h"

namespace vnx {

namespace {

// The folder of the shared object that holds this code, asked of the dynamic loader. The loader
// names the file as the host opened it, which may be a symbolic link in a plug-in folder: the
// installation is where the link leads.
std::string folderOfThisLibrary() {
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&readInstallPath), &info) == 0 || !info.dli_fname) {
        return {};
    }
    char real[PATH_MAX];
    if (::realpath(info.dli_fname, real)) {
        return folderOf(real);
    }
    return folderOf(info.dli_fname);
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
    struct stat info {};
    return !folder.empty() && ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           ::access(folder.c_str(), W_OK | X_OK) == 0;
}

}  // namespace vnx
