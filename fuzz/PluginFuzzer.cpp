// libFuzzer target for the whole plug-in: each input is a small program of host operations
// (PluginOps.h) played against a fresh instance by PluginSession.
//
// The instance finds its installation through the settings file, as an installed plug-in does.
// A private folder holds three settings homes, each naming an installation: one with the
// build's waveform data and factory bank (links into the build's output folder), one with the
// waveform data alone (the instance then starts from its Init programs, and faster), and an
// empty one; plus the work folder for the files an input loads and saves. Everything the
// plug-in can write there is removed before each input, so that an input always plays the
// same. Built by fuzz/CMakeLists.txt, run by fuzz/run-fuzzer.sh.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>

#include "fuzz/PluginSession.h"
#include "instrument/WaveBankCache.h"

namespace {

namespace fs = std::filesystem;

const char* const kWaveData = "Varnoxel.dlx";
const char* const kFactoryBank = "VarnoxelDefault.vxb";

// An installation and the settings home that names it.
struct Installation {
    const char* tag;
    bool waveData;
    bool factoryBank;
    std::string configHome;
    std::string folder;
};

// Chosen by the header's two low bits.
Installation installations[4] = {
    {"full", true, true, {}, {}},
    {"empty", false, false, {}, {}},
    {"waves", true, false, {}, {}},
    {"full-again", true, true, {}, {}},
};
std::string root;
std::string workFolder;
bool tracing = false;
std::unique_ptr<vnx::fuzz::PluginSession> session;
// The waveform banks, held as a host holds them while another instance is open, so that each
// input's instance shares them instead of reading the data file again.
std::shared_ptr<const vnx::WaveBank> waves[4];

void check(bool condition, const std::string& what) {
    if (!condition) {
        std::fprintf(stderr, "plugin fuzzer: %s\n", what.c_str());
        std::abort();
    }
}

void makeFolder(const std::string& path) {
    check(::mkdir(path.c_str(), 0700) == 0, "cannot make " + path);
}

void linkDataFile(const std::string& folder, const char* name) {
    const std::string target = std::string(VARNOXEL_OUT_DIR) + "/" + name;
    check(::access(target.c_str(), R_OK) == 0, target + " is missing: build the fuzz targets through CMake");
    check(::symlink(target.c_str(), (folder + "/" + name).c_str()) == 0, "cannot link " + target);
}

void makeInstallation(Installation& installation) {
    installation.folder = root + "/install-" + installation.tag;
    installation.configHome = root + "/config-" + installation.tag;
    makeFolder(installation.folder);
    makeFolder(installation.configHome);
    makeFolder(installation.configHome + "/QRT");
    std::ofstream(installation.configHome + "/QRT/Varnoxel.ini") << "InstallPath=" << installation.folder << '\n';
    if (installation.waveData) {
        linkDataFile(installation.folder, kWaveData);
    }
    if (installation.factoryBank) {
        linkDataFile(installation.folder, kFactoryBank);
    }
}

// Removes what the plug-in or an earlier input wrote into a folder, keeping the data links.
void clearFolder(const std::string& folder) {
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const fs::path name = entry.path().filename();
        if (name != kWaveData && name != kFactoryBank) {
            fs::remove_all(entry.path(), error);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(::access("/dev/shm", W_OK) == 0 ? "/dev/shm"
                                      : tmp && *tmp                   ? tmp
                                                                      : "/tmp") +
                          "/vnx-plugin-fuzz-XXXXXX";
    check(::mkdtemp(pattern.data()) != nullptr, "mkdtemp failed");
    root = pattern;
    tracing = std::getenv("VNX_FUZZ_TRACE") != nullptr;
    workFolder = root + "/work";
    makeFolder(workFolder);
    for (int k = 0; k < 4; ++k) {
        makeInstallation(installations[k]);
        vnx::FileError ignored;
        waves[k] = vnx::sharedWaveBank(installations[k].folder + "/" + kWaveData, ignored);
    }
    std::atexit([] {
        session.reset();
        for (auto& bank : waves) {
            bank.reset();
        }
        std::error_code ignored;
        fs::remove_all(root, ignored);
    });
    session = std::make_unique<vnx::fuzz::PluginSession>(workFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint8_t header = size > 0 ? data[0] : 0;
    const Installation& installation = installations[header & 3];
    for (const Installation& each : installations) {
        clearFolder(each.folder);
    }
    clearFolder(workFolder);
    ::setenv("XDG_CONFIG_HOME", installation.configHome.c_str(), 1);
    if (tracing) {
        std::fprintf(stderr, "installation %s\n", installation.tag);
    }
    session->run(size > 0 ? data + 1 : data, size > 0 ? size - 1 : 0,
                 (header & vnx::fuzz::kOddRatesHeader) == vnx::fuzz::kOddRatesHeader);
    return 0;
}
