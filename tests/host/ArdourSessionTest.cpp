// A real host keeps the whole instrument in its session: Ardour, headless on its Dummy backend,
// saves a session with edits in several programs and opens it again in a new process
// (tests/host/ArdourSession.lua does the host's side).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

#include "tests/host/Ardour.h"
#include "tests/support/TempDir.h"

namespace vnx::test {
namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// "current 3" or "program 12 3" to the value text of that line of a dump.
std::map<std::string, std::string> readDump(const std::string& path) {
    std::map<std::string, std::string> values;
    std::istringstream lines(readFile(path));
    std::string line;
    while (std::getline(lines, line)) {
        const size_t last = line.rfind(' ');
        values[line.substr(0, last)] = line.substr(last + 1);
    }
    return values;
}

TEST(ArdourSession, ASavedSessionReopensWithEveryEditedProgram) {
    const std::filesystem::path scanner = findArdourScanner();
    const std::filesystem::path lua = findArdourLua();
    ASSERT_FALSE(scanner.empty() || lua.empty()) << "Ardour is not installed (make test installs ardour)";
    TempDir scratch("ardour");
    for (const char* folder : {"home", "config", "cache"}) {
        std::filesystem::create_directory(scratch.file(folder));
    }
    const std::string environment = "env HOME='" + scratch.file("home") + "' XDG_CONFIG_HOME='" +
                                    scratch.file("config") + "' XDG_CACHE_HOME='" + scratch.file("cache") +
                                    "' LXVST_PATH='" VARNOXEL_OUT_DIR "' VNX_SESSION_DIR='" + scratch.file("session") +
                                    "' ";

    // The scanner writes the plug-in cache that Ardour reads. Ardour takes a cache only when it
    // is newer than the library, to the second: date it after the library's last build.
    runCommand(environment + "LD_LIBRARY_PATH='" + scanner.parent_path().string() + "' timeout 120 '" +
               scanner.string() + "' -f '" VARNOXEL_OUT_DIR "/Varnoxel.so' 2>&1");
    int caches = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(scratch.file("cache/ardour7/vst"), error)) {
        std::filesystem::last_write_time(entry.path(),
                                         std::filesystem::file_time_type::clock::now() + std::chrono::seconds(5));
        ++caches;
    }
    ASSERT_EQ(caches, 1) << "the scanner wrote no cache";

    for (const char* mode : {"save", "reopen"}) {
        const std::string output =
            runCommand(environment + "VNX_MODE=" + mode + " VNX_DUMP='" + scratch.file(mode) + ".txt' timeout 300 '" +
                       lua.string() + "' '" VARNOXEL_SOURCE_DIR "/tests/host/ArdourSession.lua' 2>&1");
        ASSERT_NE(output.find(std::string("done ") + mode), std::string::npos) << output;
    }
    EXPECT_NE(readFile(scratch.file("session/varnoxel.ardour")).find("<chunk"), std::string::npos);

    const std::map<std::string, std::string> saved = readDump(scratch.file("save.txt"));
    std::map<std::string, std::string> reopened = readDump(scratch.file("reopen.txt"));
    ASSERT_EQ(saved.size(), 5u * 64u);
    // The reopened session's first edit went into the current program: 12, as it was saved.
    EXPECT_EQ(reopened["probe"], "0.424199998");
    EXPECT_EQ(reopened["program 12 62"], "0.424199998");
    reopened.erase("probe");
    reopened["program 12 62"] = saved.at("program 12 62");
    int differences = 0;
    for (const auto& [what, value] : saved) {
        if (reopened[what] != value) {
            ADD_FAILURE() << what << ": saved " << value << ", reopened " << reopened[what];
            ++differences;
        }
    }
    std::cout << "Ardour session: " << saved.size() << " values of the current state and of programs 0, 7, 12 "
              << "and 30 compared after reopening, " << differences << " differ\n";
}

}  // namespace
}  // namespace vnx::test
