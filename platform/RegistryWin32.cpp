#include "platform/Registry.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace vnx {

namespace {

constexpr const char* kKey = "Software\\QRT\\Varnoxel";  // under HKEY_CURRENT_USER

class RegistryKey {
public:
    explicit RegistryKey(bool forWriting) {
        const LSTATUS status = forWriting
                                   ? ::RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                                       KEY_SET_VALUE, nullptr, &key_, nullptr)
                                   : ::RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_QUERY_VALUE, &key_);
        if (status != ERROR_SUCCESS) {
            key_ = nullptr;
        }
    }
    ~RegistryKey() {
        if (key_) {
            ::RegCloseKey(key_);
        }
    }
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    HKEY get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

// The string value, or false when it is missing, of another type or changes while it is read.
bool queryString(HKEY key, const char* name, std::string& value) {
    DWORD type = 0;
    DWORD bytes = 0;
    if (::RegQueryValueExA(key, name, nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ)) {
        return false;
    }
    // A value may be stored without its terminator: one more byte makes room for it.
    std::vector<char> data(static_cast<size_t>(bytes) + 1, '\0');
    if (::RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &bytes) != ERROR_SUCCESS) {
        return false;
    }
    value.assign(data.data(), strnlen(data.data(), bytes));
    if (type == REG_EXPAND_SZ) {
        char expanded[kRegistryValueSize];
        const DWORD length = ::ExpandEnvironmentStringsA(value.c_str(), expanded, sizeof expanded);
        if (length == 0 || length > sizeof expanded) {
            return false;
        }
        value = expanded;
    }
    return true;
}

}  // namespace

// The per-user folder for the plug-in's own files: %APPDATA%\QRT.
std::string settingsFolder() {
    char appData[MAX_PATH];
    const DWORD length = ::GetEnvironmentVariableA("APPDATA", appData, sizeof appData);
    if (length == 0 || length >= sizeof appData) {
        return {};
    }
    return std::string(appData, length) + "\\QRT";
}

bool makeSettingsFolder() {
    const std::string folder = settingsFolder();
    return !folder.empty() && (::CreateDirectoryA(folder.c_str(), nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS);
}

std::string registryFilePath() {
    return std::string("HKEY_CURRENT_USER\\") + kKey;
}

bool readRegistryString(const char* name, std::string& value) {
    value.clear();
    if (!name || !*name) {
        return false;
    }
    const RegistryKey key(false);
    return key.get() && queryString(key.get(), name, value);
}

bool writeRegistryValue(const char* name, const char* value) {
    // The same names as the settings file takes on other platforms.
    if (!name || !*name || std::strchr(name, '=') || std::strchr(name, '\n')) {
        return false;
    }
    const std::string text = std::string(value ? value : "").substr(0, kRegistryValueSize - 1);
    const RegistryKey key(true);
    return key.get() && ::RegSetValueExA(key.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                         static_cast<DWORD>(text.size() + 1)) == ERROR_SUCCESS;
}

}  // namespace vnx
