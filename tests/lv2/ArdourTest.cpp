// Ardour keeps the whole instrument of its LV2 plug-in in a session: ardour7-lua, headless on its
// Dummy backend, finds the bundle in ~/.lv2 with no setting, loads a bank with renamed programs
// (a user preset), edits programs chosen by their factory presets, saves, and opens the session
// again in a new process (tests/lv2/ArdourSession.lua does the host's side). The state Ardour
// saved each time holds every program with its name, as they were.
#include <gtest/gtest.h>
#include <lv2/state/state.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Lv2Host.h"
#include "files/SessionChunk.h"
#include "instrument/Instrument.h"
#include "lv2/Lv2Identity.h"
#include "tests/host/Ardour.h"
#include "tests/support/BuildInstallation.h"
#include "tests/support/TempDir.h"

namespace vnx::test {
namespace {

namespace fs = std::filesystem;

std::string base64(const std::vector<unsigned char>& bytes) {
    static const char* kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const uint32_t group = (uint32_t{bytes[i]} << 16) | (i + 1 < bytes.size() ? uint32_t{bytes[i + 1]} << 8 : 0) |
                               (i + 2 < bytes.size() ? uint32_t{bytes[i + 2]} : 0);
        out += kDigits[(group >> 18) & 63];
        out += kDigits[(group >> 12) & 63];
        out += i + 1 < bytes.size() ? kDigits[(group >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kDigits[group & 63] : '=';
    }
    return out;
}

// A user preset bundle in `lv2` holding a whole bank, as a host writes a saved preset.
void writeBankPreset(const fs::path& lv2, const std::vector<unsigned char>& bank) {
    const fs::path bundle = lv2 / "varnoxel-renamed.lv2";
    fs::create_directories(bundle);
    const std::string prefixes =
        "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
        "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
        "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
        "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
        "@prefix xsd: <http://www.w3.org/2001/XMLSchema#> .\n\n";
    std::ofstream(bundle / "manifest.ttl") << prefixes
                                           << "<urn:varnoxel-test:renamed> a pset:Preset ;\n"
                                              "    lv2:appliesTo <urn:qrt:varnoxel> ;\n"
                                              "    rdfs:seeAlso <renamed.ttl> .\n";
    std::ofstream(bundle / "renamed.ttl")
        << prefixes << "<urn:varnoxel-test:renamed> a pset:Preset ;\n"
        << "    lv2:appliesTo <urn:qrt:varnoxel> ;\n"
        << "    rdfs:label \"Renamed bank\" ;\n"
        << "    state:state [ <" << lv2::kSessionKey << "> \"" << base64(bank) << "\"^^xsd:base64Binary ] .\n";
}

LV2_State_Status store(LV2_State_Handle handle, uint32_t, const void* value, size_t size, uint32_t, uint32_t) {
    const auto* data = static_cast<const unsigned char*>(value);
    static_cast<std::vector<unsigned char>*>(handle)->assign(data, data + size);
    return LV2_STATE_SUCCESS;
}

// The session chunk of a state Ardour saved: restored into an instance, which gives its bytes.
std::unique_ptr<SessionChunk> chunkOf(const fs::path& stateFile) {
    render::Lv2Host host(fs::path(VARNOXEL_BINARY_DIR) / "Varnoxel.lv2", lv2::kPluginUri, 48000.0, 256);
    if (!host.restoreStateFile(stateFile.string())) {
        return nullptr;
    }
    const auto* state = static_cast<const LV2_State_Interface*>(host.extensionData(LV2_STATE__interface));
    std::vector<unsigned char> bytes;
    if (!state || state->save(host.handle(), store, &bytes, 0, nullptr) != LV2_STATE_SUCCESS) {
        return nullptr;
    }
    auto chunk = std::make_unique<SessionChunk>();
    return readSessionChunk(bytes.data(), bytes.size(), *chunk) ? std::move(chunk) : nullptr;
}

// Ardour's state folders of the plug-in (plugins/ID/stateN/state.ttl), in the order saved.
std::vector<fs::path> savedStates(const fs::path& session) {
    std::vector<std::pair<int, fs::path>> found;
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(session / "plugins", error)) {
        const std::string folder = entry.path().parent_path().filename().string();
        if (entry.path().filename() == "state.ttl" && folder.rfind("state", 0) == 0) {
            found.emplace_back(std::stoi(folder.substr(5)), entry.path());
        }
    }
    std::sort(found.begin(), found.end());
    std::vector<fs::path> paths;
    for (const auto& [number, path] : found) {
        paths.push_back(path);
    }
    return paths;
}

TEST(Lv2Ardour, ASessionReopensWithEveryProgramAndNameOfTheBank) {
    const fs::path lua = findArdourLua();
    ASSERT_FALSE(lua.empty()) << "Ardour is not installed (make test installs ardour)";
    TempDir scratch("ardour-lv2");
    for (const char* folder : {"home/.lv2", "config", "cache"}) {
        fs::create_directories(scratch.file(folder));
    }
    fs::create_symlink(fs::path(VARNOXEL_BINARY_DIR) / "Varnoxel.lv2", scratch.file("home/.lv2/Varnoxel.lv2"));

    // This process's instruments read the build's data files.
    TempDir config("config");
    BuildInstallation install;
    install.useFrom(config);
    const std::pair<int, const char*> renames[] = {{8, "Renamed Eight"}, {13, "Thirteen, Renamed"}, {31, "Thirty-one"}};
    {
        Instrument instrument;
        for (const auto& [program, name] : renames) {
            instrument.setProgram(program - 1);
            instrument.renameCurrentProgram(name);
        }
        instrument.setProgram(0);
        writeBankPreset(scratch.file("home/.lv2"), instrument.sessionState(false));
    }

    const std::string environment = "env -u LV2_PATH HOME='" + scratch.file("home") + "' XDG_CONFIG_HOME='" +
                                    scratch.file("config") + "' XDG_CACHE_HOME='" + scratch.file("cache") +
                                    "' VNX_SESSION_DIR='" + scratch.file("session") + "' ";
    for (const char* mode : {"save", "reopen"}) {
        const std::string output = runCommand(environment + "VNX_MODE=" + mode + " timeout 300 '" + lua.string() +
                                              "' '" VARNOXEL_SOURCE_DIR "/tests/lv2/ArdourSession.lua' 2>&1");
        ASSERT_NE(output.find(std::string("done ") + mode), std::string::npos) << output;
    }

    const std::vector<fs::path> states = savedStates(scratch.file("session"));
    ASSERT_EQ(states.size(), 2u) << "one state per save";
    const std::unique_ptr<SessionChunk> saved = chunkOf(states.front());
    const std::unique_ptr<SessionChunk> reopened = chunkOf(states.back());
    ASSERT_TRUE(saved && reopened);

    // What the first session did: the renamed bank, the edits, program 13 current.
    EXPECT_EQ(saved->currentProgram, 12);
    for (const auto& [program, name] : renames) {
        EXPECT_STREQ(saved->programs[static_cast<size_t>(program - 1)].name.data(), name);
    }
    const struct {
        int program;
        int index;
        float value;
    } edits[] = {{8, 0, 0.70710677f},  {8, 25, 0.33333334f}, {8, 46, 0.12345679f},
                 {8, 63, 0.61803399f}, {13, 3, 0.2718282f},  {13, 57, 0.5555557f},
                 {13, 62, 0.1414214f}, {31, 13, 0.0000123f}, {31, 47, 0.8660254f}};
    for (const auto& edit : edits) {
        EXPECT_EQ(saved->programs[static_cast<size_t>(edit.program - 1)].values[edit.index], edit.value)
            << "program " << edit.program << " parameter " << edit.index;
    }

    // The reopened session holds all of it; its one edit landed in the current program, 13.
    EXPECT_EQ(reopened->currentProgram, saved->currentProgram);
    EXPECT_EQ(reopened->programs[12].values[62], 0.4242f);
    reopened->programs[12].values[62] = saved->programs[12].values[62];
    int differences = 0;
    for (size_t k = 0; k < saved->programs.size(); ++k) {
        if (reopened->programs[k].name != saved->programs[k].name ||
            reopened->programs[k].values != saved->programs[k].values) {
            ADD_FAILURE() << "program " << k + 1 << " (" << saved->programs[k].name.data() << ") differs";
            ++differences;
        }
    }
    std::cout << "Ardour LV2 session: " << saved->programs.size() << " programs with their names and 64 values "
              << "compared after reopening, " << differences << " differ\n";
}

}  // namespace
}  // namespace vnx::test
