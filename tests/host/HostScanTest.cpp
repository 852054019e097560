// A real host's plug-in scanner accepts the library as a stereo instrument.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/host/Ardour.h"
#include "tests/support/TempDir.h"

namespace vnx::test {
namespace {

TEST(HostScan, ArdourFindsAStereoInstrumentNamedVarnoxel) {
    const std::filesystem::path scanner = findArdourScanner();
    ASSERT_FALSE(scanner.empty()) << "Ardour's ardour-vst-scanner is not installed (make test installs ardour)";
    TempDir cache("cache");
    TempDir config("config");
    // The scanner exits 0 even when it rejects a plug-in: its report is what counts.
    const std::string command = "env XDG_CACHE_HOME='" + cache.path() + "' XDG_CONFIG_HOME='" + config.path() +
                                "' LD_LIBRARY_PATH='" + scanner.parent_path().string() + "' timeout 120 '" +
                                scanner.string() + "' -f -v '" VARNOXEL_OUT_DIR "/Varnoxel.so' 2>&1";
    const std::string report = runCommand(command);
    for (const char* expected : {"Found Plugin:", "name=\"Varnoxel\"", "category=\"Instrument\"", "n_inputs=\"0\"",
                                 "n_outputs=\"2\"", "is_instrument=\"1\"", "creator=\"QRT\""}) {
        EXPECT_NE(report.find(expected), std::string::npos) << expected << " missing from:\n" << report;
    }
}

}  // namespace
}  // namespace vnx::test
