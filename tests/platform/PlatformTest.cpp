// Settings file, installation folder and path rules.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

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
    // No temporary file is left behind.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(config.path() + "/QRT")) {
        ++files;
        EXPECT_EQ(entry.path().filename(), "Varnoxel.ini");
    }
    EXPECT_EQ(files, 1);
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
    const struct {
        const char* folder;
        const char* name;
        const char* joined;
    } joins[] = {
        {"/opt/vst", "Varnoxel.dlx", "/opt/vst/Varnoxel.dlx"},
        {"/opt/vst/", "Varnoxel.dlx", "/opt/vst/Varnoxel.dlx"},
        {"//opt//vst//", "/a.vxb", "/opt/vst/a.vxb"},
        {"", "VarnoxelDefault.vxb", "/VarnoxelDefault.vxb"},
    };
    for (const auto& j : joins) {
        EXPECT_EQ(joinPath(j.folder, j.name), j.joined);
    }
    EXPECT_EQ(folderOf("/home/me/banks/a.vxb"), "/home/me/banks");
    EXPECT_EQ(folderOf("/a.vxb"), "/");
    EXPECT_EQ(folderOf("a.vxb"), "");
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
