// The panel's strip tells of a file missing from the installation for as long as it lasts; a
// failed file operation's notice takes the strip until the user's next input.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "editor/SynthEditor.h"
#include "tests/editor/EditorFixture.h"

namespace vnx::test {
namespace {

constexpr int kBankLoadTag = 69;

class InstallationNotice : public EditorPluginFixture {
protected:
    void TearDown() override { ::unsetenv("VNX_FS_CHOICE"); }
    SynthEditor& editor() { return *plugin->synthEditor(); }
    std::string shown() { return editor().notice() ? editor().notice()->getText() : std::string(); }
    void press(int tag) {
        for (const ControlLayout& layout : kControlLayout) {
            if (layout.tag != tag) {
                continue;
            }
            const CPoint centre((layout.rect.left + layout.rect.right) / 2, (layout.rect.top + layout.rect.bottom) / 2);
            editor().getFrame()->mouseDown(nullptr, centre, kLButton);
            editor().getFrame()->mouseUp(nullptr, centre, kLButton);
        }
    }
};

TEST_F(InstallationNotice, StaysThroughInputAndGivesWayToAFailedFileOperation) {
    const std::string problem = plugin->instrument().installationProblem();
    ASSERT_NE(problem.find("Varnoxel.dlx"), std::string::npos) << problem;  // the folder is empty
    editor().openWithoutWindow();
    editor().idle();
    EXPECT_EQ(shown(), problem);
    editor().onUserInput();
    editor().idle();
    EXPECT_EQ(shown(), problem);

    // The stand-in selector library chooses a file that is not there.
    config_.writeSetting("InstallPath", VNX_FS_FULL_DIR);
    ::setenv("VNX_FS_CHOICE", (install_.path() + "/absent.vxb").c_str(), 1);
    press(kBankLoadTag);
    editor().idle();
    EXPECT_EQ(shown().rfind("Could not load the bank: ", 0), 0u) << shown();
    editor().onUserInput();
    EXPECT_EQ(editor().notice(), nullptr);
    editor().idle();
    EXPECT_EQ(shown(), problem);
    editor().close();
    EXPECT_EQ(editor().notice(), nullptr);
}

}  // namespace
}  // namespace vnx::test
