// A plug-in instance made as a host makes it, with no settings file and no default bank in
// reach (the settings folder points into an empty temporary folder), or with an installation
// folder that holds the built waveform data and factory bank.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "tests/support/FakeHost.h"
#include "tests/support/TempDir.h"
#include "vst2/SynthPlugin.h"

namespace vnx::test {

// Plugin is SynthPlugin, or the module's SynthPluginEdit for the tests that need the editor.
template <class Plugin>
class PluginFixtureOf : public ::testing::Test {
protected:
    explicit PluginFixtureOf(bool completeInstallation = false) : config_("config"), install_("install") {
        config_.setAsConfigHome();
        config_.writeSetting("InstallPath", install_.path());
        if (completeInstallation) {
            for (const char* name : {"Varnoxel.dlx", "VarnoxelDefault.vxb"}) {
                std::filesystem::create_symlink(std::string(VARNOXEL_OUT_DIR "/") + name, install_.file(name));
            }
        }
        plugin = std::make_unique<Plugin>(&FakeHost::callback);
    }

    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                       float opt = 0.0f) {
        return plugin->dispatcher(opcode, index, value, ptr, opt);
    }

    std::string text(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0) {
        char buffer[256] = "unchanged";
        dispatch(opcode, index, value, buffer);
        return buffer;
    }

    TempDir config_;
    TempDir install_;
    FakeHost host;
    std::unique_ptr<Plugin> plugin;
};

using PluginFixture = PluginFixtureOf<SynthPlugin>;

}  // namespace vnx::test
