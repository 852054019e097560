// Settings file, installation folder, path rules, and replacing a file named without a folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/FileReplacement.h"
#include "platform/InstallPath.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "tests/support/TempDir.h"

namespace vnx::test {
namespace {

std::string readSetting(const char* name) {
    char buffer[kRegistryValueSize];
    readRegistryValue(name, buffer, sizeof buffer);
    return buffer;
}

TEST(Registry, ReadsTheLastLineOfANameAndCutsLongValues) {
    TempDir config("config");
    config.setAsConfigHome();
    EXPECT_EQ(registryFilePath(), config.path() + "/QRT/Varnoxel.ini");
    char buffer[kRegistryValueSize] = "stale";
    EXPECT_FALSE(readRegistryValue("InstallPath", buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "");

    std::filesystem::create_directories(config.path() + "/QRT");
    {
        std::ofstream out(config.path() + "/QRT/Varnoxel.ini", std::ios::binary);
        out << "InstallPath=/first\r\nOther=x=y\nInstallPath=/opt/my synth\r\nLatestPath=" << std::string(2000, 'a')
            << "\n";
    }
    EXPECT_EQ(readSetting("InstallPath"), "/opt/my synth");
    EXPECT_EQ(readSetting("Other"), "x=y");
    EXPECT_EQ(readSetting("LatestPath").size(), 1023u);
    EXPECT_EQ(readSetting("Install"), "");
}

TEST(Registry, WritingKeepsTheOtherLinesAndNeverSplitsAValue) {
    TempDir config("config");
    config.setAsConfigHome();
    ASSERT_TRUE(writeRegistryValue("LatestPath", "/a/b.vxb"));  // creates the folder
    config.writeSetting("InstallPath", "/opt/varnoxel");
    ASSERT_TRUE(writeRegistryValue("LatestPath", "/c/d.vxb\nInstallPath=/evil"));
    EXPECT_EQ(readSetting("InstallPath"), "/opt/varnoxel");
    EXPECT_EQ(readSetting("LatestPath"), "/c/d.vxb InstallPath=/evil");
    ASSERT_TRUE(writeRegistryValue("LatestPath", ""));
    EXPECT_EQ(readSetting("LatestPath"), "");
    EXPECT_FALSE(writeRegistryValue("Bad=Name", "x"));
    // Cut to 1023 bytes, but not through the two bytes of "é".
    ASSERT_TRUE(writeRegistryValue("LatestPath", (std::string(1022, 'a') + "\xc3\xa9").c_str()));
    EXPECT_EQ(readSetting("LatestPath"), std::string(1022, 'a'));
    // No temporary file is left behind.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(config.path() + "/QRT")) {
        ++files;
        EXPECT_EQ(entry.path().filename(), "Varnoxel.ini");
    }
    EXPECT_EQ(files, 1);
}

TEST(Registry, TheFirstWriteMakesTheMissingFolders) {
    TempDir config("config");
    ::setenv("XDG_CONFIG_HOME", (config.path() + "/not/yet").c_str(), 1);
    ASSERT_TRUE(writeRegistryValue("LatestPath", "/a/b.vxb"));
    EXPECT_EQ(readSetting("LatestPath"), "/a/b.vxb");
    EXPECT_TRUE(std::filesystem::is_regular_file(config.path() + "/not/yet/QRT/Varnoxel.ini"));
}

// A bare name is a file in the current folder: replaced there, and a leftover of an unfinished
// replacement there is removed.
TEST(FileReplacement, ABareNameIsReplacedInTheCurrentFolder) {
    TempDir folder("bare");
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    const std::string leftover = "a.vxb.tmp-" + std::to_string(::getpid()) + "-99";
    std::ofstream(leftover) << "half";
    std::filesystem::last_write_time(leftover, std::filesystem::file_time_type::clock::now() - std::chrono::hours(2));
    FileReplacement file("bare.vxb");
    file.write("whole");
    const bool committed = file.commit();
    std::filesystem::current_path(before);
    ASSERT_TRUE(committed);
    std::ifstream in(folder.file("bare.vxb"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "whole");
    EXPECT_FALSE(std::filesystem::exists(folder.file(leftover)));
}

TEST(InstallPath, SettingFirstThenTheFolderOfTheLoadedCode) {
    TempDir config("config");
    config.setAsConfigHome();
    char buffer[kPathSize];
    // Without a setting: the folder holding this code (here the test program).
    ASSERT_TRUE(readInstallPath(buffer));
    EXPECT_TRUE(std::filesystem::is_directory(buffer)) << buffer;
    EXPECT_TRUE(std::filesystem::exists(std::string(buffer) + "/plugin_test")) << buffer;

    config.writeSetting("InstallPath", "/opt/varnoxel");
    ASSERT_TRUE(readInstallPath(buffer));
    EXPECT_STREQ(buffer, "/opt/varnoxel");
}

TEST(Paths, JoinAndSplit) {
    // The folder and the name of a path join again into the same file; a bare name lies in ".".
    const struct {
        const char* path;
        const char* folder;
        const char* name;
        const char* joined;
    } paths[] = {
        {"/home/me/banks/a.vxb", "/home/me/banks", "a.vxb", "/home/me/banks/a.vxb"},
        {"/a.vxb", "/", "a.vxb", "/a.vxb"},
        {"//opt//vst//a.vxb", "//opt//vst/", "a.vxb", "/opt/vst/a.vxb"},
        {"banks/a.vxb", "banks", "a.vxb", "banks/a.vxb"},
        {"a.vxb", ".", "a.vxb", "./a.vxb"},
        {"/home/me/banks/", "/home/me/banks", "", "/home/me/banks/"},
        {"C:\\a.vxb", ".", "C:\\a.vxb", "./C:\\a.vxb"},
    };
    for (const auto& p : paths) {
        EXPECT_EQ(folderOf(p.path), p.folder) << p.path;
        EXPECT_EQ(nameOf(p.path), p.name) << p.path;
        EXPECT_EQ(joinPath(p.folder, p.name), p.joined) << p.path;
    }
    EXPECT_EQ(joinPath("/opt/vst/", "/Varnoxel.dlx"), "/opt/vst/Varnoxel.dlx");
    // No folder is not the current folder: the root.
    EXPECT_EQ(joinPath("", "VarnoxelDefault.vxb"), "/VarnoxelDefault.vxb");
    EXPECT_TRUE(isFullPath("/a.vxb"));
    EXPECT_FALSE(isFullPath("a.vxb"));
    EXPECT_FALSE(isFullPath("C:\\a.vxb"));
    EXPECT_FALSE(isFullPath(nullptr));

    char small[8];
    copyText(small, sizeof small, "abcdefghij");
    EXPECT_STREQ(small, "abcdefg");
}

}  // namespace
}  // namespace vnx::test
