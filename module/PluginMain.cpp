// The library's entry points. Hosts look up VSTPluginMain first and main second; both are the
// same function and the only symbols the library exports (exports.map on Linux, exports.def on
// Windows, where the .def file gives VSTPluginMain its second name).
#include <new>

#include "module/SynthPluginEdit.h"

namespace {

AEffect* createEffect(audioMasterCallback audioMaster) {
    if (!audioMaster || audioMaster(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) {
        return nullptr;
    }
    auto* plugin = new (std::nothrow) vnx::SynthPluginEdit(audioMaster);
    if (!plugin) {
        return nullptr;
    }
    if (plugin->editorFailed()) {
        delete plugin;
        return nullptr;
    }
    return plugin->getAeffect();
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback audioMaster) {
    return createEffect(audioMaster);
}

#ifndef _WIN32
// A function called main in a shared library: give it the symbol name through an asm label.
__attribute__((visibility("default"))) AEffect* vstPluginMainAlias(audioMasterCallback audioMaster) asm("main");
AEffect* vstPluginMainAlias(audioMasterCallback audioMaster) {
    return createEffect(audioMaster);
}
#endif
}
