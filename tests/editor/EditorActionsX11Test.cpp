// The editor's action buttons in a real window on a private Xvfb server, pressed with XTest:
// patch stepping, the file buttons through the stand-in selector library and the notice of a
// failed file operation, typing a name, and the patch evolution buttons.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "editor/EditorControls.h"
#include "editor/SynthEditor.h"
#include "tests/editor/EditorWindowTest.h"

namespace vnx::test {
namespace {

// Button centres in frame coordinates.
constexpr CPoint kPrevious(421, 104), kNext(555, 104), kPatchLoad(588, 88), kPatchSave(629, 88), kBankLoad(588, 106),
    kBankSave(629, 106), kAdd(538, 139), kPopulate(602, 139), kWidePopulate(666, 139), kGenerator1(435, 158),
    kGenerator5(575, 158), kNameField(473, 104), kNoControl(740, 440);
constexpr int kNameFieldRow = static_cast<int>(PanelRow::PatchName);  // 0 based
constexpr int kProgramNumberRow = static_cast<int>(PanelRow::ProgramNumber);

class EditorActionsX11Test : public EditorWindowTest {
protected:
    void SetUp() override {
        EditorWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        config_.writeSetting("InstallPath", VNX_FS_FULL_DIR);
        ::unsetenv("VNX_FS_CHOICE");
        ::setenv("VNX_FS_LOG", files_.file("selector.log").c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("VNX_FS_CHOICE");
        ::unsetenv("VNX_FS_LOG");
        EditorWindowTest::TearDown();
    }
    // What the stand-in selector library was asked, one export name a line.
    std::string selectorCalls() {
        std::ifstream in(files_.file("selector.log"));
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Lets the editor take every event sent so far.
    void settle() {
        XSync(display, False);
        for (int i = 0; i < 10; ++i) {
            dispatch(effEditIdle);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    void click(const CPoint& p) {
        moveTo(p);
        button(true);
        button(false);
        settle();
    }
    void key(KeySym sym) {
        const KeyCode code = XKeysymToKeycode(display, sym);
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        XTestFakeKeyEvent(display, code, False, CurrentTime);
        XSync(display, False);
    }
    std::vector<float> programValues(int program) {
        std::vector<float> values;
        for (int k = 0; k < 64; ++k)
            values.push_back(plugin->instrument().store().program(program).value(k));
        return values;
    }
    // The values a file carries (all but the unused parameters), as precise as its text.
    void expectSameInFiles(const std::vector<float>& got, const std::vector<float>& expected) {
        for (size_t k = 0; k < 64; ++k)
            if (!hasNoControl(static_cast<int>(k))) {
                EXPECT_NEAR(got[k], expected[k], 1e-5f) << k;
            }
    }
    void expectPanelShowsTheCurrentProgram() {
        for (int r = 0; r < SynthEditor::kControlCount; ++r) {
            const ControlLayout& layout = kControlLayout[static_cast<size_t>(r)];
            if (layout.shows < 0 || layout.shows >= 64 || layout.kind == ControlKind::ActionButton)
                continue;
            EXPECT_FLOAT_EQ(editor().control(r)->getValue(), plugin->getParameter(layout.shows)) << "row " << r + 1;
        }
        EXPECT_EQ(static_cast<NameField*>(editor().control(kNameFieldRow))->getText(),
                  plugin->instrument().store().program(plugin->getProgram()).name());
        EXPECT_FLOAT_EQ(editor().control(kProgramNumberRow)->getValue(), plugin->instrument().programSelector());
    }

    TempDir files_{"files"};
};

TEST_F(EditorActionsX11Test, ArrowsStopAtBothEndsAndAnOffGridSelectorGoesToProgram1) {
    openEditor();
    const struct {
        int program;
        float selector;  // < 0: the program's own
        CPoint arrow;
        int expected;
    } cases[] = {{255, -1, kNext, 255},     {0, -1, kPrevious, 0},        {254, -1, kNext, 255},
                 {255, -1, kPrevious, 254}, {40, 40.25f / 256, kNext, 0}, {40, 40.25f / 256, kPrevious, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.program) + (c.arrow.x == kNext.x ? " next" : " previous"));
        plugin->setProgram(c.program);
        if (c.selector >= 0)
            plugin->instrument().store().setProgramSelector(c.selector);
        host.calls.clear();
        click(c.arrow);
        const int tag = c.arrow.x == kNext.x ? kActionNextPatch : kActionPreviousPatch;
        EXPECT_TRUE(automated(tag).empty()) << "a button is no parameter of the host's";
        EXPECT_EQ(plugin->getProgram(), c.expected);
        EXPECT_EQ(plugin->instrument().programSelector(), static_cast<float>(c.expected) / 256);
        expectPanelShowsTheCurrentProgram();
    }
}

TEST_F(EditorActionsX11Test, APressActsOnceAndLeavingAndComingBackActsAgain) {
    plugin->setProgram(10);
    openEditor();
    moveTo(kNext);
    button(true);
    settle();
    EXPECT_EQ(plugin->getProgram(), 11);
    button(false);
    settle();
    EXPECT_EQ(plugin->getProgram(), 11);
    moveTo(kNext);
    button(true);
    settle();
    moveTo(CPoint(555, 140));
    settle();
    EXPECT_EQ(plugin->getProgram(), 12);
    moveTo(kNext);
    settle();
    EXPECT_EQ(plugin->getProgram(), 13);
    button(false);
    settle();
    EXPECT_EQ(plugin->getProgram(), 13);
    EXPECT_TRUE(automated(kActionNextPatch).empty());
}

TEST_F(EditorActionsX11Test, ANameTypedInTheWindowIsStoredCutTo23Characters) {
    plugin->setProgram(5);
    openEditor();
    click(kNameField);
    auto* field = static_cast<NameField*>(editor().control(kNameFieldRow));
    ASSERT_TRUE(field->isEditing());
    for (size_t i = 0; i < field->getText().size(); ++i)
        key(XK_BackSpace);
    const std::string typed = "abcdefghijklmnopqrstuvwxyz0123";
    for (char ch : typed)
        key(static_cast<KeySym>(ch));  // Latin-1 keysyms equal the characters
    settle();
    EXPECT_EQ(field->getEditText(), typed);
    EXPECT_STRNE(plugin->instrument().store().program(5).name(), typed.substr(0, 23).c_str());
    key(XK_Return);
    ASSERT_TRUE(idleUntil([&] {
        return std::string(plugin->instrument().store().program(5).name()) == typed.substr(0, 23);
    })) << plugin->instrument().store().program(5).name();
    EXPECT_EQ(static_cast<NameField*>(editor().control(kNameFieldRow))->getText(), typed);
    // Escape drops what was typed.
    click(kNameField);
    key(XK_x);
    key(XK_Escape);
    settle();
    EXPECT_EQ(std::string(plugin->instrument().store().program(5).name()), typed.substr(0, 23));
}

TEST_F(EditorActionsX11Test, FileButtonsRoundTripThroughTheSelectorLibraryAndCancelDoesNothing) {
    plugin->setProgram(2);
    plugin->instrument().store().program(2).setName("Round trip");
    for (int k = 0; k < 64; ++k)
        plugin->instrument().store().program(2).setValue(k, 0.01f * static_cast<float>(k));
    plugin->setProgram(2);
    openEditor();
    const std::vector<float> patch = programValues(2);

    ::setenv("VNX_FS_CHOICE", files_.file("patch.vxb").c_str(), 1);
    click(kPatchSave);
    for (int k = 0; k < 64; ++k)
        plugin->instrument().store().program(2).setValue(k, 0.9f);
    click(kPatchLoad);
    expectSameInFiles(programValues(2), patch);
    EXPECT_STREQ(plugin->instrument().store().program(2).name(), "Round trip");
    expectPanelShowsTheCurrentProgram();

    ::setenv("VNX_FS_CHOICE", files_.file("bank.vxb").c_str(), 1);
    plugin->instrument().store().program(200).setName("Far away");
    click(kBankSave);
    plugin->instrument().store().program(200).setName("Changed");
    for (int k = 0; k < 64; ++k)
        plugin->instrument().store().program(2).setValue(k, 0.5f);
    click(kBankLoad);
    EXPECT_STREQ(plugin->instrument().store().program(200).name(), "Far away");
    expectSameInFiles(programValues(2), patch);
    expectPanelShowsTheCurrentProgram();

    // Cancel: the library empties LatestPath, which held the bank chosen before.
    ::unsetenv("VNX_FS_CHOICE");
    plugin->instrument().store().program(200).setName("Changed");
    for (int k = 0; k < 64; ++k)
        plugin->instrument().store().program(2).setValue(k, 0.5f);
    std::filesystem::remove(files_.file("patch.vxb"));
    for (const CPoint& b : {kBankLoad, kPatchLoad, kPatchSave}) {
        config_.writeSetting("LatestPath", files_.file(b.x == kPatchSave.x ? "patch.vxb" : "bank.vxb"));
        click(b);
    }
    EXPECT_STREQ(plugin->instrument().store().program(200).name(), "Changed");
    EXPECT_EQ(programValues(2), std::vector<float>(64, 0.5f));
    EXPECT_FALSE(std::filesystem::exists(files_.file("patch.vxb")));
}

TEST_F(EditorActionsX11Test, EvolutionButtonsChangeTheSoundAndEveryControlFollows) {
    plugin->setProgram(7);
    openEditor();
    const std::vector<float> start = programValues(7);
    click(kPopulate);
    EXPECT_EQ(programValues(7), start);
    click(kGenerator5);
    EXPECT_NE(programValues(7), start);
    EXPECT_EQ(plugin->instrument().store().evolution().selectedChild(), 4);
    expectPanelShowsTheCurrentProgram();
    click(kAdd);
    EXPECT_EQ(plugin->instrument().store().evolution().poolCount(), 1);
    const std::vector<float> child = programValues(7);
    click(kWidePopulate);
    EXPECT_EQ(plugin->instrument().store().evolution().poolCount(), 0);
    click(kGenerator1);
    EXPECT_NE(programValues(7), child);
    for (int k = 0; k < 64; ++k)
        EXPECT_EQ(plugin->getParameter(k), plugin->instrument().store().evolution().slotValues(0)[k]) << k;
    expectPanelShowsTheCurrentProgram();
    settle();
    EXPECT_FALSE(!plugin->instrument().isActive());
}

// The host has parameters 0 to 63 only: what it sets beyond them is no action of the editor's,
// with the window open or closed.
TEST_F(EditorActionsX11Test, TheHostsIndicesPast63AreNoActions) {
    const std::string target = files_.file("automated.vxb");
    ::setenv("VNX_FS_CHOICE", target.c_str(), 1);
    plugin->setProgram(20);
    const std::vector<float> before = programValues(20);
    for (const bool open : {false, true}) {
        if (open) {
            openEditor();
        }
        for (int index : {kActionPreviousPatch, kActionNextPatch, kActionPatchSave, kActionBankSave,
                          kActionFirstGenerator, kActionAddToPool, kActionPopulate, kActionPopulateMore}) {
            plugin->setParameter(index, 1.0f);
        }
        settle();
        EXPECT_EQ(plugin->getProgram(), 20) << open;
        EXPECT_EQ(programValues(20), before) << open;
        EXPECT_FALSE(std::filesystem::exists(target)) << open;
    }
}

TEST_F(EditorActionsX11Test, AFailedFileOperationShowsANoticeUntilTheNextAction) {
    std::ofstream(files_.file("notes.txt")) << "Not a bank at all\n";
    const std::string saved = files_.file("saved.vxb");
    openEditor();
    const std::vector<unsigned long> header = onScreen(editor().getFrame(), kNoticeRect);
    const std::vector<unsigned long> panel = onScreen(editor().getFrame(), CRect(0, 0, 769, 462));
    enum class Then { Click, Key, CancelledLoad };
    const struct {
        const char* name;
        CPoint button;
        VstInt32 tag;
        std::string choice;  // empty: the user cancels
        const char* notice;  // null: none
        Then then;
    } cases[] = {
        {"a load of a file that is no bank", kBankLoad, kActionBankLoad, files_.file("notes.txt"),
         "Could not load the bank", Then::Click},
        {"a load of a missing patch", kPatchLoad, kActionPatchLoad, files_.file("missing.vxb"),
         "Could not load the patch", Then::Key},
        {"a save into a missing folder", kPatchSave, kActionPatchSave, files_.file("no folder/p.vxb"),
         "Could not save the patch", Then::CancelledLoad},
        {"a bank save that works", kBankSave, kActionBankSave, saved, nullptr, Then::Click},
        {"a load that works", kBankLoad, kActionBankLoad, saved, nullptr, Then::Click},
        {"a cancelled load", kBankLoad, kActionBankLoad, "", nullptr, Then::Click},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.choice.empty())
            ::unsetenv("VNX_FS_CHOICE");
        else
            ::setenv("VNX_FS_CHOICE", c.choice.c_str(), 1);
        host.calls.clear();
        const size_t calls = selectorCalls().size();
        click(c.button);
        ASSERT_TRUE(idleUntil([&] { return selectorCalls().size() > calls; }));  // the button acted
        EXPECT_TRUE(automated(c.tag).empty());
        if (!c.notice) {
            EXPECT_EQ(editor().notice(), nullptr);
            EXPECT_TRUE(idleUntil([&] { return onScreen(editor().getFrame(), kNoticeRect) == header; }));
            continue;
        }
        ASSERT_NE(editor().notice(), nullptr);
        const std::string reason = plugin->instrument().lastFileError();
        EXPECT_EQ(editor().notice()->getText(), reason.empty() ? c.notice : c.notice + (": " + reason));
        EXPECT_TRUE(idleUntil([&] { return onScreen(editor().getFrame(), kNoticeRect) != header; }));
        // Only the header strip changed: every control is still in sight.
        const std::vector<unsigned long> now = onScreen(editor().getFrame(), CRect(0, 0, 769, 462));
        for (int y = 0; y < 462; ++y)
            for (int x = 0; x < 769; ++x)
                if (now[static_cast<size_t>(y * 769 + x)] != panel[static_cast<size_t>(y * 769 + x)] &&
                    !kNoticeRect.pointInside(CPoint(x, y)))
                    ADD_FAILURE() << "pixel " << x << ", " << y << " changed";
        switch (c.then) {
            case Then::Click:
                click(kNoControl);
                break;
            case Then::Key:
                // The keyboard focus, as a window manager gives it to the window clicked last.
                XSetInputFocus(display, editor().getFrame()->getWindow(), RevertToPointerRoot, CurrentTime);
                key(XK_a);
                break;
            case Then::CancelledLoad:
                ::unsetenv("VNX_FS_CHOICE");
                click(kBankLoad);
                break;
        }
        EXPECT_TRUE(idleUntil([&] { return editor().notice() == nullptr; }));
        EXPECT_TRUE(idleUntil([&] { return onScreen(editor().getFrame(), kNoticeRect) == header; }));
    }
}

}  // namespace
}  // namespace vnx::test
