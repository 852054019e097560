// Files that are not what they seem: FIFOs in the place of every file the plug-in reads, saves
// through symbolic links and over files it may not replace, and the temporary files of saves
// that were killed.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <memory>
#include <set>

#include "files/FileErrorText.h"
#include "platform/FileReplacement.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "tests/files/FileTestSupport.h"
#include "tests/support/PluginFixture.h"

namespace vnx::test {
namespace {

namespace fs = std::filesystem;

using PathBuffer = std::array<char, kPathSize>;

PathBuffer pathBuffer(const std::string& text) {
    PathBuffer buffer{};
    copyText(buffer.data(), buffer.size(), text);
    return buffer;
}

std::set<std::string> filesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

class FileSafety : public PluginFixture {
protected:
    bool save(bool bank, const std::string& path) {
        PathBuffer buffer = pathBuffer(path);
        return bank ? plugin->instrument().saveBank(buffer.data()) : plugin->instrument().savePatch(buffer.data());
    }

    std::string settingsFile() const { return config_.file("QRT/Varnoxel.ini"); }

    TempDir files_{"safety"};
};

TEST_F(FileSafety, AFifoInThePlaceOfAnyFileReadIsRefusedWithoutWaiting) {
    std::unique_ptr<SynthPlugin> started;
    bool result = true;
    const struct {
        const char* what;
        std::string fifo;
        std::function<void()> operation;
        std::string reason;  // for the editor's operations
    } cases[] = {
        {"default bank at construction", install_.file("VarnoxelDefault.vxb"),
         [&] { started = std::make_unique<SynthPlugin>(&FakeHost::callback); }, ""},
        {"settings file at construction", settingsFile(),
         [&] { started = std::make_unique<SynthPlugin>(&FakeHost::callback); }, ""},
        {"last-folder file", install_.file("vnxdefault.cfg"),
         [&] { result = plugin->instrument().loadBank("bare.vxb"); },
         "No folder known for bare.vxb: choose it by its full path"},
        {"loaded bank", files_.file("pipe.vxb"),
         [&] { result = plugin->instrument().loadBank(files_.file("pipe.vxb").c_str()); }, "Not a file: pipe.vxb"},
        {"loaded patch", files_.file("pipe.vxp"),
         [&] { result = plugin->instrument().loadPatch(files_.file("pipe.vxp").c_str()); }, "Not a file: pipe.vxp"},
    };
    for (const auto& c : cases) {
        fs::remove(c.fifo);
        ASSERT_TRUE(makeFifo(c.fifo)) << c.what;
        started.reset();
        result = true;
        EXPECT_TRUE(returnsWithoutWaiting(c.fifo, c.operation)) << c.what << " waited for a writer";
        if (started) {
            // Neither settings nor default bank: the Init bank.
            EXPECT_STREQ(started->instrument().store().program(0).name(), "Varnoxel 1") << c.what;
        } else {
            EXPECT_FALSE(result) << c.what;
            EXPECT_STREQ(plugin->instrument().lastFileError(), c.reason.c_str()) << c.what;
        }
        EXPECT_TRUE(fs::is_fifo(c.fifo)) << c.what << ": the FIFO was replaced";
        fs::remove(c.fifo);
        if (!fs::exists(settingsFile())) {
            config_.writeSetting("InstallPath", install_.path());
        }
    }
}

TEST_F(FileSafety, SavesGoThroughLinksAndRefuseWhatTheyMayNotReplace) {
    const std::string target = files_.file("target.vxb");
    fs::create_symlink("target.vxb", files_.file("link.vxb"));
    fs::create_symlink(files_.file("link.vxb"), files_.file("chain.vxb"));  // absolute, to a link
    fs::create_symlink("made.vxb", files_.file("dangling.vxb"));
    writeFile(files_.file("locked.vxb"), "previous");
    fs::permissions(files_.file("locked.vxb"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::create_symlink("locked.vxb", files_.file("to-locked.vxb"));
    fs::create_symlink("loop.vxb", files_.file("loop.vxb"));
    ASSERT_TRUE(makeFifo(files_.file("pipe.vxb")));

    const struct {
        const char* name;
        std::string written;  // the file that receives the text; empty when the save is refused
        std::string reason;
    } cases[] = {
        {"link.vxb", target, ""},
        {"chain.vxb", target, ""},
        {"dangling.vxb", files_.file("made.vxb"), ""},
        {"locked.vxb", "", "locked.vxb is read-only"},
        {"to-locked.vxb", "", "to-locked.vxb is read-only"},
        {"loop.vxb", "", "Cannot write loop.vxb: Too many levels of symbolic links"},
        {"pipe.vxb", "", "Not a file: pipe.vxb"},
    };
    for (const bool bank : {true, false}) {
        for (const auto& c : cases) {
            writeFile(target, "previous");
            fs::remove(files_.file("made.vxb"));
            const std::set<std::string> present = filesIn(files_.path());
            EXPECT_EQ(save(bank, files_.file(c.name)), c.written.size() > 0) << c.name;
            EXPECT_STREQ(plugin->instrument().lastFileError(), c.reason.c_str()) << c.name;
            if (!c.written.empty()) {
                EXPECT_EQ(crlfLines(readFile(c.written)).size(), bank ? 16898u : 68u) << c.name;
            }
            std::set<std::string> after = filesIn(files_.path());
            after.erase("made.vxb");
            EXPECT_EQ(after, present) << c.name << ": a file was added or taken away";
        }
    }
    // The links are links still, leading where they led.
    EXPECT_EQ(fs::read_symlink(files_.file("link.vxb")), "target.vxb");
    EXPECT_EQ(fs::read_symlink(files_.file("chain.vxb")), files_.file("link.vxb"));
    EXPECT_EQ(fs::read_symlink(files_.file("dangling.vxb")), "made.vxb");
    EXPECT_EQ(readFile(files_.file("locked.vxb")), "previous");
    EXPECT_EQ(fs::status(files_.file("locked.vxb")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_TRUE(fs::is_fifo(files_.file("pipe.vxb")));
}

// A save killed between creating its temporary file and the rename leaves that file behind;
// the next save into the folder removes it, and anything not named exactly so stays.
TEST_F(FileSafety, LeftoversOfKilledSavesAreRemovedByTheNextSave) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        FileReplacement killed(files_.file("killed.vxb"));
        killed.write("half a bank");
        std::fflush(nullptr);
        ::kill(::getpid(), SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    const std::string gone = std::to_string(child);  // no process has this number now
    const std::string self = std::to_string(::getpid());
    const std::string leftover = "killed.vxb.tmp-" + gone + "-";
    std::string killedTemp;
    for (const std::string& name : filesIn(files_.path())) {
        if (name.rfind(leftover, 0) == 0) {
            killedTemp = name;
        }
    }
    ASSERT_FALSE(killedTemp.empty()) << "the killed save left no temporary file";

    const std::set<std::string> removed = {killedTemp, "a.vxb.tmp-" + self + "-7"};  // the second an hour old
    const std::set<std::string> kept = {
        "b.vxb.tmp-" + self + "-8",  // this process may still be writing it
        "c.vxb.tmp-" + gone,        "d.vxb.tmp-" + gone + "-1.bak", "e.vxb.tmp-x-1", "f.vxb.tmp-" + gone + "-",
        ".tmp-" + gone + "-1",      "g.vxb.tmp-" + gone + "-1-2",   "h.vxb",
    };
    for (const std::string& name : kept) {
        writeFile(files_.file(name), "not ours");
    }
    writeFile(files_.file("a.vxb.tmp-" + self + "-7"), "old");
    fs::last_write_time(files_.file("a.vxb.tmp-" + self + "-7"),
                        fs::file_time_type::clock::now() - std::chrono::hours(2));
    fs::create_directory(files_.file("i.vxb.tmp-" + gone + "-1"));  // only files are removed

    ASSERT_TRUE(save(true, files_.file("new.vxb")));
    std::set<std::string> expected = kept;
    expected.insert({"i.vxb.tmp-" + gone + "-1", "new.vxb"});
    EXPECT_EQ(filesIn(files_.path()), expected);
}

// The panel's text names the file by its base name, cut short enough for the reason to fit.
TEST(FileErrorText, ReasonsNameTheFileShortly) {
    char text[160];
    const struct {
        FileError error;
        std::string path;
        std::string text;
    } cases[] = {
        {{FileProblem::writeFailed, ENOSPC}, "/banks/x.vxb", "Cannot write x.vxb: No space left on device"},
        {{FileProblem::openFailed, EACCES}, "x.vxb", "Cannot open x.vxb: Permission denied"},
        {{FileProblem::badContent, 0}, "/x.vxb", "x.vxb is not a Varnoxel patch"},
        {{FileProblem::notRegular, 0}, "/banks/", "Not a file: /banks/"},
        {{}, "/banks/x.vxb", ""},
    };
    for (const auto& c : cases) {
        describeFileError(c.error, c.path.c_str(), "patch", text, sizeof text);
        EXPECT_EQ(text, c.text);
    }
    // 60 bytes of a long name at most, not ending inside a character of two bytes ("é").
    std::string name = "/banks/" + std::string(40, 'a');
    std::string shown = std::string(40, 'a');
    for (int i = 0; i < 20; ++i) {
        name += "\xC3\xA9";
        shown += i < 8 ? "\xC3\xA9" : "";
    }
    describeFileError({FileProblem::readOnly, 0}, (name + ".vxb").c_str(), "bank", text, sizeof text);
    EXPECT_EQ(text, shown + "... is read-only");
}

TEST(SettingsFile, WritesGoThroughALinkAndLeaveAloneWhatTheyCannotRead) {
    TempDir config("config");
    config.setAsConfigHome();
    TempDir elsewhere("elsewhere");
    const std::string settings = config.file("QRT/Varnoxel.ini");
    fs::create_directories(config.file("QRT"));
    fs::create_symlink(elsewhere.file("real.ini"), settings);
    writeFile(elsewhere.file("real.ini"), "InstallPath=/opt/varnoxel\n");
    ASSERT_TRUE(writeRegistryValue("LatestPath", "/a/b.vxb"));
    EXPECT_TRUE(fs::is_symlink(settings));
    EXPECT_EQ(readFile(elsewhere.file("real.ini")), "InstallPath=/opt/varnoxel\nLatestPath=/a/b.vxb\n");
    fs::remove(settings);

    const std::string tooLarge = "InstallPath=/opt/varnoxel\n" + std::string(64 * 1024, '#');
    const std::string readOnly = "InstallPath=/opt/varnoxel\n";
    const struct {
        const char* what;
        std::function<void()> make;
        bool readable;
        std::string contents;  // of a regular file, the same afterwards
    } cases[] = {
        {"a FIFO", [&] { makeFifo(settings); }, false, ""},
        {"a folder", [&] { fs::create_directory(settings); }, false, ""},
        {"larger than 64 KiB", [&] { writeFile(settings, tooLarge); }, false, tooLarge},
        {"read-only",
         [&] {
             writeFile(settings, readOnly);
             fs::permissions(settings, fs::perms::owner_read);
         },
         true, readOnly},
    };
    for (const auto& c : cases) {
        c.make();
        EXPECT_TRUE(returnsWithoutWaiting(settings, [&] {
            char value[kRegistryValueSize] = "stale";
            EXPECT_EQ(readRegistryValue("InstallPath", value, sizeof value), c.readable) << c.what;
            EXPECT_FALSE(writeRegistryValue("LatestPath", "/x.vxb")) << c.what;
        })) << c.what;
        if (!c.contents.empty()) {
            EXPECT_EQ(readFile(settings), c.contents) << c.what;
        }
        EXPECT_EQ(filesIn(config.file("QRT")), std::set<std::string>{"Varnoxel.ini"}) << c.what;
        fs::remove(settings);
    }
}

}  // namespace
}  // namespace vnx::test
