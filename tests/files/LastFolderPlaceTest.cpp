// Where the last-folder file lives: in the installation folder when the user may write there,
// beside the settings file when not (a system-wide installation).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>

#include "files/LastFolder.h"
#include "platform/Paths.h"
#include "tests/files/FileTestSupport.h"
#include "tests/support/PluginFixture.h"

namespace vnx::test {
namespace {

// The settings folder's last-folder file after the plug-in saved a bank by full path and then by
// a bare name, and which files the installation folder then holds.
class LastFolderPlace : public ::testing::Test {
protected:
    LastFolderPlace() { config_.setAsConfigHome(); }
    std::string settingsFile() const { return config_.file("QRT/vnxdefault.cfg"); }

    TempDir config_{"config"};
    TempDir files_{"files"};
    FakeHost host_;
};

TEST_F(LastFolderPlace, AnInstallationThatCannotBeWrittenKeepsItBesideTheSettings) {
    const std::string install = "/nonexistent-varnoxel-install";
    config_.writeSetting("InstallPath", install);
    const std::string settingsBefore = readFile(config_.file("QRT/Varnoxel.ini"));
    EXPECT_EQ(configFilePath(install), settingsFile());

    SynthPlugin plugin(&FakeHost::callback);
    std::array<char, kPathSize> path{};
    copyText(path.data(), path.size(), files_.file("a.vxb"));
    ASSERT_TRUE(plugin.instrument().saveBank(path.data()));
    const std::string block = readFile(settingsFile());
    ASSERT_EQ(block.size(), kConfigBlockSize);
    EXPECT_EQ(block.substr(0, block.find('\0')), files_.path());
    // The bare-name rule reads it from there.
    copyText(path.data(), path.size(), "b.vxb");
    ASSERT_TRUE(plugin.instrument().saveBank(path.data()));
    EXPECT_STREQ(path.data(), files_.file("b.vxb").c_str());
    EXPECT_TRUE(plugin.instrument().loadBank("a.vxb"));
    EXPECT_EQ(readFile(config_.file("QRT/Varnoxel.ini")), settingsBefore);
}

TEST_F(LastFolderPlace, AWritableInstallationKeepsItInItsFolder) {
    TempDir install("install");
    EXPECT_EQ(configFilePath(install.path()), install.file("vnxdefault.cfg"));
    EXPECT_EQ(configFilePath(""), settingsFile());  // no installation folder known
}

// A folder the user may read but not write, as a system-wide installation is. The superuser may
// write anywhere, so then the check runs in a child process with the rights of nobody.
TEST_F(LastFolderPlace, AReadOnlyInstallationFolderCountsAsNotWritable) {
    TempDir install("install");
    ASSERT_EQ(::chmod(install.path().c_str(), 0555), 0);
    ASSERT_EQ(::chmod(config_.path().c_str(), 0777), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            ::_exit(3);
        }
        FileError error;
        const std::string file = filePathFor(files_.file("x.vxb").c_str(), install.path(), FileUse::save, error);
        std::string remembered;
        const bool ok = configFilePath(install.path()) == settingsFile() && error.ok() &&
                        file == files_.file("x.vxb") && readLastFolder(settingsFile(), remembered) &&
                        remembered == files_.path() && !std::filesystem::exists(install.file("vnxdefault.cfg"));
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::chmod(install.path().c_str(), 0755);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "3: could not become nobody";
}

}  // namespace
}  // namespace vnx::test
