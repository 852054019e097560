// An installation that lacks a file: the plug-in still plays what it can, says so on standard
// error with the path, and keeps a line for the panel until the file is there.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "tests/files/FileTestSupport.h"
#include "tests/support/FakeHost.h"
#include "tests/support/PluginRunner.h"
#include "tests/support/TempDir.h"

namespace vnx::test {
namespace {

const std::string kBuiltData = VARNOXEL_OUT_DIR "/Varnoxel.dlx";
const std::string kBuiltBank = VARNOXEL_OUT_DIR "/VarnoxelDefault.vxb";

class Installation : public ::testing::Test {
protected:
    Installation() {
        config_.setAsConfigHome();
        freshInstall();
    }
    // An empty installation folder of its own: instances share the recordings of one path.
    void freshInstall() {
        install_ = std::make_unique<TempDir>("install");
        config_.writeSetting("InstallPath", install_->path());
    }

    // Makes the plug-in and answers what it wrote on standard error meanwhile.
    std::string make() {
        ::testing::internal::CaptureStderr();
        plugin_ = std::make_unique<SynthPlugin>(&FakeHost::callback);
        return ::testing::internal::GetCapturedStderr();
    }
    void link(const std::string& target, const std::string& name) {
        std::filesystem::create_symlink(target, install_->file(name));
    }
    // The level of a note played on oscillator 1 with the given shape (0: the built sine, 0.5:
    // a recorded wave).
    double level(float shape) {
        PluginRunner run(*plugin_);
        setSinePatch(run);
        run.set({{0, shape}});
        run.render(441 * 41, 441);  // past the fade-in
        run.noteOn(57);
        return rms(run.render(4410).left);
    }

    TempDir config_{"config"};
    std::unique_ptr<TempDir> install_;
    FakeHost host_;
    std::unique_ptr<SynthPlugin> plugin_;
};

TEST_F(Installation, EachMissingOrDamagedFileIsNamedOnceAndThePluginPlaysOn) {
    const struct {
        const char* what;
        std::function<void()> prepare;
        std::vector<std::string> lines;  // what each line of standard error holds
        bool recordingsPlay;
    } cases[] = {
        {"complete",
         [this] {
             link(kBuiltData, "Varnoxel.dlx");
             link(kBuiltBank, "VarnoxelDefault.vxb");
         },
         {},
         true},
        {"nothing there",
         [] {},
         {"Cannot open VarnoxelDefault.vxb: No such file or directory (INSTALL/VarnoxelDefault.vxb); the programs "
          "start as Init programs",
          "Cannot open Varnoxel.dlx: No such file or directory (INSTALL/Varnoxel.dlx); the recorded waves play silent"},
         false},
        {"an empty waveform file",
         [this] {
             writeFile(install_->file("Varnoxel.dlx"), "");
             link(kBuiltBank, "VarnoxelDefault.vxb");
         },
         {"Varnoxel.dlx is not a Varnoxel waveform file (INSTALL/Varnoxel.dlx); the recorded waves play silent"},
         false},
        {"a damaged factory bank",
         [this] {
             link(kBuiltData, "Varnoxel.dlx");
             writeFile(install_->file("VarnoxelDefault.vxb"), readFile(kBuiltBank).substr(0, 5000));
         },
         {"VarnoxelDefault.vxb is not a Varnoxel bank (INSTALL/VarnoxelDefault.vxb); the programs start as Init "
          "programs"},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshInstall();
        c.prepare();
        const std::string err = make();
        std::string expected;
        for (std::string line : c.lines) {
            line.replace(line.find("INSTALL"), 7, install_->path());
            expected += "Varnoxel: " + line + "\n";
        }
        EXPECT_EQ(err, expected);
        EXPECT_EQ(std::string(plugin_->instrument().installationProblem()).empty(), c.lines.empty());
        EXPECT_GT(level(0.0f), 0.01);
        EXPECT_EQ(level(0.5f) > 0.01, c.recordingsPlay);
    }
}

TEST_F(Installation, ThePanelLineLastsUntilTheFileIsThere) {
    link(kBuiltBank, "VarnoxelDefault.vxb");
    make();
    EXPECT_EQ(std::string(plugin_->instrument().installationProblem()),
              "Cannot open Varnoxel.dlx: No such file or directory - the recorded waves play silent");
    writeFile(install_->file("Varnoxel.dlx"), std::string(1000, '\1'));  // there, but not the data
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    EXPECT_EQ(std::string(plugin_->instrument().installationProblem()),
              "Varnoxel.dlx is not a Varnoxel waveform file - the recorded waves play silent");

    std::filesystem::remove(install_->file("Varnoxel.dlx"));
    link(kBuiltData, "Varnoxel.dlx");
    std::string text;
    for (int i = 0; i < 40 && text.find("there now") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        text = plugin_->instrument().installationProblem();
    }
    EXPECT_EQ(text, "Varnoxel.dlx is there now: load Varnoxel again to use it");
    // This instance keeps what it read; a new one has everything.
    EXPECT_LT(level(0.5f), 0.01);
    EXPECT_EQ(make(), "");
    EXPECT_STREQ(plugin_->instrument().installationProblem(), "");
    EXPECT_GT(level(0.5f), 0.01);
}

}  // namespace
}  // namespace vnx::test
