#include "platform/InstallPath.h"

#include <windows.h>

#include <string>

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

bool isWritableFolder(const std::string& folder) {
    const DWORD attributes = folder.empty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesA(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        return false;
    }
    // Permissions are the folder's access list: trying is the one sure answer. The probe file
    // goes with its handle.
    const std::string probe = joinPath(folder, "varnoxel-write-probe-" + std::to_string(::GetCurrentProcessId()));
    HANDLE file = ::CreateFileA(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    ::CloseHandle(file);
    return true;
}

}  // namespace vnx
