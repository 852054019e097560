// A real host's plug-in scanner accepts the library as a stereo instrument.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "tests/support/TempDir.h"

namespace vnx::test {
namespace {

// Ardour installs its scanner in a versioned library folder (/usr/lib/ardour7, ...).
std::filesystem::path findArdourScanner() {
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

std::string run(const std::string& command) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string output;
    char chunk[4096];
    size_t n;
    while (pipe && (n = fread(chunk, 1, sizeof chunk, pipe.get())) > 0) {
        output.append(chunk, n);
    }
    return output;
}

TEST(HostScan, ArdourFindsAStereoInstrumentNamedVarnoxel) {
    const std::filesystem::path scanner = findArdourScanner();
    ASSERT_FALSE(scanner.empty()) << "Ardour's ardour-vst-scanner is not installed (make test installs ardour)";
    TempDir cache("cache");
    TempDir config("config");
    // The scanner exits 0 even when it rejects a plug-in: its report is what counts.
    const std::string command = "env XDG_CACHE_HOME='" + cache.path() + "' XDG_CONFIG_HOME='" + config.path() +
                                "' LD_LIBRARY_PATH='" + scanner.parent_path().string() + "' timeout 120 '" +
                                scanner.string() + "' -f -v '" VARNOXEL_OUT_DIR "/Varnoxel.so' 2>&1";
    const std::string report = run(command);
    for (const char* expected : {"Found Plugin:", "name=\"Varnoxel\"", "category=\"Instrument\"",
                                 "n_inputs=\"0\"", "n_outputs=\"2\"", "is_instrument=\"1\"", "creator=\"QRT\""}) {
        EXPECT_NE(report.find(expected), std::string::npos) << expected << " missing from:\n" << report;
    }
}

}  // namespace
}  // namespace vnx::test
