// The platform layer's Windows side under wine: the registry key, the installation folder,
// backslash paths with drive letters, and the path rule of the file operations on top of them.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "files/LastFolder.h"
#include "platform/FileReplacement.h"
#include "platform/InputFile.h"
#include "platform/InstallPath.h"
#include "platform/Paths.h"
#include "platform/Registry.h"

namespace vnx {
namespace {

constexpr const char* kKey = "Software\\QRT\\Varnoxel";

// Sets or deletes values of the key directly, and puts back on destruction the values a test
// touched.
class RegistryFixture : public ::testing::Test {
protected:
    void TearDown() override {
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
            for (const std::string& name : touched_) {
                RegDeleteValueA(key, name.c_str());
            }
            RegCloseKey(key);
        }
    }

    void setRaw(const char* name, DWORD type, const void* data, DWORD bytes) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), bytes), ERROR_SUCCESS);
        RegCloseKey(key);
        touched_.push_back(name);
    }
    void setString(const char* name, const std::string& value, DWORD type = REG_SZ) {
        setRaw(name, type, value.c_str(), static_cast<DWORD>(value.size() + 1));
    }
    void forget(const char* name) {
        touched_.push_back(name);
        TearDown();
    }

private:
    std::vector<std::string> touched_;
};

std::string moduleFolder() {
    char name[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, name, sizeof name);
    return folderOf(std::string(name, length));
}

// A fresh folder under the temporary folder, removed afterwards.
class TempFolder {
public:
    explicit TempFolder(const char* name) {
        char base[MAX_PATH];
        GetTempPathA(sizeof base, base);
        path_ = joinPath(base, std::string("varnoxel-") + name + "-" + std::to_string(GetCurrentProcessId()));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

using Registry = RegistryFixture;

TEST_F(Registry, StringValuesReadExpandedAndCutOthersRefused) {
    setString("TestPlain", "C:\\Banks");
    setString("TestExpand", "%SystemRoot%\\banks", REG_EXPAND_SZ);
    setString("TestLong", std::string(2000, 'x'));
    const DWORD number = 7;
    setRaw("TestNumber", REG_DWORD, &number, sizeof number);
    // Stored without its terminating NUL, as some tools write them.
    setRaw("TestUnterminated", REG_SZ, "D:\\x", 4);

    char buffer[kRegistryValueSize];
    ASSERT_TRUE(readRegistryValue("TestPlain", buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "C:\\Banks");
    ASSERT_TRUE(readRegistryValue("TestExpand", buffer, sizeof buffer));
    EXPECT_EQ(std::string(buffer).find('%'), std::string::npos) << buffer;
    EXPECT_NE(std::string(buffer).find("\\banks"), std::string::npos) << buffer;
    ASSERT_TRUE(readRegistryValue("TestLong", buffer, sizeof buffer));
    EXPECT_EQ(std::string(buffer), std::string(kRegistryValueSize - 1, 'x'));
    ASSERT_TRUE(readRegistryValue("TestUnterminated", buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "D:\\x");
    char small[4];
    ASSERT_TRUE(readRegistryValue("TestPlain", small, sizeof small));
    EXPECT_STREQ(small, "C:\\");

    for (const char* absent : {"TestNumber", "TestMissing", ""}) {
        buffer[0] = 'z';
        EXPECT_FALSE(readRegistryValue(absent, buffer, sizeof buffer)) << absent;
        EXPECT_STREQ(buffer, "") << absent;
    }
}

TEST_F(Registry, WritesAStringAndRefusesNamesTheSettingsFileCannotHold) {
    forget("TestWritten");
    ASSERT_TRUE(writeRegistryValue("TestWritten", "E:\\My Banks\\a.vxb"));
    char buffer[kRegistryValueSize];
    ASSERT_TRUE(readRegistryValue("TestWritten", buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "E:\\My Banks\\a.vxb");
    ASSERT_TRUE(writeRegistryValue("TestWritten", ""));
    ASSERT_TRUE(readRegistryValue("TestWritten", buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "");

    EXPECT_FALSE(writeRegistryValue("Bad=Name", "x"));
    EXPECT_FALSE(writeRegistryValue("Bad\nName", "x"));
    EXPECT_FALSE(writeRegistryValue("", "x"));
    EXPECT_EQ(registryFilePath(), "HKEY_CURRENT_USER\\Software\\QRT\\Varnoxel");
}

TEST_F(Registry, InstallPathFromTheValueElseTheFolderOfTheLoadedCode) {
    forget("InstallPath");
    char buffer[kPathSize];
    // Without the value: the folder holding this code (here the test program), never the root
    // of the drive.
    ASSERT_TRUE(readInstallPath(buffer));
    EXPECT_EQ(std::string(buffer), moduleFolder());
    EXPECT_GT(std::string(buffer).size(), 3u) << buffer;

    setString("InstallPath", "D:\\Plugins\\Varnoxel");
    ASSERT_TRUE(readInstallPath(buffer));
    EXPECT_STREQ(buffer, "D:\\Plugins\\Varnoxel");

    // An empty value counts as none.
    setString("InstallPath", "");
    ASSERT_TRUE(readInstallPath(buffer));
    EXPECT_EQ(std::string(buffer), moduleFolder());
}

TEST(Paths, BackslashesDriveLettersAndNetworkPaths) {
    // The folder and the name of a path join again into the same file, with backslashes and no
    // runs of separators.
    const struct {
        const char* path;
        bool full;
        const char* folder;
        const char* name;
        const char* joined;
    } paths[] = {
        {"C:\\Plugins\\Varnoxel\\Varnoxel.dlx", true, "C:\\Plugins\\Varnoxel", "Varnoxel.dlx",
         "C:\\Plugins\\Varnoxel\\Varnoxel.dlx"},
        {"C:/Plugins//Varnoxel//a.vxb", true, "C:/Plugins//Varnoxel/", "a.vxb", "C:\\Plugins\\Varnoxel\\a.vxb"},
        {"c:/Banks/a.vxb", true, "c:/Banks", "a.vxb", "c:\\Banks\\a.vxb"},
        {"C:\\a.vxb", true, "C:\\", "a.vxb", "C:\\a.vxb"},
        {"\\\\server\\share\\a.vxb", true, "\\\\server\\share", "a.vxb", "\\\\server\\share\\a.vxb"},
        {"\\a.vxb", false, "\\", "a.vxb", "\\a.vxb"},
        {"Banks\\a.vxb", false, "Banks", "a.vxb", "Banks\\a.vxb"},
        {"a.vxb", false, ".", "a.vxb", ".\\a.vxb"},
        {"C:a.vxb", true, "C:.", "a.vxb", "C:.\\a.vxb"},
    };
    for (const auto& p : paths) {
        EXPECT_EQ(isFullPath(p.path), p.full) << p.path;
        EXPECT_EQ(folderOf(p.path), p.folder) << p.path;
        EXPECT_EQ(nameOf(p.path), p.name) << p.path;
        EXPECT_EQ(joinPath(p.folder, p.name), p.joined) << p.path;
    }
    EXPECT_EQ(joinPath("C:\\Plugins\\", "\\a.vxb"), "C:\\Plugins\\a.vxb");
    EXPECT_FALSE(isFullPath(nullptr));
    EXPECT_FALSE(isFullPath(""));
}

// The four file operations' rule: a full path is used as it is and remembered; a bare name lies
// in the remembered folder, or for a save in the installation folder when none is remembered.
TEST(PathRule, FullPathsRememberTheirFolderAndBareNamesUseIt) {
    TempFolder install("install");
    TempFolder banks("banks");
    FileError error;

    EXPECT_EQ(filePathFor("a.vxb", install.path(), FileUse::load, error), "");
    EXPECT_EQ(error.problem, FileProblem::noFolder);
    EXPECT_EQ(filePathFor("a.vxb", install.path(), FileUse::save, error), joinPath(install.path(), "a.vxb"));

    const std::string full = joinPath(banks.path(), "b.vxb");
    EXPECT_EQ(filePathFor(full.c_str(), install.path(), FileUse::save, error), full);
    std::string remembered;
    ASSERT_TRUE(readLastFolder(configFilePath(install.path()), remembered));
    EXPECT_EQ(remembered, banks.path());
    EXPECT_EQ(filePathFor("c.vxb", install.path(), FileUse::load, error), joinPath(banks.path(), "c.vxb"));

    EXPECT_EQ(filePathFor("", install.path(), FileUse::save, error), "");
    EXPECT_EQ(error.problem, FileProblem::noPath);
}

TEST(Files, ReplacementIsWholeOrAbsentAndReadingRefusesFolders) {
    TempFolder folder("files");
    const std::string target = joinPath(folder.path(), "bank.vxb");
    {
        FileReplacement file(target);
        ASSERT_TRUE(file.isOpen());
        file.write("first");
        ASSERT_TRUE(file.commit());
    }
    EXPECT_EQ(contents(target), "first");
    {
        // Replacing an existing file, and one that is abandoned before its commit.
        FileReplacement file(target);
        ASSERT_TRUE(file.isOpen());
        file.write("second");
        ASSERT_TRUE(file.commit());
        FileReplacement abandoned(target);
        ASSERT_TRUE(abandoned.isOpen());
        abandoned.write("never");
    }
    EXPECT_EQ(contents(target), "second");
    // Nothing but the file itself is left in the folder.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        ++entries;
    }
    EXPECT_EQ(entries, 1);

    FileReplacement onFolder(folder.path());
    EXPECT_FALSE(onFolder.isOpen());

    SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_READONLY);
    FileReplacement readOnly(target);
    EXPECT_FALSE(readOnly.isOpen());
    EXPECT_EQ(readOnly.error().problem, FileProblem::readOnly);
    SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_NORMAL);

    InputFile input(target.c_str(), kSmallFileLimit);
    ASSERT_TRUE(input.isOpen());
    EXPECT_EQ(input.size(), 6u);
    InputFile tooSmallLimit(target.c_str(), 3);
    EXPECT_FALSE(tooSmallLimit.isOpen());
    EXPECT_EQ(tooSmallLimit.error().problem, FileProblem::tooLarge);
    InputFile aFolder(folder.path().c_str(), kSmallFileLimit);
    EXPECT_FALSE(aFolder.isOpen());
    EXPECT_EQ(aFolder.error().problem, FileProblem::notRegular);
    InputFile missing(joinPath(folder.path(), "missing.vxb").c_str(), kSmallFileLimit);
    EXPECT_FALSE(missing.isOpen());
    EXPECT_EQ(missing.error().problem, FileProblem::openFailed);
}

}  // namespace
}  // namespace vnx
