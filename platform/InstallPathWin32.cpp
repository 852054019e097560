#include "platform/InstallPath.h"

#include <windows.h>

#include "platform/Paths.h"
#include "platform/Registry.h"

namespace vnx {

namespace {

// The folder of the DLL (or program) that holds this code.
std::string folderOfThisModule() {
    HMODULE module = nullptr;
    if (!::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                              reinterpret_cast<LPCSTR>(&readInstallPath), &module)) {
        return {};
    }
    char name[kPathSize];
    const DWORD length = ::GetModuleFileNameA(module, name, sizeof name);
    // A full buffer means the name was cut: no folder rather than a wrong one.
    if (length == 0 || length >= sizeof name) {
        return {};
    }
    return folderOf(std::string(name, length));
}

}  // namespace

bool readInstallPath(char* buffer) {
    if (!buffer) {
        return false;
    }
    if (readRegistryValue("InstallPath", buffer, kPathSize) && buffer[0] != 0) {
        return true;
    }
    copyText(buffer, kPathSize, folderOfThisModule());
    return buffer[0] != 0;
}

}  // namespace vnx
