// The platform layer's Windows side under wine: the registry key, the installation folder,
// backslash paths with drive letters, the path rule of the file operations on top of them, and
// paths outside any code page (UTF-8 inside, UTF-16 at the system calls).
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "files/BankFormat.h"
#include "files/BankReader.h"
#include "files/LastFolder.h"
#include "platform/FileReplacement.h"
#include "platform/InputFile.h"
#include "platform/InstallPath.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/SharedLibrary.h"
#include "platform/Utf16.h"

namespace vnx {
namespace {

constexpr const char* kKey = "Software\\QRT\\Varnoxel";
// A folder and a file name that no single code page holds: each in UTF-8 and in UTF-16.
constexpr const char* kFolder = "Kl\xc3\xa4nge";
constexpr const wchar_t* kWideFolder = L"Kl\u00e4nge";
constexpr const char* kName = "\xe3\x83\x99\xe3\x83\xbc\xe3\x82\xb9";
constexpr const wchar_t* kWideName = L"\u30d9\u30fc\u30b9";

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
    void setWide(const char* name, const std::wstring& value) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\QRT\\Varnoxel", 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                                  &key, nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExW(key, toUtf16(name).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                 static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))),
                  ERROR_SUCCESS);
        RegCloseKey(key);
        touched_.push_back(name);
    }
    // The value as the registry holds it, in UTF-16.
    std::wstring wideValue(const char* name) {
        wchar_t value[256] = {};
        DWORD bytes = sizeof value - sizeof(wchar_t);
        RegGetValueW(HKEY_CURRENT_USER, L"Software\\QRT\\Varnoxel", toUtf16(name).c_str(), RRF_RT_REG_SZ, nullptr,
                     value, &bytes);
        return value;
    }
    void forget(const char* name) {
        touched_.push_back(name);
        TearDown();
    }

private:
    std::vector<std::string> touched_;
};

std::string moduleFolder() {
    wchar_t name[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, name, MAX_PATH);
    return folderOf(toUtf8(std::wstring_view(name, length)));
}

// A fresh folder under the temporary folder, removed afterwards. Its path is UTF-8 as the code
// under test takes paths; the checks look at the files through std::filesystem's UTF-16 paths.
class TempFolder {
public:
    explicit TempFolder(const char* name) {
        wchar_t base[MAX_PATH];
        GetTempPathW(MAX_PATH, base);
        path_ = joinPath(toUtf8(base), std::string("varnoxel-") + name + "-" + std::to_string(GetCurrentProcessId()));
        std::filesystem::remove_all(wide(path_));
        std::filesystem::create_directories(wide(path_));
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(wide(path_), ignored);
    }
    const std::string& path() const { return path_; }

    static std::filesystem::path wide(const std::string& path) { return std::filesystem::path(toUtf16(path)); }

private:
    std::string path_;
};

std::string contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string contents(const std::string& path) {
    return contents(TempFolder::wide(path));
}

std::vector<std::wstring> namesIn(const std::filesystem::path& folder) {
    std::vector<std::wstring> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().wstring());
    }
    return names;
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

TEST_F(Registry, ValuesOutsideTheCodePageKeepTheirLetters) {
    forget("TestWide");
    const std::string path = std::string("D:\\") + kFolder + "\\" + kName + ".vxb";
    ASSERT_TRUE(writeRegistryValue("TestWide", path.c_str()));
    EXPECT_EQ(wideValue("TestWide"), std::wstring(L"D:\\") + kWideFolder + L"\\" + kWideName + L".vxb");
    std::string read;
    ASSERT_TRUE(readRegistryString("TestWide", read));
    EXPECT_EQ(read, path);

    setWide("InstallPath", std::wstring(L"D:\\") + kWideFolder);
    char buffer[kPathSize];
    ASSERT_TRUE(readInstallPath(buffer));
    EXPECT_EQ(std::string(buffer), std::string("D:\\") + kFolder);
}

TEST(Utf16, ConvertsBothWays) {
    const struct {
        std::string utf8;
        std::wstring utf16;
    } cases[] = {
        {"", L""},
        {"C:\\Banks\\a.vxb", L"C:\\Banks\\a.vxb"},
        {kFolder, kWideFolder},
        {std::string(kName) + ".vxb", std::wstring(kWideName) + L".vxb"},
        {"\xf0\x9f\x8e\xb9", L"\U0001F3B9"},  // beyond 16 bits: a surrogate pair
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toUtf16(c.utf8), c.utf16) << c.utf8;
        EXPECT_EQ(toUtf8(c.utf16), c.utf8) << c.utf8;
    }
    // Half a surrogate pair, as a file name may hold: no UTF-8 names it.
    EXPECT_EQ(toUtf8(std::wstring(L"a") + wchar_t(0xD800) + L"b"), "");
}

// A path that is not UTF-8, as older versions stored it in the last-folder file, still names the
// file the ANSI calls named.
TEST(Utf16, TextInTheCodePageNamesWhatTheAnsiCallsNamed) {
    TempFolder folder("ansi");
    const std::string name = joinPath(folder.path(), "Kl\xe4nge.cfg");
    HANDLE file = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, "old", 3, &written, nullptr);
    CloseHandle(file);
    InputFile input(name.c_str(), kSmallFileLimit);
    ASSERT_TRUE(input.isOpen()) << input.error().code;
    EXPECT_EQ(input.size(), 3u);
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
    TempFolder banks(kFolder);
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

    SetFileAttributesW(toUtf16(target).c_str(), FILE_ATTRIBUTE_READONLY);
    FileReplacement readOnly(target);
    EXPECT_FALSE(readOnly.isOpen());
    EXPECT_EQ(readOnly.error().problem, FileProblem::readOnly);
    SetFileAttributesW(toUtf16(target).c_str(), FILE_ATTRIBUTE_NORMAL);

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

// A bank in a folder and under a name that no code page holds both: saved through the safe
// replacement, read back whole, saved again over it (a leftover of an unfinished save beside it
// is removed), and a refused save leaves it as it was.
TEST(Files, ABankPathOutsideEveryCodePageSavesAndReadsBack) {
    TempFolder base("unicode");
    const std::filesystem::path wideFolder = TempFolder::wide(base.path()) / kWideFolder;
    const std::filesystem::path wideBank = wideFolder / (std::wstring(kWideName) + L".vxb");
    ASSERT_TRUE(std::filesystem::create_directory(wideFolder));
    const std::string folder = joinPath(base.path(), kFolder);
    const std::string bank = joinPath(folder, std::string(kName) + ".vxb");
    EXPECT_TRUE(isWritableFolder(folder));

    auto saved = std::make_unique<ScratchBank>();
    for (int row = 0; row < kNumPrograms; ++row) {
        for (int position = 0; position < kNumParameters; ++position) {
            // Exact in binary; 0 where the file says "not used".
            const bool unused = position == 25 || position == 26 || position == 27 || position == 38 || position == 48;
            saved->values[row][position] = unused ? 0.0f : static_cast<float>((row + position) % 64) / 64.0f;
        }
        copyText(saved->names[row].data(), kScratchNameSize, "Patch " + std::to_string(row));
    }
    FileError error;
    ASSERT_TRUE(writeBankFile(bank.c_str(), *saved, error)) << error.code;
    EXPECT_EQ(namesIn(wideFolder), std::vector<std::wstring>{wideBank.filename().wstring()});
    auto read = std::make_unique<ScratchBank>();
    ASSERT_TRUE(readBankFile(bank.c_str(), *read, error)) << static_cast<int>(error.problem);
    EXPECT_EQ(read->values, saved->values);
    EXPECT_EQ(read->names, saved->names);

    const std::filesystem::path leftover =
        wideFolder / (wideBank.filename().wstring() + L".tmp-" + std::to_wstring(GetCurrentProcessId()) + L"-99");
    std::ofstream(leftover) << "half";
    std::filesystem::last_write_time(leftover, std::filesystem::file_time_type::clock::now() - std::chrono::hours(2));
    copyText(saved->names[0].data(), kScratchNameSize, "Changed");
    ASSERT_TRUE(writeBankFile(bank.c_str(), *saved, error)) << error.code;
    EXPECT_EQ(namesIn(wideFolder), std::vector<std::wstring>{wideBank.filename().wstring()});
    ASSERT_TRUE(readBankFile(bank.c_str(), *read, error));
    EXPECT_STREQ(read->names[0].data(), "Changed");

    const std::string before = contents(wideBank);
    SetFileAttributesW(wideBank.c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_FALSE(writeBankFile(bank.c_str(), *read, error));
    EXPECT_EQ(error.problem, FileProblem::readOnly);
    SetFileAttributesW(wideBank.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(contents(wideBank), before);
}

TEST(Libraries, LoadFromAFolderOutsideEveryCodePage) {
    TempFolder base("library");
    const std::filesystem::path wideFolder = TempFolder::wide(base.path()) / kWideFolder;
    ASSERT_TRUE(std::filesystem::create_directory(wideFolder));
    std::filesystem::copy_file(VNX_FS_DLL, wideFolder / (std::wstring(kWideName) + L".dll"));
    const SharedLibrary library(joinPath(joinPath(base.path(), kFolder), std::string(kName) + ".dll"));
    ASSERT_TRUE(library.isLoaded());
    EXPECT_NE(library.symbol("qrtOpenBankSelector"), nullptr);
    EXPECT_EQ(library.symbol("qrtNoSuchExport"), nullptr);
    EXPECT_FALSE(SharedLibrary(joinPath(base.path(), "missing.dll")).isLoaded());
}

}  // namespace
}  // namespace vnx
