// Ardour's programs for the host tests: its plug-in scanner, its Lua session tool, and running a
// command for its output.
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace vnx::test {

// Ardour installs its helpers in a versioned library folder (/usr/lib/ardour7, ...).
inline std::filesystem::path findArdourScanner() {
    for (const char* root : {"/usr/lib", "/usr/lib/x86_64-linux-gnu"}) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(root, error)) {
            if (entry.path().filename().string().rfind("ardour", 0) == 0 &&
                std::filesystem::exists(entry.path() / "ardour-vst-scanner")) {
                return entry.path() / "ardour-vst-scanner";
            }
        }
    }
    return {};
}

// The Lua session tool, ardour7-lua or a later one, which sets up its environment itself.
inline std::filesystem::path findArdourLua() {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/usr/bin", error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("ardour", 0) == 0 && name.size() > 4 && name.compare(name.size() - 4, 4, "-lua") == 0) {
            return entry.path();
        }
    }
    return {};
}

// Standard output of a shell command.
inline std::string runCommand(const std::string& command) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string output;
    char chunk[4096];
    size_t n;
    while (pipe && (n = fread(chunk, 1, sizeof chunk, pipe.get())) > 0) {
        output.append(chunk, n);
    }
    return output;
}

}  // namespace vnx::test
