// Switches the C library's number formatting to a locale with a decimal comma, as some hosts
// run, building one with localedef when none is installed. Restores the previous locale.
#pragma once

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace vnx::test {

class CommaLocale {
public:
    CommaLocale() {
        const char* previous = std::setlocale(LC_NUMERIC, nullptr);
        saved_ = previous ? previous : "C";
        active_ = std::setlocale(LC_NUMERIC, kName) != nullptr;
        if (!active_) {
            const std::string folder = (std::filesystem::temp_directory_path() / "vnx-locales").string();
            std::filesystem::create_directories(folder);
            const std::string command = "localedef -i de_DE -f UTF-8 '" + folder + "/" + kName + "' >/dev/null 2>&1";
            if (std::system(command.c_str()) == 0) {
                ::setenv("LOCPATH", folder.c_str(), 1);
                active_ = std::setlocale(LC_NUMERIC, kName) != nullptr;
            }
        }
    }
    ~CommaLocale() { std::setlocale(LC_NUMERIC, saved_.c_str()); }

    bool active() const { return active_; }

private:
    static constexpr const char* kName = "de_DE.UTF-8";
    std::string saved_;
    bool active_ = false;
};

}  // namespace vnx::test
