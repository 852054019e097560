// A temporary folder removed with its contents at the end of the test.
#pragma once

#ifdef _WIN32
#include <windows.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace vnx::test {

class TempDir {
public:
    explicit TempDir(const std::string& tag) {
#ifdef _WIN32
        static int serial = 0;
        path_ = (std::filesystem::temp_directory_path() /
                 ("vnx-" + tag + "-" + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(++serial)))
                    .string();
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
#else
        std::string pattern = (std::filesystem::temp_directory_path() / ("vnx-" + tag + "-XXXXXX")).string();
        path_ = ::mkdtemp(pattern.data());
#endif
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const {
        return path_;
    }
    std::string file(const std::string& name) const {
        return path_ + "/" + name;
    }

#ifdef _WIN32
    // The settings are the registry's (the current user's key, in the test's wine prefix).
    void setAsConfigHome() const {}
    void writeSetting(const std::string& name, const std::string& value) const {
        HKEY key = nullptr;
        if (::RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\QRT\\Varnoxel", 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                              nullptr) == ERROR_SUCCESS) {
            ::RegSetValueExA(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                             static_cast<DWORD>(value.size() + 1));
            ::RegCloseKey(key);
        }
    }
#else
    // Points the per-user settings file into this folder.
    void setAsConfigHome() const {
        ::setenv("XDG_CONFIG_HOME", path_.c_str(), 1);
    }
    void writeSetting(const std::string& name, const std::string& value) const {
        std::filesystem::create_directories(path_ + "/QRT");
        std::ofstream out(path_ + "/QRT/Varnoxel.ini", std::ios::app);
        out << name << '=' << value << '\n';
    }
#endif

private:
    std::string path_;
};

}  // namespace vnx::test
