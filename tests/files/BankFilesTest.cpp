// The plug-in's bank and patch file operations: which file a path names, what loads replace,
// what failures leave alone, and the default bank at start-up.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <set>

#include "common/ProcFunctions.h"
#include "files/BankReader.h"
#include "files/LastFolder.h"
#include "platform/Paths.h"
#include "tests/files/FileTestSupport.h"
#include "tests/support/CommaLocale.h"
#include "tests/support/PluginFixture.h"

namespace vnx::test {
namespace {

using PathBuffer = std::array<char, kPathSize>;

PathBuffer pathBuffer(const std::string& text) {
    PathBuffer buffer{};
    copyText(buffer.data(), buffer.size(), text);
    return buffer;
}

std::set<std::string> filesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// Everything a load may change, to show that a failed one changed nothing.
struct BankState {
    std::vector<ParameterValues> values;
    std::vector<std::string> names;
    std::vector<float> current;
    VstInt32 program = 0;
    bool operator==(const BankState&) const = default;
};

class BankFiles : public PluginFixture {
protected:
    BankState state() {
        BankState s;
        for (int k = 0; k < kNumPrograms; ++k) {
            s.values.push_back(plugin->instrument().store().program(k).values());
            s.names.emplace_back(plugin->instrument().store().program(k).name());
        }
        for (int i = 0; i < kNumParameters; ++i) {
            s.current.push_back(plugin->getParameter(i));
        }
        s.program = plugin->getProgram();
        return s;
    }

    // Every program different: value i of program k is a multiple of 0.001 unique to (k, i).
    void fillDistinctPrograms() {
        for (int k = 0; k < kNumPrograms; ++k) {
            ParameterValues values{};
            for (int i = 0; i < kNumParameters; ++i) {
                values[i] = static_cast<float>((k * 31 + i * 17) % 1000) / 1000.0f;
            }
            plugin->instrument().store().program(k).setValues(values);
            plugin->instrument().store().program(k).setName(("Bank " + std::to_string(k)).c_str());
        }
    }

    std::string configFile() const { return install_.file("vnxdefault.cfg"); }

    // The configuration file's folder, checking its layout: 1024 bytes, the folder, NULs.
    std::string rememberedFolder() const {
        const std::string block = readFile(configFile());
        EXPECT_EQ(block.size(), 1024u);
        const std::string folder = block.substr(0, block.find('\0'));
        EXPECT_EQ(block.find_first_not_of('\0', folder.size()), std::string::npos);
        return folder;
    }

    void rememberFolder(const std::string& folder) {
        std::string block = folder;
        block.resize(1024, '\0');
        writeFile(configFile(), block);
    }

    TempDir files_{"banks"};
};

TEST_F(BankFiles, SavedBankLoadsBackIntoEveryProgram) {
    fillDistinctPrograms();
    dispatch(effSetProgram, 0, 5);
    const ParameterValues saved5 = plugin->instrument().store().program(5).values();
    const std::string path = files_.file("all.vxb");
    PathBuffer buffer = pathBuffer(path);
    ASSERT_TRUE(plugin->instrument().saveBank(buffer.data()));
    EXPECT_STREQ(buffer.data(), path.c_str());

    // File order swaps parameters 36 and 37.
    const std::vector<std::string> lines = crlfLines(readFile(path));
    ASSERT_EQ(lines.size(), 16898u);
    const size_t patch6 = 1 + 5 * 66;
    EXPECT_EQ(lines[patch6], "<patch name=\"Bank 5\" number=\"6\">");
    char expected[64];
    std::snprintf(expected, sizeof expected, "\t<p i=\"amp velo\">%.3f</p>", saved5[37]);
    EXPECT_EQ(lines[patch6 + 1 + 36], expected);
    std::snprintf(expected, sizeof expected, "\t<p i=\"flang sync\">%.3f</p>", saved5[36]);
    EXPECT_EQ(lines[patch6 + 1 + 37], expected);

    const ParameterValues init = initProgramValues();
    for (int k = 0; k < kNumPrograms; ++k) {
        plugin->instrument().store().program(k).setValues(init);
        plugin->instrument().store().program(k).setName("x");
    }
    dispatch(effSetProgram, 0, 5);
    ASSERT_TRUE(plugin->instrument().loadBank(path.c_str()));

    for (int k = 0; k < kNumPrograms; ++k) {
        EXPECT_EQ(plugin->instrument().store().program(k).name(), "Bank " + std::to_string(k));
        for (int i = 0; i < kNumParameters; ++i) {
            float want = static_cast<float>((k * 31 + i * 17) % 1000) / 1000.0f;
            if (i == 25) {
                want = 0.0f;  // all five "not used" lines read into parameter 25
            } else if (i == 26 || i == 27 || i == 38 || i == 48) {
                want = init[i];  // never set from a file
            }
            ASSERT_EQ(plugin->instrument().store().program(k).value(i), want) << "program " << k << " parameter " << i;
        }
    }
    // The current program is applied again.
    EXPECT_EQ(plugin->getProgram(), 5);
    for (int i = 0; i < kNumParameters; ++i) {
        EXPECT_EQ(plugin->getParameter(i), plugin->instrument().store().program(5).value(i)) << i;
    }
}

// Every value comes back as the float it was, not rounded to the three decimals a file once
// kept: proc function 0.1208 (function 4, Ring Mod) must not come back as 0.121 (function 5).
TEST_F(BankFiles, SavedPatchAndBankComeBackAsTheyWereSaved) {
    dispatch(effSetProgram, 0, 3);
    std::mt19937 random(11);
    std::uniform_real_distribution<float> value(0.0f, 1.0f);
    for (int i = 0; i < kNumParameters; ++i) {
        plugin->setParameter(i, value(random));
    }
    plugin->setParameter(57, 0.1208f);
    const ParameterValues saved = plugin->instrument().store().program(3).values();
    PathBuffer patch = pathBuffer(files_.file("exact.vxp"));
    PathBuffer bank = pathBuffer(files_.file("exact.vxb"));
    ASSERT_TRUE(plugin->instrument().savePatch(patch.data()));
    ASSERT_TRUE(plugin->instrument().saveBank(bank.data()));
    for (const char* path : {patch.data(), bank.data()}) {
        for (int i = 0; i < kNumParameters; ++i) {
            plugin->setParameter(i, 0.0f);
        }
        ASSERT_TRUE(path == patch.data() ? plugin->instrument().loadPatch(path) : plugin->instrument().loadBank(path))
            << path;
        for (int i = 0; i < kNumParameters; ++i) {
            if (std::strcmp(parameterTable[static_cast<size_t>(i)].fileKey, "not used") != 0) {
                EXPECT_EQ(plugin->getParameter(i), saved[i]) << path << ", parameter " << i;
            }
        }
        EXPECT_EQ(procFunctionFor(plugin->getParameter(57)), kRingMod) << path;
    }
}

TEST_F(BankFiles, LoadPatchReplacesOnlyTheCurrentProgram) {
    fillDistinctPrograms();
    plugin->instrument().store().program(0).setValue(58, 0.125f);
    dispatch(effSetProgram, 0, 9);
    const BankState before = state();

    const std::string path = files_.file("lead.vxp");
    const std::string longName(40, 'L');
    writeFile(path, kBankStart + patchText(longName, "77", {{"volume", "0.25"}, {"filt cutoff", "0.75"}}) + kBankEnd);
    ASSERT_TRUE(plugin->instrument().loadPatch(path.c_str()));

    EXPECT_EQ(std::string(plugin->instrument().store().program(9).name()), longName.substr(0, 23));
    const ParameterValues program0 = plugin->instrument().store().program(0).values();
    for (int i = 0; i < kNumParameters; ++i) {
        const float want = i == 63 ? 0.25f : i == 46 ? 0.75f : program0[i];  // lacking lines: program 0's
        EXPECT_EQ(plugin->instrument().store().program(9).value(i), want) << i;
        EXPECT_EQ(plugin->getParameter(i), want) << i;
    }
    EXPECT_EQ(plugin->instrument().store().program(9).value(58), 0.125f);
    for (int k = 0; k < kNumPrograms; ++k) {
        if (k != 9) {
            ASSERT_EQ(plugin->instrument().store().program(k).values(), before.values[k]) << k;
            ASSERT_EQ(plugin->instrument().store().program(k).name(), before.names[k]) << k;
        }
    }

    // From a whole bank only the first patch is taken.
    writeFile(path, bankText(256, "0.375"));
    ASSERT_TRUE(plugin->instrument().loadPatch(path.c_str()));
    EXPECT_STREQ(plugin->instrument().store().program(9).name(), "P0");
    EXPECT_EQ(plugin->getParameter(63), 0.375f);
    EXPECT_EQ(plugin->instrument().store().program(10).values(), before.values[10]);
}

TEST_F(BankFiles, BankWithFewerPatchesLeavesTheLaterPrograms) {
    fillDistinctPrograms();
    const BankState before = state();
    const std::string path = files_.file("three.vxb");
    writeFile(path, bankText(3, "0.375"));
    ASSERT_TRUE(plugin->instrument().loadBank(path.c_str()));
    for (int k = 0; k < kNumPrograms; ++k) {
        ParameterValues want = before.values[k];
        if (k < 3) {
            want[63] = 0.375f;
        }
        ASSERT_EQ(plugin->instrument().store().program(k).values(), want) << k;
        EXPECT_EQ(plugin->instrument().store().program(k).name(), k < 3 ? "P" + std::to_string(k) : before.names[k]);
    }
}

TEST_F(BankFiles, FailedLoadsChangeNothingAndSayWhy) {
    fillDistinctPrograms();
    dispatch(effSetProgram, 0, 4);
    const std::string bad = files_.file("bad.vxb");
    const std::string full = bankText(256);
    // Larger than a reader takes; the size alone refuses it, whatever it holds.
    const std::string big = files_.file("big.vxb");
    writeFile(big, full);
    std::filesystem::resize_file(big, kBankFileLimit + 1);
    const struct {
        const char* what;
        std::string text;    // written to bad.vxb; empty: no file there
        std::string path;    // loaded instead of bad.vxb when given
        std::string reason;  // %s: "bank" or "patch"
    } cases[] = {
        {"a 257th patch", full.substr(0, full.size() - kBankEnd.size()) + patchText("more", "257", {}) + kBankEnd, "",
         "bad.vxb is not a Varnoxel %s"},
        {"broken after three good patches",
         bankText(3).substr(0, bankText(3).size() - kBankEnd.size()) + "<patch name=\"no number\">", "",
         "bad.vxb is not a Varnoxel %s"},
        {"cut in the middle", full.substr(0, full.size() / 2), "", "bad.vxb is not a Varnoxel %s"},
        {"missing file", "", "", "Cannot open bad.vxb: No such file or directory"},
        {"a folder", "", files_.file("folder"), "Not a file: folder"},
        {"a device", "", "/dev/zero", "Not a file: zero"},
        {"too large", "", big, "big.vxb is too large"},
    };
    std::filesystem::create_directory(files_.file("folder"));
    const BankState before = state();
    for (const auto& c : cases) {
        std::filesystem::remove(bad);
        if (!c.text.empty()) {
            writeFile(bad, c.text);
        }
        const std::string path = c.path.empty() ? bad : c.path;
        for (const std::string kind : {"bank", "patch"}) {
            EXPECT_FALSE(kind == "bank" ? plugin->instrument().loadBank(path.c_str())
                                        : plugin->instrument().loadPatch(path.c_str()))
                << c.what;
            std::string reason = c.reason;
            if (const size_t at = reason.find("%s"); at != std::string::npos) {
                reason.replace(at, 2, kind);
            }
            EXPECT_EQ(plugin->instrument().lastFileError(), reason) << c.what;
        }
        ASSERT_TRUE(state() == before) << c.what;
    }
    // The size limit itself is allowed: a bank with nothing but NULs after its end loads.
    writeFile(big, bankText(3, "0.375"));
    std::filesystem::resize_file(big, kBankFileLimit);
    EXPECT_TRUE(plugin->instrument().loadBank(big.c_str()));
    EXPECT_STREQ(plugin->instrument().lastFileError(), "");
    EXPECT_EQ(plugin->instrument().store().program(2).value(63), 0.375f);
}

TEST_F(BankFiles, FailedSaveKeepsThePreviousFile) {
    writeFile(files_.file("plain"), "not a folder");
    std::filesystem::create_directory(files_.file("folder"));
    const std::string old = files_.file("old.vxb");
    writeFile(old, "previous contents");

    // Tests run as root, so permissions cannot make a write fail; a file size limit can, part
    // way through the file.
    struct FileSizeLimit {
        explicit FileSizeLimit(rlim_t bytes) {
            getrlimit(RLIMIT_FSIZE, &saved);
            previousHandler = std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit = saved;
            limit.rlim_cur = bytes;
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        ~FileSizeLimit() {
            setrlimit(RLIMIT_FSIZE, &saved);
            std::signal(SIGXFSZ, previousHandler);
        }
        rlimit saved{};
        void (*previousHandler)(int) = nullptr;
    };

    const std::set<std::string> present = filesIn(files_.path());
    const struct {
        std::string target;
        const char* reason;
    } cases[] = {
        {files_.file("plain/x.vxb"), "Cannot write x.vxb: Not a directory"},
        {files_.file("missing/x.vxb"), "Cannot write x.vxb: No such file or directory"},
        {files_.file("folder"), "Not a file: folder"},
        {old, "Cannot write old.vxb: File too large"},
    };
    for (const bool bank : {true, false}) {
        for (const auto& [target, reason] : cases) {
            PathBuffer buffer = pathBuffer(target);
            {
                FileSizeLimit limit(target == old ? 1000 : RLIM_INFINITY);
                EXPECT_FALSE(bank ? plugin->instrument().saveBank(buffer.data())
                                  : plugin->instrument().savePatch(buffer.data()))
                    << target;
            }
            EXPECT_STREQ(plugin->instrument().lastFileError(), reason);
            EXPECT_EQ(readFile(old), "previous contents");
            EXPECT_TRUE(std::filesystem::is_directory(files_.file("folder")));
            EXPECT_TRUE(std::filesystem::is_empty(files_.file("folder")));
            EXPECT_EQ(filesIn(files_.path()), present) << "no temporary file may stay behind";
        }
    }
    PathBuffer buffer = pathBuffer(old);
    EXPECT_TRUE(plugin->instrument().saveBank(buffer.data()));
    EXPECT_STREQ(plugin->instrument().lastFileError(), "");
    EXPECT_EQ(crlfLines(readFile(old)).size(), 16898u);
}

TEST_F(BankFiles, FullPathsAreUsedAsGivenAndTheirFolderRemembered) {
    std::filesystem::create_directories(files_.file("a/b"));
    PathBuffer bank = pathBuffer(files_.file("a/b/one.vxb"));
    ASSERT_TRUE(plugin->instrument().saveBank(bank.data()));
    EXPECT_EQ(rememberedFolder(), files_.file("a/b"));

    PathBuffer patch = pathBuffer(files_.file("a/one.vxp"));
    ASSERT_TRUE(plugin->instrument().savePatch(patch.data()));
    EXPECT_STREQ(patch.data(), files_.file("a/one.vxp").c_str());
    EXPECT_EQ(rememberedFolder(), files_.file("a"));

    ASSERT_TRUE(plugin->instrument().loadBank(files_.file("a/b/one.vxb").c_str()));
    EXPECT_EQ(rememberedFolder(), files_.file("a/b"));
    // Even a load that fails remembers the folder it was pointed at.
    EXPECT_FALSE(plugin->instrument().loadPatch(files_.file("missing.vxp").c_str()));
    EXPECT_EQ(rememberedFolder(), files_.path());
}

TEST_F(BankFiles, BareNamesLieInTheRememberedFolder) {
    fillDistinctPrograms();
    dispatch(effSetProgram, 0, 3);
    rememberFolder(files_.path());

    PathBuffer bank = pathBuffer("b.vxb");
    ASSERT_TRUE(plugin->instrument().saveBank(bank.data()));
    EXPECT_STREQ(bank.data(), files_.file("b.vxb").c_str());
    EXPECT_EQ(crlfLines(readFile(files_.file("b.vxb"))).size(), 16898u);

    PathBuffer patch = pathBuffer("p.vxp");
    ASSERT_TRUE(plugin->instrument().savePatch(patch.data()));
    EXPECT_STREQ(patch.data(), files_.file("p.vxp").c_str());
    EXPECT_EQ(crlfLines(readFile(files_.file("p.vxp")))[1], "<patch name=\"Bank 3\" number=\"0\">");

    plugin->instrument().store().program(3).setName("changed");
    ASSERT_TRUE(plugin->instrument().loadPatch("p.vxp"));
    EXPECT_STREQ(plugin->instrument().store().program(3).name(), "Bank 3");
    plugin->instrument().store().program(200).setName("changed");
    ASSERT_TRUE(plugin->instrument().loadBank("b.vxb"));
    EXPECT_STREQ(plugin->instrument().store().program(200).name(), "Bank 200");
    EXPECT_EQ(rememberedFolder(), files_.path());

    // A formed path that a path buffer cannot hold is refused rather than cut.
    rememberFolder("/" + std::string(1015, 'f'));
    PathBuffer tooLong = pathBuffer("long-name.vxb");
    EXPECT_FALSE(plugin->instrument().saveBank(tooLong.data()));
    EXPECT_STREQ(tooLong.data(), "long-name.vxb");
    EXPECT_STREQ(plugin->instrument().lastFileError(), "The path of long-name.vxb is too long");
    PathBuffer empty{};
    EXPECT_FALSE(plugin->instrument().savePatch(empty.data()));
    EXPECT_STREQ(plugin->instrument().lastFileError(), "No file chosen");
}

TEST_F(BankFiles, BareNameWithoutConfigurationFile) {
    writeFile(install_.file("p.vxp"), bankText(1, "0.375"));
    const BankState before = state();
    const struct {
        const char* what;
        std::function<bool(char*)> call;
        bool isSave;
    } operations[] = {
        {"loadBank", [&](char* path) { return plugin->instrument().loadBank(path); }, false},
        {"loadPatch", [&](char* path) { return plugin->instrument().loadPatch(path); }, false},
        {"saveBank", [&](char* path) { return plugin->instrument().saveBank(path); }, true},
        {"savePatch", [&](char* path) { return plugin->instrument().savePatch(path); }, true},
    };
    for (const auto& op : operations) {
        std::filesystem::remove(configFile());
        const std::string name = op.isSave ? std::string(op.what) + ".out" : "p.vxp";
        PathBuffer buffer = pathBuffer(name);
        if (op.isSave) {
            // The installation folder stands in for the missing last folder.
            EXPECT_TRUE(op.call(buffer.data())) << op.what;
            EXPECT_STREQ(buffer.data(), install_.file(name).c_str()) << op.what;
            EXPECT_TRUE(std::filesystem::exists(install_.file(name))) << op.what;
        } else {
            // Loads fail at once, even though the file lies in the installation folder.
            EXPECT_FALSE(op.call(buffer.data())) << op.what;
            EXPECT_STREQ(plugin->instrument().lastFileError(), "No folder known for p.vxp: choose it by its full path");
            EXPECT_TRUE(state() == before) << op.what;
        }
        EXPECT_EQ(rememberedFolder(), install_.path()) << op.what;
    }
    // Now that the file exists, the same bare name loads.
    EXPECT_TRUE(plugin->instrument().loadPatch("p.vxp"));
    EXPECT_EQ(plugin->getParameter(63), 0.375f);
}

TEST(LastFolder, ReadsTheTextUpToTheFirstNul) {
    TempDir dir("config");
    const std::string path = dir.file("vnxdefault.cfg");
    const struct {
        std::string contents;
        std::string folder;
    } cases[] = {
        {std::string("/banks") + std::string(1018, '\0'), "/banks"},
        {std::string("/a\0/b", 5), "/a"},
        {"/written by hand", "/written by hand"},
        {std::string(2000, 'x'), std::string(1023, 'x')},
        {"", ""},
    };
    for (const auto& c : cases) {
        writeFile(path, c.contents);
        std::string folder = "stale";
        ASSERT_TRUE(readLastFolder(path, folder));
        EXPECT_EQ(folder, c.folder);
    }
    std::string folder;
    EXPECT_FALSE(readLastFolder(dir.file("absent.cfg"), folder));
    writeFile(path, "/banks" + std::string(64 * 1024, '\0'));  // larger than such a file may be
    EXPECT_FALSE(readLastFolder(path, folder));
}

TEST_F(BankFiles, DefaultBankAtStartUp) {
    const std::string defaultBank = install_.file("VarnoxelDefault.vxb");
    writeFile(defaultBank, kBankStart + patchText("Warm", "1", {{"volume", "0.25"}, {"filt cutoff", "0.75"}}) +
                               patchText("Bright", "2", {{"volume", "0.5"}}) + kBankEnd);
    auto started = std::make_unique<SynthPlugin>(&FakeHost::callback);
    EXPECT_STREQ(started->instrument().store().program(0).name(), "Warm");
    EXPECT_STREQ(started->instrument().store().program(1).name(), "Bright");
    ParameterValues warm{};
    warm[63] = 0.25f;
    warm[46] = 0.75f;
    EXPECT_EQ(started->instrument().store().program(0).values(), warm);
    EXPECT_EQ(started->instrument().store().program(1).value(63), 0.5f);
    for (int k = 2; k < kNumPrograms; ++k) {
        ASSERT_STREQ(started->instrument().store().program(k).name(), "") << k;
        ASSERT_EQ(started->instrument().store().program(k).values(), ParameterValues{}) << k;
    }
    EXPECT_EQ(started->getProgram(), 0);
    EXPECT_EQ(started->getParameter(63), 0.25f);
    EXPECT_EQ(started->getParameter(46), 0.75f);

    // A default bank that does not read gives the Init bank, as no default bank does.
    writeFile(defaultBank, bankText(2).substr(0, 100));
    started = std::make_unique<SynthPlugin>(&FakeHost::callback);
    EXPECT_STREQ(started->instrument().store().program(0).name(), "Varnoxel 1");
    EXPECT_STREQ(started->instrument().store().program(255).name(), "Varnoxel 256");
    EXPECT_EQ(started->instrument().store().program(1).values(), initProgramValues());
}

TEST_F(BankFiles, NumbersIgnoreADecimalCommaLocale) {
    CommaLocale comma;
    ASSERT_TRUE(comma.active()) << "no locale with a decimal comma could be made";
    plugin->setParameter(63, 0.25f);
    plugin->setParameter(0, 0.5f);
    PathBuffer bank = pathBuffer(files_.file("comma.vxb"));
    ASSERT_TRUE(plugin->instrument().saveBank(bank.data()));
    const std::vector<std::string> lines = crlfLines(readFile(files_.file("comma.vxb")));
    EXPECT_EQ(lines[2], "\t<p i=\"osc1 shape\">0.500000000</p>");
    EXPECT_EQ(lines[65], "\t<p i=\"volume\">0.250</p>");

    writeFile(files_.file("in.vxp"), kBankStart + patchText("P", "0", {{"volume", "0.75"}}) + kBankEnd);
    ASSERT_TRUE(plugin->instrument().loadPatch(files_.file("in.vxp").c_str()));
    EXPECT_EQ(plugin->getParameter(63), 0.75f);
}

}  // namespace
}  // namespace vnx::test
