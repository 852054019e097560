// The editor's actions without an X server: patch stepping, renaming, the file buttons through a
// stand-in selector library or a stand-in desktop dialog, and patch evolution, carried out only
// while the panel is up and only on the thread that built it.
#include <gtest/gtest.h>
#include <signal.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "editor/EditorControls.h"
#include "editor/FileSelector.h"
#include "editor/SynthEditor.h"
#include "tests/editor/EditorFixture.h"
#include "tests/support/PrivateXServer.h"

namespace vnx::test {
namespace {

constexpr int kNameFieldRow = 76, kProgramNumberRow = 75;

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct ProgramCopy {
    std::array<float, 64> values{};
    std::string name;
    // Files hold values as decimal text: equal within what that text keeps, and only for the
    // parameters files carry (not the unused ones, which have no control either).
    bool operator==(const ProgramCopy& other) const {
        for (size_t k = 0; k < values.size(); ++k) {
            if (hasNoControl(static_cast<int>(k)))
                continue;
            if (std::abs(values[k] - other.values[k]) > 1e-5f)
                return false;
        }
        return name == other.name;
    }
};
void PrintTo(const ProgramCopy& p, std::ostream* out) {
    *out << '"' << p.name << "\" values";
    for (float v : p.values)
        *out << ' ' << v;
}

class EditorActionsTest : public EditorPluginFixture {
protected:
    void SetUp() override {
        ::unsetenv("VNX_FS_CHOICE");
        ::setenv("VNX_FS_LOG", files_.file("selector.log").c_str(), 1);
        if (const char* path = std::getenv("PATH"))
            oldPath_ = path;
    }
    void TearDown() override {
        ::unsetenv("VNX_FS_CHOICE");
        ::unsetenv("VNX_FS_LOG");
        ::setenv("PATH", oldPath_.c_str(), 1);
    }

    SynthEditor& editor() { return *plugin->synthEditor(); }
    CControl* row(int number) { return editor().control(number - 1); }
    NameField* nameField() { return static_cast<NameField*>(row(kNameFieldRow)); }

    // A later line of the settings file wins.
    void useSelectorLibraryIn(const std::string& folder) { config_.writeSetting("InstallPath", folder); }
    void choose(const std::string& path) { ::setenv("VNX_FS_CHOICE", path.c_str(), 1); }
    void cancelChoice() { ::unsetenv("VNX_FS_CHOICE"); }
    std::string selectorCalls() { return readFile(files_.file("selector.log")); }

    // A press and a release of the button with this tag, as the panel sends them.
    void click(int tag) {
        for (int r = 0; r < SynthEditor::kControlCount; ++r)
            if (kControlLayout[static_cast<size_t>(r)].tag == tag) {
                const CRect& rect = kControlLayout[static_cast<size_t>(r)].rect;
                const CPoint centre((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
                editor().getFrame()->mouseDown(nullptr, centre, kLButton);
                editor().getFrame()->mouseUp(nullptr, centre, kLButton);
                return;
            }
        FAIL() << "no control with tag " << tag;
    }
    ProgramCopy programCopy(int index) {
        ProgramCopy copy;
        for (int k = 0; k < 64; ++k)
            copy.values[static_cast<size_t>(k)] = plugin->instrument().store().program(index).value(k);
        copy.name = plugin->instrument().store().program(index).name();
        return copy;
    }
    void changeProgram(int index, float shift, const char* name) {
        for (int k = 0; k < 64; ++k)
            plugin->instrument().store().program(index).setValue(k, shift + 0.001f * static_cast<float>(k));
        plugin->instrument().store().program(index).setName(name);
    }
    // Every control bound to a parameter shows the parameter's value (after the idle that brings
    // the panel up to date).
    void expectControlsShowParameters() {
        editor().idle();
        for (int r = 0; r < SynthEditor::kControlCount; ++r) {
            const ControlLayout& layout = kControlLayout[static_cast<size_t>(r)];
            if (layout.shows < 0 || layout.shows >= 64 || layout.kind == ControlKind::ActionButton)
                continue;
            EXPECT_FLOAT_EQ(editor().control(r)->getValue(), plugin->getParameter(layout.shows)) << "row " << r + 1;
        }
        EXPECT_EQ(nameField()->getText(), plugin->instrument().store().program(plugin->getProgram()).name());
        EXPECT_FLOAT_EQ(row(kProgramNumberRow)->getValue(), plugin->instrument().programSelector());
    }
    // A stand-in for a desktop dialog program in folder: prints output, exits with status and
    // writes its arguments, one a line, to <name>.args.
    void writeDialog(const std::string& folder, const std::string& name, const std::string& output, int status) {
        const std::string script = folder + "/" + name;
        std::ofstream out(script);
        out << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << files_.file(name + ".args") << "'\n";
        if (!output.empty())
            out << "printf '%s\\n' '" << output << "'\n";
        out << "exit " << status << "\n";
        out.close();
        ::chmod(script.c_str(), 0755);
    }

    TempDir files_{"files"};
    std::string oldPath_;
};

TEST(SteppedProgramSelector, StepsOnlyExactMultiplesAndStopsAtTheEnds) {
    const struct {
        float selector;
        bool next;
        float expected;
    } cases[] = {
        {0.0f, true, 1.0f / 256},
        {0.0f, false, 0.0f},
        {1.0f / 256, false, 0.0f},
        {1.0f / 256, true, 2.0f / 256},
        {254.0f / 256, true, 255.0f / 256},
        {255.0f / 256, true, 255.0f / 256},
        {255.0f / 256, false, 254.0f / 256},
        {0.5f / 256, true, 0.0f},
        {0.5f / 256, false, 0.0f},
        {100.0f / 256 + 1e-6f, true, 0.0f},
        {100.0f / 256 + 1e-6f, false, 0.0f},
        {1.0f, true, 0.0f},
        {1.0f, false, 0.0f},
        {-1.0f / 256, false, 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_EQ(steppedProgramSelector(c.selector, c.next), c.expected)
            << c.selector * 256 << (c.next ? " next" : " previous");
}

TEST_F(EditorActionsTest, ArrowsMoveOneProgramAndRefreshNameAndNumber) {
    editor().openWithoutWindow();
    const struct {
        int program;
        float selector;  // < 0: the program's own
        int tag;
        int expected;
    } cases[] = {{0, -1, kActionNextPatch, 1},         {7, -1, kActionPreviousPatch, 6},
                 {255, -1, kActionNextPatch, 255},     {0, -1, kActionPreviousPatch, 0},
                 {9, 9.5f / 256, kActionNextPatch, 0}, {9, 9.5f / 256, kActionPreviousPatch, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.program) + " tag " + std::to_string(c.tag));
        plugin->setProgram(c.program);
        if (c.selector >= 0)
            plugin->instrument().store().setProgramSelector(c.selector);
        nameField()->setText("stale");
        click(c.tag);
        EXPECT_EQ(plugin->getProgram(), c.expected);
        EXPECT_EQ(plugin->instrument().programSelector(), static_cast<float>(c.expected) / 256);
        expectControlsShowParameters();
    }
}

// A button acts on its press (exactly 1) only; the host's indices past 63 are no actions at all.
TEST_F(EditorActionsTest, ButtonsActOnTheirPressAndTheHostHasNoActions) {
    const struct {
        bool host;  // the host sets the index, rather than the button sending the value
        float value;
        bool acts;
    } cases[] = {{false, 1.0f, true},         {false, 0.0f, false}, {false, 0.5f, false},
                 {false, 0.99999994f, false}, {true, 1.0f, false},  {true, 0.0f, false}};
    useSelectorLibraryIn(VNX_FS_FULL_DIR);
    editor().openWithoutWindow();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + (c.host ? " from the host" : " from the button"));
        const std::string target = files_.file("p" + std::to_string(&c - cases) + ".vxb");
        choose(target);
        plugin->setProgram(4);
        const ProgramCopy before = programCopy(4);
        const float slot0 = plugin->instrument().store().evolution().slotValues(0)[46];
        host.calls.clear();
        for (int tag : {kActionNextPatch, kActionPatchSave, kActionFirstGenerator + 2, kActionPopulateMore}) {
            if (c.host) {
                plugin->setParameter(tag, c.value);
                continue;
            }
            for (int r = 0; r < SynthEditor::kControlCount; ++r) {
                if (kControlLayout[static_cast<size_t>(r)].tag == tag) {
                    editor().control(r)->setValue(c.value);
                    editor().valueChanged(nullptr, editor().control(r));
                }
            }
        }
        editor().idle();
        EXPECT_EQ(plugin->getProgram(), c.acts ? 5 : 4);
        EXPECT_EQ(std::filesystem::exists(target), c.acts);
        if (!c.acts) {
            EXPECT_EQ(programCopy(4), before);
            EXPECT_EQ(plugin->instrument().store().evolution().slotValues(0)[46], slot0);
        }
        EXPECT_EQ(host.count(audioMasterAutomate), 0) << "a button is no parameter of the host's";
    }
    EXPECT_EQ(selectorCalls(), "qrtSavePatchSelector\n");
}

TEST_F(EditorActionsTest, PatchAndBankRoundTripThroughTheSelectorLibrary) {
    useSelectorLibraryIn(VNX_FS_FULL_DIR);
    editor().openWithoutWindow();
    plugin->setProgram(3);
    changeProgram(3, 0.2f, "Saved patch");
    plugin->setProgram(3);
    const ProgramCopy patch = programCopy(3);
    choose(files_.file("one.vxb"));
    click(kActionPatchSave);
    changeProgram(3, 0.6f, "Changed");
    click(kActionPatchLoad);
    EXPECT_EQ(programCopy(3), patch);
    expectControlsShowParameters();

    changeProgram(0, 0.1f, "First");
    changeProgram(255, 0.3f, "Last");
    std::vector<ProgramCopy> bank;
    for (int k = 0; k < 256; ++k)
        bank.push_back(programCopy(k));
    choose(files_.file("all.vxb"));
    click(kActionBankSave);
    changeProgram(0, 0.5f, "Other");
    changeProgram(255, 0.7f, "Other too");
    changeProgram(3, 0.8f, "Third");
    click(kActionBankLoad);
    for (int k = 0; k < 256; ++k)
        EXPECT_EQ(programCopy(k), bank[static_cast<size_t>(k)]) << "program " << k;
    expectControlsShowParameters();
    EXPECT_EQ(selectorCalls(),
              "qrtSavePatchSelector\nqrtOpenPatchSelector\nqrtSaveBankSelector\nqrtOpenBankSelector\n");
}

TEST_F(EditorActionsTest, CancelPerformsNoFileOperationDespiteAnEarlierLatestPath) {
    useSelectorLibraryIn(VNX_FS_FULL_DIR);
    editor().openWithoutWindow();
    // An earlier selection: a bank file of other programs.
    const std::string earlier = files_.file("earlier.vxb");
    for (int k = 0; k < 256; ++k)
        changeProgram(k, 0.4f, "Earlier");
    choose(earlier);
    click(kActionBankSave);
    ASSERT_TRUE(std::filesystem::exists(earlier));
    const auto written = std::filesystem::last_write_time(earlier);
    for (int k = 0; k < 256; ++k)
        changeProgram(k, 0.1f, "Now");
    cancelChoice();
    for (int tag : {kActionPatchLoad, kActionPatchSave, kActionBankLoad, kActionBankSave}) {
        SCOPED_TRACE(tag);
        config_.writeSetting("LatestPath", earlier);
        click(tag);
        for (int k : {0, 100, 255})
            EXPECT_EQ(programCopy(k).name, "Now");
        EXPECT_EQ(std::filesystem::last_write_time(earlier), written);
    }
    EXPECT_EQ(selectorCalls(),
              "qrtSaveBankSelector\nqrtOpenPatchSelector\nqrtSavePatchSelector\n"
              "qrtOpenBankSelector\nqrtSaveBankSelector\n");
}

// A path longer than the file operations take is refused with a notice, never cut into the name
// of a file the user did not choose: from the library, and from the desktop's dialog.
TEST_F(EditorActionsTest, APathTooLongIsRefusedWithANotice) {
    // Folders that exist, so that a cut path could be written: cut inside "é" (two bytes) at 1023.
    std::string folder = files_.path();
    while (folder.size() < kSelectedPathSize - 200) {
        folder += "/" + std::string(100, 'd');
    }
    std::filesystem::create_directories(folder);
    const std::string name = std::string(kSelectedPathSize - folder.size() - 3, 'x') + "\xc3\xa9.vxp";
    const std::string chosen = folder + "/" + name;
    ASSERT_GE(chosen.size(), kSelectedPathSize);
    useSelectorLibraryIn(VNX_FS_FULL_DIR);
    editor().openWithoutWindow();
    choose(chosen);
    for (int tag : {kActionPatchSave, kActionPatchLoad, kActionBankSave}) {
        SCOPED_TRACE(tag);
        click(tag);
        ASSERT_NE(editor().notice(), nullptr);
        EXPECT_NE(editor().notice()->getText().find("the path is longer than 1023 bytes"), std::string::npos);
        EXPECT_TRUE(std::filesystem::is_empty(folder)) << "nothing is saved under another name";
    }

    // The desktop's dialog answering the same path.
    useSelectorLibraryIn(files_.file("no-library"));
    TempDir bin("bin");
    const std::string script = bin.path() + "/zenity";
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' '" << chosen << "'\n";
    ::chmod(script.c_str(), 0755);
    ::setenv("PATH", bin.path().c_str(), 1);
    click(kActionPatchSave);
    ASSERT_TRUE(test::idleUntil([&] { editor().idle(); }, [&] { return !editor().fileDialogOpen(); }));
    ASSERT_NE(editor().notice(), nullptr);
    EXPECT_NE(editor().notice()->getText().find("Could not save the patch: the path is longer"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST_F(EditorActionsTest, ALibraryLackingOneExportStillServesTheOtherThree) {
    useSelectorLibraryIn(VNX_FS_LACKING_DIR);
    choose("/chosen/file.vxb");
    const struct {
        bool open, patch, served;
    } cases[] = {
        {false, true, true}, {false, false, true}, {true, true, true}, {true, false, false}, {false, true, true}};
    std::string calls;
    for (const auto& c : cases) {
        SCOPED_TRACE(selectorExportName(c.open, c.patch));
        std::string path = "untouched";
        EXPECT_EQ(chooseWithLibrary(c.open, c.patch, path), c.served ? LibraryChoice::chosen : LibraryChoice::none);
        EXPECT_EQ(path, c.served ? "/chosen/file.vxb" : "untouched");
        if (c.served)
            calls += std::string(selectorExportName(c.open, c.patch)) + "\n";
        EXPECT_EQ(selectorCalls(), calls);
    }
}

// The desktop dialog without a library: runs in a child process that idle() polls, starts in
// the last folder with the program's name proposed, belongs to the editor's top-level window,
// adds the kind's extension when the user typed none, and its chatter goes nowhere.
TEST_F(EditorActionsTest, WithoutTheLibraryTheDesktopDialogChoosesWithoutAShell) {
    const std::string last = files_.file("last folder");
    std::filesystem::create_directories(last);
    const struct {
        const char* name;
        bool zenity, kdialog;
        int status;
        bool open, patch;
        const char* printed;
        std::string expected;
        std::vector<std::string> arguments;  // of the program that ran, in order
    } cases[] = {
        {"zenity load",
         true,
         true,
         0,
         true,
         true,
         "/x/p.vxp",
         "/x/p.vxp",
         {"--file-selection", "--title=Load Patch", "--modal", "--filename=" + last + "/",
          "--file-filter=Varnoxel patches (*.vxp *.vxb) | *.vxp *.vxb", "--file-filter=All files | *"}},
        {"zenity save of a patch named with a slash",
         true,
         false,
         0,
         false,
         true,
         "/x/mylead",
         "/x/mylead.vxp",
         {"--file-selection", "--title=Save Patch", "--modal", "--filename=" + last + "/Lead-Bass 2.vxp", "--save",
          "--confirm-overwrite", "--file-filter=Varnoxel patches (*.vxp *.vxb) | *.vxp *.vxb",
          "--file-filter=All files | *"}},
        {"zenity save of a bank",
         true,
         false,
         0,
         false,
         false,
         "/x/a b;$HOME*",
         "/x/a b;$HOME*.vxb",
         {"--file-selection", "--title=Save Bank", "--modal", "--filename=" + last + "/", "--save",
          "--confirm-overwrite", "--file-filter=Varnoxel banks (*.vxb) | *.vxb", "--file-filter=All files | *"}},
        {"an extension typed is kept", true, false, 0, false, false, "/x/my.bank", "/x/my.bank", {}},
        {"zenity cancel", true, true, 1, true, false, "", "", {}},
        {"zenity fails though it printed", true, false, 5, true, false, "/x/q.vxb", "", {}},
        {"kdialog load",
         false,
         true,
         0,
         true,
         false,
         "/y/b.vxb",
         "/y/b.vxb",
         {"--title", "Load Bank", "--getopenfilename", last + "/", "Varnoxel banks (*.vxb)"}},
        {"kdialog save",
         false,
         true,
         0,
         false,
         true,
         "/y/s",
         "/y/s.vxp",
         {"--title", "Save Patch", "--getsavefilename", last + "/Lead-Bass 2.vxp", "Varnoxel patches (*.vxp *.vxb)"}},
    };
    plugin->setProgram(4);
    plugin->instrument().store().program(4).setName("Lead/Bass 2");
    config_.writeSetting("InstallPath", files_.path());  // no fs.so there
    {
        // The last folder: where a file was last saved by full path.
        char path[kSelectedPathSize] = {};
        std::snprintf(path, sizeof path, "%s", (last + "/seed.vxb").c_str());
        ASSERT_TRUE(plugin->instrument().saveBank(path));
    }
    editor().openWithoutWindow();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir bin("bin");
        std::filesystem::remove(files_.file("zenity.args"));
        std::filesystem::remove(files_.file("kdialog.args"));
        if (c.zenity)
            writeDialog(bin.path(), "zenity", c.printed, c.status);
        if (c.kdialog)
            writeDialog(bin.path(), "kdialog", c.printed, c.status);
        ::setenv("PATH", bin.path().c_str(), 1);
        FileRequest request;
        request.open = c.open;
        request.patch = c.patch;
        request.folder = plugin->instrument().lastFolder();
        if (!c.open && c.patch)
            request.proposedName = fileNameOf(plugin->instrument().programName(4)) + fileExtension(true);
        DesktopFileDialog dialog;
        ASSERT_TRUE(dialog.start(request));
        EXPECT_TRUE(dialog.running());
        ASSERT_TRUE(test::idleUntil([] {}, [&] { return dialog.poll(); }));
        EXPECT_EQ(dialog.path(), c.expected);
        EXPECT_FALSE(c.zenity && std::filesystem::exists(files_.file("kdialog.args")));
        if (!c.arguments.empty()) {
            std::string expected;
            for (const std::string& a : c.arguments)
                expected += a + "\n";
            EXPECT_EQ(readFile(files_.file(c.zenity ? "zenity.args" : "kdialog.args")), expected);
        }
    }
    // With a parent window: attached to it.
    FileRequest attached;
    attached.parent = 4242;
    const auto zenity = DesktopFileDialog::arguments("/usr/bin/zenity", attached);
    EXPECT_NE(std::find(zenity.begin(), zenity.end(), "--attach=4242"), zenity.end());
    const auto kdialog = DesktopFileDialog::arguments("/usr/bin/kdialog", attached);
    const std::vector<std::string> attach{"--attach", "4242"};
    EXPECT_NE(std::search(kdialog.begin(), kdialog.end(), attach.begin(), attach.end()), kdialog.end());
    // No dialog program at all.
    ::setenv("PATH", "", 1);
    DesktopFileDialog none;
    EXPECT_FALSE(none.start(FileRequest{}));
}

// A program may block SIGINT and SIGTERM to take them with sigtimedwait (the standalone program
// does); the dialog must not inherit that, or closing the panel could not end it with SIGTERM.
TEST_F(EditorActionsTest, TheDesktopDialogStartsWithNoSignalBlockedWhateverTheCallerBlocks) {
    TempDir bin("bin");
    const std::string status = files_.file("dialog status");
    const std::string script = bin.path() + "/zenity";
    // perl (Debian's perl-base is always there), not sh: dash unblocks every signal as it starts.
    std::ofstream(script) << "#!/usr/bin/perl\nopen(my $in, '<', '/proc/self/status');\nopen(my $out, '>', '" << status
                          << "');\nprint $out grep { /^SigBlk:/ } <$in>;\n";
    ::chmod(script.c_str(), 0755);
    ::setenv("PATH", bin.path().c_str(), 1);
    sigset_t quit, before;
    sigemptyset(&quit);
    sigaddset(&quit, SIGINT);
    sigaddset(&quit, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &quit, &before);
    DesktopFileDialog dialog;
    const bool started = dialog.start(FileRequest{});
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    ASSERT_TRUE(started);
    ASSERT_TRUE(test::idleUntil([] {}, [&] { return dialog.poll(); }));
    EXPECT_EQ(readFile(status), "SigBlk:\t0000000000000000\n");
}

TEST_F(EditorActionsTest, TheSaveButtonWritesWhereTheDesktopDialogChoseWhileThePanelStaysResponsive) {
    TempDir bin("bin");
    const std::string target = files_.file("from dialog");
    // A dialog that takes its time, and prints warnings the host's log must not get.
    const std::string script = bin.path() + "/zenity";
    std::ofstream(script) << "#!/bin/sh\necho 'Gtk-WARNING: chatter' >&2\n/bin/sleep 0.3\nprintf '%s\\n' '" << target
                          << "'\n";
    ::chmod(script.c_str(), 0755);
    ::setenv("PATH", bin.path().c_str(), 1);
    editor().openWithoutWindow();
    // The host's own standard error, as a file.
    std::fflush(stderr);
    const int hostsError = ::dup(2);
    const int log = ::open(files_.file("host.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(log, 2);
    ::close(log);
    click(kActionPatchSave);
    ::dup2(hostsError, 2);
    ::close(hostsError);
    EXPECT_TRUE(editor().fileDialogOpen());
    EXPECT_FALSE(std::filesystem::exists(target + ".vxp"));
    // Meanwhile the panel follows the parameters, and another file button waits its turn.
    plugin->setParameter(46, 0.125f);
    editor().idle();
    EXPECT_FLOAT_EQ(row(6)->getValue(), 0.125f);
    click(kActionBankSave);
    ASSERT_TRUE(test::idleUntil([&] { editor().idle(); }, [&] { return !editor().fileDialogOpen(); }));
    EXPECT_TRUE(std::filesystem::exists(target + ".vxp"));
    EXPECT_FALSE(std::filesystem::exists(target + ".vxb"));
    EXPECT_EQ(readFile(files_.file("host.log")), "") << "the dialog's chatter goes nowhere";

    // No dialog program at all: the editor says what the buttons need.
    ::setenv("PATH", "", 1);
    std::filesystem::remove(target + ".vxp");
    click(kActionPatchSave);
    EXPECT_FALSE(editor().fileDialogOpen());
    ASSERT_NE(editor().notice(), nullptr);
    EXPECT_NE(editor().notice()->getText().find("zenity or kdialog"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(target + ".vxp"));
    // A dialog still open when the window closes ends with it.
    ::setenv("PATH", bin.path().c_str(), 1);
    click(kActionBankLoad);
    EXPECT_TRUE(editor().fileDialogOpen());
    editor().close();
    EXPECT_FALSE(editor().fileDialogOpen());
}

TEST_F(EditorActionsTest, TheNameFieldRenamesTheProgramFromKeysTheHostForwards) {
    const struct {
        const char* typed;
        int endKey;
        const char* stored;
    } cases[] = {
        {"Short", kVKeyReturn, "Short"},
        {"A name of thirty characters!!!", kVKeyEnter, "A name of thirty charac"},
        {"Dropped", kVKeyEscape, "A name of thirty charac"},
    };
    plugin->setProgram(2);
    plugin->instrument().store().program(2).setName("Old");
    editor().openWithoutWindow();
    const char* previous = "Old";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(dispatch(effEditKeyDown, 'x'), 0);  // not editing: the host keeps the key
        for (const float modifiers : {std::numeric_limits<float>::quiet_NaN(), -1.0f, 1e30f}) {
            EXPECT_EQ(dispatch(effEditKeyDown, 'x', 0, nullptr, modifiers), 0);  // no bits, no fault
        }
        const std::string shown = nameField()->getText();
        const CRect& rect = kControlLayout[kNameFieldRow - 1].rect;
        editor().getFrame()->mouseDown(nullptr, CPoint(rect.left + 5, rect.top + 5), kLButton);
        editor().getFrame()->mouseUp(nullptr, CPoint(rect.left + 5, rect.top + 5), kLButton);
        for (size_t i = 0; i < shown.size(); ++i)
            EXPECT_EQ(dispatch(effEditKeyDown, 0, kVKeyBack), 1);
        for (const char* p = c.typed; *p; ++p) {
            EXPECT_EQ(dispatch(effEditKeyDown, *p, 0), 1);
            EXPECT_EQ(dispatch(effEditKeyUp, *p, 0), 1);
        }
        EXPECT_STREQ(plugin->instrument().store().program(2).name(), previous);
        EXPECT_EQ(dispatch(effEditKeyDown, 0, c.endKey), 1);
        EXPECT_STREQ(plugin->instrument().store().program(2).name(), c.stored);
        EXPECT_EQ(nameField()->getText(), c.endKey == kVKeyEscape ? shown : std::string(c.typed));
        previous = c.stored;
    }
    // The typed text stays until the next refresh, which shows the stored name.
    plugin->setParameter(46, 0.25f);
    editor().idle();
    EXPECT_EQ(nameField()->getText(), "A name of thirty charac");
}

TEST_F(EditorActionsTest, GeneratorsAddAndPopulateChangeTheSoundAndThePanelFollows) {
    plugin->setProgram(6);
    editor().openWithoutWindow();
    const ProgramCopy start = programCopy(6);
    const auto& evolution = plugin->instrument().store().evolution();

    click(kActionPopulate);  // new children, the current program untouched
    EXPECT_EQ(programCopy(6), start);
    click(kActionFirstGenerator + 4);
    EXPECT_EQ(evolution.selectedChild(), 4);
    EXPECT_NE(programCopy(6).values, start.values);
    for (int k = 0; k < 64; ++k)
        EXPECT_EQ(plugin->getParameter(k), evolution.slotValues(4)[k]) << k;
    EXPECT_EQ(programCopy(6).name, start.name);
    expectControlsShowParameters();

    click(kActionAddToPool);
    click(kActionAddToPool);
    EXPECT_EQ(evolution.poolCount(), 2);
    click(kActionPopulateMore);
    EXPECT_EQ(evolution.poolCount(), 0);
    click(kActionFirstGenerator);
    for (int k = 0; k < 64; ++k)
        EXPECT_EQ(plugin->getParameter(k), evolution.slotValues(0)[k]) << k;
    expectControlsShowParameters();
    click(kActionFirstGenerator + 15);  // the snapshot taken by the last populate
    for (int k = 0; k < 64; ++k)
        EXPECT_EQ(plugin->getParameter(k), evolution.slotValues(15)[k]) << k;
    EXPECT_FALSE(!plugin->instrument().isActive());
    expectControlsShowParameters();
}

}  // namespace
}  // namespace vnx::test
