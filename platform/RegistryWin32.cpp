// The settings store of Windows: the registry key of Registry.h, string values.
#include <windows.h>

#include <cwchar>

#include "platform/Registry.h"
#include "platform/SettingsStore.h"
#include "platform/Utf16.h"

namespace vnx {

namespace {

constexpr const wchar_t* kKey = L"Software\\QRT\\Varnoxel";  // under HKEY_CURRENT_USER

class RegistryKey {
public:
    explicit RegistryKey(bool forWriting) {
        const LSTATUS status = forWriting
                                   ? ::RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                                       KEY_SET_VALUE, nullptr, &key_, nullptr)
                                   : ::RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_QUERY_VALUE, &key_);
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
bool queryString(HKEY key, const std::wstring& name, std::wstring& value) {
    DWORD type = 0;
    DWORD bytes = 0;
    if (::RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ)) {
        return false;
    }
    // A value may be stored without its terminator: one more character makes room for it.
    std::wstring data((bytes + 1) / sizeof(wchar_t) + 1, L'\0');
    if (::RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &bytes) !=
        ERROR_SUCCESS) {
        return false;
    }
    data.resize(wcsnlen(data.c_str(), bytes / sizeof(wchar_t)));
    if (type != REG_EXPAND_SZ) {
        value = std::move(data);
        return true;
    }
    const DWORD size = ::ExpandEnvironmentStringsW(data.c_str(), nullptr, 0);  // with the terminator
    if (size == 0) {
        return false;
    }
    value.assign(size, L'\0');
    const DWORD length = ::ExpandEnvironmentStringsW(data.c_str(), value.data(), size);
    if (length == 0 || length > size) {
        return false;
    }
    value.resize(length - 1);
    return true;
}

}  // namespace

std::string registryFilePath() {
    return "HKEY_CURRENT_USER\\Software\\QRT\\Varnoxel";
}

namespace store {

bool load(const char* name, std::string& value) {
    const RegistryKey key(false);
    std::wstring wide;
    if (!key.get() || !queryString(key.get(), toUtf16(name), wide)) {
        return false;
    }
    value = toUtf8(wide);
    return !value.empty() || wide.empty();  // nothing UTF-8 could say is no value
}

bool save(const char* name, const std::string& value) {
    const std::wstring wide = toUtf16(value);
    const RegistryKey key(true);
    return key.get() &&
           ::RegSetValueExW(key.get(), toUtf16(name).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(wide.c_str()),
                            static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

}  // namespace store

}  // namespace vnx
