// A temporary folder removed with its contents at the end of the test.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace vnx::test {

class TempDir {
public:
    explicit TempDir(const std::string& tag) {
        std::string pattern = (std::filesystem::temp_directory_path() / ("vnx-" + tag + "-XXXXXX")).string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

    // Points the per-user settings file into this folder.
    void setAsConfigHome() const { ::setenv("XDG_CONFIG_HOME", path_.c_str(), 1); }
    void writeSetting(const std::string& name, const std::string& value) const {
        std::filesystem::create_directories(path_ + "/QRT");
        std::ofstream out(path_ + "/QRT/Varnoxel.ini", std::ios::app);
        out << name << '=' << value << '\n';
    }

private:
    std::string path_;
};

}  // namespace vnx::test
