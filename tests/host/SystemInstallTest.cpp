// The Debian package and the system-wide install, as a musician's machine sees them: the package
// unpacked into a scratch root holds a plug-in folder that works on its own, and Ardour, with no
// path set, finds and lists the plug-in in the system folders (and not in ~/.vst).
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "FactoryBankSource.h"
#include "Lv2Host.h"
#include "tests/support/TempDir.h"
#include "vst/VstAbi.h"

namespace vnx::test {
namespace {

namespace fs = std::filesystem;

const fs::path kFolder = "usr/lib/vst/Varnoxel";  // where the package puts the plug-in

struct Outcome {
    int status;
    std::string output;  // standard output and error
};

Outcome run(const std::string& command) {
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    std::string output;
    char chunk[4096];
    size_t n;
    while (pipe && (n = fread(chunk, 1, sizeof chunk, pipe)) > 0) {
        output.append(chunk, n);
    }
    const int status = pipe ? pclose(pipe) : -1;
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

std::string shellWord(const fs::path& path) {
    return "'" + path.string() + "'";
}

// Builds the package from this build tree into `folder` (as make package does, without the
// shared build/package folder) and returns its path.
fs::path makePackage(const fs::path& folder) {
    const Outcome made = run(shellWord(VARNOXEL_CPACK) + " --config " +
                             shellWord(VARNOXEL_BINARY_DIR "/CPackConfig.cmake") + " -B " + shellWord(folder));
    EXPECT_EQ(made.status, 0) << made.output;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() == ".deb") {
            return entry.path();
        }
    }
    ADD_FAILURE() << "no .deb in " << folder << ":\n" << made.output;
    return {};
}

fs::path unpack(const fs::path& package, const fs::path& root) {
    const Outcome unpacked = run("dpkg-deb -x " + shellWord(package) + " " + shellWord(root));
    EXPECT_EQ(unpacked.status, 0) << unpacked.output;
    return root / kFolder;
}

// A minimal host for the unpacked library: the plug-in's own entry, one instance.
class LoadedPlugin {
public:
    explicit LoadedPlugin(const fs::path& library) : handle_(dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL)) {
        if (!handle_) {
            error_ = dlerror();
            return;
        }
        using Entry = AEffect* (*)(audioMasterCallback);
        const auto entry = reinterpret_cast<Entry>(dlsym(handle_, "VSTPluginMain"));
        effect_ = entry ? entry(&LoadedPlugin::host) : nullptr;
        if (effect_) {
            call(effOpen);
            call(effSetSampleRate, 0, 0, nullptr, 44100.0f);
            call(effSetBlockSize, 0, kBlock);
            call(effMainsChanged, 0, 1);
        }
    }
    ~LoadedPlugin() {
        if (effect_) {
            call(effMainsChanged, 0, 0);
            call(effClose);
        }
        if (handle_) {
            dlclose(handle_);
        }
    }
    LoadedPlugin(const LoadedPlugin&) = delete;
    LoadedPlugin& operator=(const LoadedPlugin&) = delete;

    bool ready() const { return effect_ != nullptr; }
    const std::string& error() const { return error_; }

    std::string programName(int program) {
        char name[kVstMaxProgNameLen + 1] = {};
        call(effGetProgramNameIndexed, program, 0, name);
        return name;
    }
    void set(int index, float value) { effect_->setParameter(effect_, index, value); }

    // RMS of both channels over `seconds` after a note-on of key 57 at velocity 100.
    double playNote(double seconds) {
        VstMidiEvent note{};
        note.type = kVstMidiType;
        note.byteSize = sizeof note;
        note.midiData[0] = static_cast<char>(0x90);
        note.midiData[1] = 57;
        note.midiData[2] = 100;
        struct {
            VstInt32 numEvents;
            VstIntPtr reserved;
            VstEvent* events[1];
        } list{1, 0, {reinterpret_cast<VstEvent*>(&note)}};
        call(effProcessEvents, 0, 0, &list);
        std::vector<float> left(kBlock), right(kBlock);
        float* outputs[] = {left.data(), right.data()};
        double sum = 0.0;
        long frames = 0;
        for (; frames < static_cast<long>(seconds * 44100.0); frames += kBlock) {
            effect_->processReplacing(effect_, nullptr, outputs, kBlock);
            for (int i = 0; i < kBlock; ++i) {
                sum += left[static_cast<size_t>(i)] * left[static_cast<size_t>(i)] +
                       right[static_cast<size_t>(i)] * right[static_cast<size_t>(i)];
            }
        }
        return std::sqrt(sum / (2.0 * static_cast<double>(frames)));
    }

private:
    static constexpr int kBlock = 512;

    static VstIntPtr host(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
        return opcode == audioMasterVersion ? 2400 : 0;
    }
    VstIntPtr call(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f) {
        return effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
    }

    void* handle_;
    AEffect* effect_ = nullptr;
    std::string error_;
};

TEST(Package, UnpackedIntoAScratchRootThePluginFolderWorksOnItsOwn) {
    TempDir work("package");
    const fs::path package = makePackage(work.file("out"));
    ASSERT_FALSE(package.empty());

    // Exactly the three files of an installation in the VST 2 folder, the LV2 bundle, and the
    // standalone program with its own copies of the data files, its link in /usr/bin and its
    // desktop files.
    const Outcome listing = run("dpkg-deb -c " + shellWord(package));
    ASSERT_EQ(listing.status, 0) << listing.output;
    std::vector<std::string> files;
    std::istringstream lines(listing.output);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.front() != 'd') {
            const size_t arrow = line.find(" -> ");  // a link: its own name, then its target
            const std::string entry = line.substr(0, arrow);
            files.push_back(entry.substr(entry.rfind(' ') + 1));
        }
    }
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{
                         "./usr/bin/varnoxel",
                         "./usr/lib/lv2/Varnoxel.lv2/Varnoxel.dlx",
                         "./usr/lib/lv2/Varnoxel.lv2/Varnoxel.so",
                         "./usr/lib/lv2/Varnoxel.lv2/Varnoxel.ttl",
                         "./usr/lib/lv2/Varnoxel.lv2/VarnoxelDefault.vxb",
                         "./usr/lib/lv2/Varnoxel.lv2/VarnoxelUI.ttl",
                         "./usr/lib/lv2/Varnoxel.lv2/manifest.ttl",
                         "./usr/lib/lv2/Varnoxel.lv2/presets.ttl",
                         "./usr/lib/varnoxel/Varnoxel.dlx",
                         "./usr/lib/varnoxel/VarnoxelDefault.vxb",
                         "./usr/lib/varnoxel/varnoxel",
                         "./usr/lib/vst/Varnoxel/Varnoxel.dlx",
                         "./usr/lib/vst/Varnoxel/Varnoxel.so",
                         "./usr/lib/vst/Varnoxel/VarnoxelDefault.vxb",
                         "./usr/share/applications/org.qrt.Varnoxel.desktop",
                         "./usr/share/icons/hicolor/128x128/apps/org.qrt.Varnoxel.png",
                         "./usr/share/metainfo/org.qrt.Varnoxel.metainfo.xml",
                     }))
        << listing.output;
    const Outcome fields = run("dpkg-deb -f " + shellWord(package) + " Package Architecture Depends");
    EXPECT_NE(fields.output.find("Package: varnoxel"), std::string::npos) << fields.output;
    EXPECT_NE(fields.output.find("Architecture: amd64"), std::string::npos) << fields.output;
    // The editor draws from its own bitmaps and glyphs: the plug-in needs Xlib, not cairo.
    EXPECT_NE(fields.output.find("libx11-6"), std::string::npos) << fields.output;
    EXPECT_EQ(fields.output.find("libcairo2"), std::string::npos) << fields.output;

    // Loaded from there with no settings file, the plug-in finds its waveform data and its factory
    // bank beside itself: program 1 is the bank's first program, and a saw (a recorded wave) sounds.
    const fs::path folder = unpack(package, work.file("root"));
    TempDir config("config");
    config.setAsConfigHome();
    LoadedPlugin plugin(folder / "Varnoxel.so");
    ASSERT_TRUE(plugin.ready()) << plugin.error();

    std::ifstream source(VARNOXEL_SOURCE_DIR "/resources/factory-bank/factory-bank.txt");
    const factorybank::ParseResult bank = factorybank::parseFactoryBank(
        std::string(std::istreambuf_iterator<char>(source), std::istreambuf_iterator<char>()));
    ASSERT_TRUE(bank.ok()) << bank.error;
    EXPECT_EQ(plugin.programName(0), bank.bank.programs.front().name);

    float saw = 0.0f;
    ASSERT_TRUE(factorybank::waveShapeValue("saw", saw));
    plugin.set(0, saw);    // osc1 shape
    plugin.set(3, 1.0f);   // osc1 vol
    plugin.set(7, 0.0f);   // osc2 vol
    plugin.set(11, 0.0f);  // osc3 vol
    EXPECT_GT(plugin.playNote(0.5), 0.001) << "the saw is silent: Varnoxel.dlx was not read from " << folder;

    // The LV2 bundle the same: its library reads the data files beside it.
    render::Lv2Host lv2(work.file("root") + "/usr/lib/lv2/Varnoxel.lv2", "urn:qrt:varnoxel", 44100.0, 512);
    for (const auto& [index, value] : {std::pair{0, saw}, {3, 1.0f}, {7, 0.0f}, {11, 0.0f}}) {
        lv2.setParameter(index, value);
    }
    std::vector<float> left(512), right(512);
    double energy = 0.0;
    for (int block = 0; block < 40; ++block) {
        std::vector<render::BlockEvent> note;
        if (block == 0) {
            note.push_back({0, {0x90, 57, 100}});
        }
        lv2.process(note, {block * 512.0, 120.0, 0.0}, left.data(), right.data(), 512);
        for (float sample : left) {
            energy += static_cast<double>(sample) * sample;
        }
    }
    EXPECT_GT(std::sqrt(energy / (40 * 512)), 0.001) << "the LV2 bundle's saw is silent";
}

// Ardour's default search path for Linux VST 2 plug-ins holds system folders only. The test lays
// the package's /usr/lib/vst and make install-system's /usr/local (cmake --install) over the real
// ones inside a private mount namespace, so nothing on the machine changes; that needs root.
TEST(Package, ArdourFindsASystemInstallWithoutAPathSetting) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root: the install is mounted over /usr/lib/vst and /usr/local in a private mount "
                        "namespace (CI runs as root)";
    }
    if (run("unshare --mount --propagation private true").status != 0) {
        GTEST_SKIP() << "no private mount namespace can be made here (unshare --mount failed)";
    }
    ASSERT_TRUE(fs::is_directory("/usr/lib/vst"))
        << "no /usr/lib/vst to mount over (amsynth, a test package, makes it)";
    fs::path lua;
    for (const auto& entry : fs::directory_iterator("/usr/bin")) {
        // ardour7-lua, ardour8-lua, ...
        const std::string name = entry.path().filename().string();
        const bool digits = name.size() > 10 && std::all_of(name.begin() + 6, name.end() - 4, [](char c) {
                                return std::isdigit(static_cast<unsigned char>(c)) != 0;
                            });
        if (name.starts_with("ardour") && name.ends_with("-lua") && digits) {
            lua = entry.path();
        }
    }
    ASSERT_FALSE(lua.empty()) << "Ardour's Lua session (ardour7-lua) is not installed (make test installs ardour)";
    fs::path scanner;
    for (const auto& entry : fs::directory_iterator("/usr/lib")) {
        if (entry.path().filename().string().rfind("ardour", 0) == 0 &&
            fs::exists(entry.path() / "ardour-vst-scanner")) {
            scanner = entry.path() / "ardour-vst-scanner";
        }
    }
    ASSERT_FALSE(scanner.empty()) << "Ardour's ardour-vst-scanner is not installed";

    TempDir work("system");
    const fs::path package = makePackage(work.file("out"));
    ASSERT_FALSE(package.empty());
    unpack(package, work.file("root"));
    // A per-user install as well, which Ardour should not see.
    const fs::path home = work.file("home");
    fs::create_directories(home / ".vst/Varnoxel");
    fs::copy(work.file("root") / kFolder, home / ".vst/Varnoxel", fs::copy_options::recursive);

    // Ardour's plug-in manager starts from its cache and walks its default paths; list_plugins
    // shows what it knows.
    std::ofstream(work.file("list.lua"))
        << "AudioEngine:set_backend('None (Dummy)', '', '')\n"
           "AudioEngine:start(false)\n"
           "for p in ARDOUR.LuaAPI.list_plugins():iter() do\n"
           "  if p.type == ARDOUR.PluginType.LXVST then print('LXVST ' .. p.name .. ' ' .. p.path) end\n"
           "end\n";
    const std::string session =
        "timeout 120 " + shellWord(lua) + " " + shellWord(work.file("list.lua")) + " </dev/null";
    const std::string luaName = lua.filename().string();  // "ardour7-lua": settings in "ardour7"
    const std::string scanLog =
        work.file("config") + "/" + luaName.substr(0, luaName.size() - 4) + "/plugin_metadata/scan_log";
    std::ofstream(work.file("steps.sh")) << "set -e\n"
                                         << "mount --bind " << shellWord(work.file("root") + "/usr/lib/vst")
                                         << " /usr/lib/vst\n"
                                         << "mount -t tmpfs tmpfs /usr/local\n"
                                         << shellWord(VARNOXEL_CMAKE) << " --install " << shellWord(VARNOXEL_BINARY_DIR)
                                         << " --prefix /usr/local >/dev/null\n"
                                         << "export HOME=" << shellWord(home)
                                         << " XDG_CONFIG_HOME=" << shellWord(work.file("config"))
                                         << " XDG_CACHE_HOME=" << shellWord(work.file("cache")) << "\n"
                                         << "echo '== first start'\n"
                                         << session << "\n"
                                         << "echo '== scan log'\n"
                                         << "cat " << shellWord(scanLog) << "\n"
                                         << "echo '== scanner'\n"
                                         << "LD_LIBRARY_PATH=" << shellWord(scanner.parent_path()) << " timeout 120 "
                                         << shellWord(scanner) << " /usr/lib/vst/Varnoxel/Varnoxel.so\n"
                                         << "echo '== second start'\n"
                                         << session << "\n";
    const Outcome outcome = run("unshare --mount --propagation private bash " + shellWord(work.file("steps.sh")));
    ASSERT_EQ(outcome.status, 0) << outcome.output;

    const std::string& report = outcome.output;
    const size_t log = report.find("== scan log");
    const size_t second = report.find("== second start");
    ASSERT_NE(log, std::string::npos) << report;
    ASSERT_NE(second, std::string::npos) << report;
    const std::string discovered = report.substr(log, second - log);
    for (const char* found : {"type=\"LXVST\" path=\"/usr/lib/vst/Varnoxel/Varnoxel.so\"",
                              "type=\"LXVST\" path=\"/usr/local/lib/vst/Varnoxel/Varnoxel.so\""}) {
        EXPECT_NE(discovered.find(found), std::string::npos) << found << " not discovered:\n" << report;
    }
    EXPECT_EQ(discovered.find("/.vst/"), std::string::npos) << "Ardour looked in ~/.vst after all:\n" << report;
    EXPECT_NE(report.find("Found Plugin:", log), std::string::npos) << report;
    EXPECT_NE(report.find("LXVST Varnoxel /usr/lib/vst/Varnoxel/Varnoxel.so", second), std::string::npos)
        << "Ardour does not list the scanned plug-in:\n"
        << report;
}

}  // namespace
}  // namespace vnx::test
