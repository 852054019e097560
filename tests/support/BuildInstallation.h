// An installation folder for an instance under test: a temporary folder with links to the
// build's waveform data and, unless told otherwise, its factory bank. What an instance writes
// into its installation folder (the last folder's configuration file) stays there and goes with
// it, never into the build's plug-in folder that make install copies.
#pragma once

#include <filesystem>
#include <string>

#include "tests/support/TempDir.h"

namespace vnx::test {

class BuildInstallation : public TempDir {
public:
    enum Contents { wavesAndBank, wavesOnly };

    explicit BuildInstallation(Contents contents = wavesAndBank) : TempDir("install") {
        link("Varnoxel.dlx");
        if (contents == wavesAndBank) {
            link("VarnoxelDefault.vxb");
        }
    }

    // Points the settings home `config` at this installation.
    void useFrom(TempDir& config) const {
        config.setAsConfigHome();
        config.writeSetting("InstallPath", path());
    }

private:
    void link(const char* name) const {
        std::filesystem::create_symlink(std::string(VARNOXEL_OUT_DIR "/") + name, file(name));
    }
};

}  // namespace vnx::test
