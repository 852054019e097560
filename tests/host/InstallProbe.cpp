// Loads a plug-in library as a host does, makes one instance and prints the name of its first
// program; what the plug-in writes on standard error passes through. A process of its own, so
// that the library is loaded by exactly the path given.
//
// Usage: varnoxel-install-probe LIBRARY
#include <dlfcn.h>

#include <cstdio>

#include "vst/VstAbi.h"

namespace {

VstIntPtr hostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s LIBRARY\n", argv[0]);
        return 2;
    }
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 1;
    }
    using Entry = AEffect* (*)(audioMasterCallback);
    const auto entry = reinterpret_cast<Entry>(dlsym(library, "VSTPluginMain"));
    AEffect* effect = entry ? entry(hostCallback) : nullptr;
    if (!effect) {
        std::fprintf(stderr, "no instance\n");
        return 1;
    }
    char name[64] = {};
    effect->dispatcher(effect, effGetProgramNameIndexed, 0, 0, name, 0.0f);
    std::printf("%s\n", name);
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    dlclose(library);
    return 0;
}
