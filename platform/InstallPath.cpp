#include "platform/InstallPath.h"

#include <dlfcn.h>

#include "platform/Paths.h"
#include "platform/Registry.h"

namespace vnx {

namespace {

// The folder of the shared object that holds this code, asked of the dynamic loader.
std::string folderOfThisLibrary() {
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&readInstallPath), &info) == 0 || !info.dli_fname) {
        return {};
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

}  // namespace vnx
