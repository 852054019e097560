// Where a loaded Varnoxel.so finds its installation when the settings name none: the folder of
// the library file itself, also when the host reached it through a symbolic link elsewhere.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "tests/files/FileTestSupport.h"
#include "tests/support/TempDir.h"

namespace vnx::test {
namespace {

struct ProbeResult {
    std::string firstProgram;
    std::string errors;
};

// Loads the library at path in a process of its own, with an empty settings folder.
ProbeResult probe(const std::string& library, const TempDir& config, const TempDir& scratch) {
    const std::string errors = scratch.file("stderr.txt");
    const std::string command =
        "env XDG_CONFIG_HOME='" + config.path() + "' '" VARNOXEL_PROBE "' '" + library + "' 2>'" + errors + "'";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string out;
    char chunk[256];
    size_t n;
    while (pipe && (n = fread(chunk, 1, sizeof chunk, pipe.get())) > 0) {
        out.append(chunk, n);
    }
    pipe.reset();
    if (!out.empty() && out.back() == '\n') {
        out.pop_back();
    }
    return {out, readFile(errors)};
}

std::string firstPatchName(const std::string& bankFile) {
    const std::string text = readFile(bankFile);
    const size_t start = text.find("<patch name=\"") + 13;
    return text.substr(start, text.find('"', start) - start);
}

TEST(InstallFolder, ALinkedLibraryUsesTheFolderOfTheRealFile) {
    TempDir config("config");
    TempDir plugins("plugins");
    TempDir scratch("probe");
    const std::string built = VARNOXEL_OUT_DIR "/Varnoxel.so";
    const std::string factoryName = firstPatchName(VARNOXEL_OUT_DIR "/VarnoxelDefault.vxb");
    ASSERT_NE(factoryName, "Varnoxel 1");

    std::filesystem::create_symlink(built, plugins.file("Varnoxel.so"));
    const ProbeResult linked = probe(plugins.file("Varnoxel.so"), config, scratch);
    EXPECT_EQ(linked.firstProgram, factoryName);
    EXPECT_EQ(linked.errors, "");

    // A copy has no installation beside it: it plays with the Init programs and says what is
    // missing where.
    std::filesystem::remove(plugins.file("Varnoxel.so"));
    std::filesystem::copy_file(built, plugins.file("Varnoxel.so"));
    const ProbeResult copied = probe(plugins.file("Varnoxel.so"), config, scratch);
    EXPECT_EQ(copied.firstProgram, "Varnoxel 1");
    EXPECT_NE(copied.errors.find("(" + plugins.file("VarnoxelDefault.vxb") + ")"), std::string::npos) << copied.errors;
    EXPECT_NE(copied.errors.find("(" + plugins.file("Varnoxel.dlx") + ")"), std::string::npos) << copied.errors;
}

}  // namespace
}  // namespace vnx::test
