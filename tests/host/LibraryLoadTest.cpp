// Varnoxel.so loaded the way a host loads it: through the dynamic loader and the entry point.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"
#include "vst/VstAbi.h"

namespace vnx::test {
namespace {

using EntryPoint = AEffect* (*)(audioMasterCallback);

const std::string kLibrary = VARNOXEL_OUT_DIR "/Varnoxel.so";

VstIntPtr hostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

VstIntPtr silentHost(AEffect*, VstInt32, VstInt32, VstIntPtr, void*, float) {
    return 0;
}

class Library {
public:
    explicit Library(const std::string& path) : handle_(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {}
    ~Library() {
        if (handle_) {
            dlclose(handle_);
        }
    }
    bool loaded() const { return handle_ != nullptr; }
    EntryPoint entry(const char* name) const { return reinterpret_cast<EntryPoint>(dlsym(handle_, name)); }

private:
    void* handle_;
};

VstIntPtr call(AEffect* e, VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
               float opt = 0.0f) {
    return e->dispatcher(e, opcode, index, value, ptr, opt);
}

// Drives one instance through a short session and returns its output's first sample.
void playSession(AEffect* e) {
    call(e, effOpen);
    call(e, effSetSampleRate, 0, 0, nullptr, 48000.0f);
    call(e, effSetBlockSize, 0, 256);
    call(e, effMainsChanged, 0, 1);
    std::vector<float> left(256), right(256);
    float* outputs[] = {left.data(), right.data()};
    e->processReplacing(e, nullptr, outputs, 256);
    e->setParameter(e, 46, 0.25f);
    call(e, effSetProgram, 0, 3);
    call(e, effMainsChanged, 0, 0);
}

// The settings point the installation at an empty folder: no factory bank, Init programs.
class LibraryLoad : public ::testing::Test {
protected:
    LibraryLoad() : config_("config"), install_("install") {
        config_.setAsConfigHome();
        config_.writeSetting("InstallPath", install_.path());
    }
    TempDir config_;
    TempDir install_;
};

TEST_F(LibraryLoad, BothEntryPointsMakeIndependentInstances) {
    Library library(kLibrary);
    ASSERT_TRUE(library.loaded()) << dlerror();
    EntryPoint vstMain = library.entry("VSTPluginMain");
    EntryPoint plainMain = library.entry("main");
    ASSERT_NE(vstMain, nullptr);
    ASSERT_NE(plainMain, nullptr);

    // Many in turn, then several alive at once.
    for (int i = 0; i < 20; ++i) {
        AEffect* e = (i % 2 ? vstMain : plainMain)(hostCallback);
        ASSERT_NE(e, nullptr);
        playSession(e);
        EXPECT_EQ(call(e, effClose), 1);
    }
    std::vector<AEffect*> alive;
    for (int i = 0; i < 6; ++i) {
        alive.push_back(vstMain(hostCallback));
        ASSERT_NE(alive.back(), nullptr);
        EXPECT_EQ(alive.back()->magic, kEffectMagic);
    }
    alive[0]->setParameter(alive[0], 46, 0.9f);
    call(alive[1], effSetProgram, 0, 200);
    EXPECT_FLOAT_EQ(alive[0]->getParameter(alive[0], 46), 0.9f);
    EXPECT_FLOAT_EQ(alive[2]->getParameter(alive[2], 46), 0.5f);
    EXPECT_EQ(call(alive[0], effGetProgram), 0);
    EXPECT_EQ(call(alive[1], effGetProgram), 200);
    for (AEffect* e : alive) {
        call(e, effClose);
    }
}

TEST_F(LibraryLoad, AHostAnsweringNoVersionGetsNothing) {
    Library library(kLibrary);
    ASSERT_TRUE(library.loaded()) << dlerror();
    EXPECT_EQ(library.entry("main")(silentHost), nullptr);
    EXPECT_EQ(library.entry("VSTPluginMain")(silentHost), nullptr);
    EXPECT_EQ(library.entry("VSTPluginMain")(nullptr), nullptr);
}

TEST_F(LibraryLoad, ASecondCopyUnderAnotherNameLivesBesideTheFirst) {
    TempDir copies("copies");
    const std::string second = copies.file("VarnoxelCopy.so");
    std::filesystem::copy_file(kLibrary, second);
    Library first(kLibrary);
    Library other(second);
    ASSERT_TRUE(first.loaded());
    ASSERT_TRUE(other.loaded()) << dlerror();
    AEffect* a = first.entry("VSTPluginMain")(hostCallback);
    AEffect* b = other.entry("VSTPluginMain")(hostCallback);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a->dispatcher, b->dispatcher);  // each copy runs its own code
    playSession(a);
    playSession(b);
    a->setParameter(a, 63, 0.1f);
    EXPECT_FLOAT_EQ(b->getParameter(b, 63), 0.5f);
    call(a, effClose);
    call(b, effClose);
}

TEST_F(LibraryLoad, OnlyTheTwoEntryPointsAreExported) {
    const std::string command = "nm -D --defined-only '" + kLibrary + "'";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    ASSERT_NE(pipe, nullptr);
    std::set<std::string> exported;
    char line[512];
    while (fgets(line, sizeof line, pipe.get())) {
        char address[64], type[8], name[400];
        if (sscanf(line, "%63s %7s %399s", address, type, name) == 3) {
            exported.insert(name);
        }
    }
    EXPECT_EQ(exported, (std::set<std::string>{"VSTPluginMain", "main"}));
}

}  // namespace
}  // namespace vnx::test
