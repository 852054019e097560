// The library's entry points for LV2 hosts: the plug-in (lv2_descriptor) and its editor as an
// X11 UI (lv2ui_descriptor), the only symbols it exports (lv2exports.map). The C callbacks only
// find the object and hand the call on.
#include <lv2/core/lv2.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/options/options.h>
#include <lv2/state/state.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <cmath>
#include <cstring>
#include <new>

#include "lv2/Lv2Identity.h"
#include "lv2/Lv2Synth.h"
#include "lv2ui/Lv2Editor.h"

namespace {

using vnx::lv2::Lv2Editor;
using vnx::lv2::Lv2Synth;

const void* featureData(const LV2_Feature* const* features, const char* uri) {
    for (const LV2_Feature* const* f = features; f && *f; ++f) {
        if ((*f)->URI && std::strcmp((*f)->URI, uri) == 0) {
            return (*f)->data;
        }
    }
    return nullptr;
}

Lv2Synth& synth(LV2_Handle instance) {
    return *static_cast<Lv2Synth*>(instance);
}

// ---- the plug-in ----------------------------------------------------------------------------

LV2_Handle instantiate(const LV2_Descriptor*, double rate, const char*, const LV2_Feature* const* features) {
    const auto* map = static_cast<const LV2_URID_Map*>(featureData(features, LV2_URID__map));
    if (!map || !map->map || !(rate > 0.0) || !std::isfinite(rate)) {
        return nullptr;
    }
    return new (std::nothrow) Lv2Synth(rate, *map);
}

void connectPort(LV2_Handle instance, uint32_t port, void* data) {
    synth(instance).connectPort(port, data);
}

void activate(LV2_Handle instance) {
    synth(instance).activate();
}

void run(LV2_Handle instance, uint32_t frames) {
    synth(instance).run(frames);
}

void deactivate(LV2_Handle instance) {
    synth(instance).deactivate();
}

void cleanup(LV2_Handle instance) {
    delete static_cast<Lv2Synth*>(instance);
}

LV2_State_Status save(LV2_Handle instance, LV2_State_Store_Function store, LV2_State_Handle handle, uint32_t,
                      const LV2_Feature* const*) {
    return synth(instance).save(store, handle);
}

LV2_State_Status restore(LV2_Handle instance, LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle, uint32_t,
                         const LV2_Feature* const*) {
    return synth(instance).restore(retrieve, handle);
}

const void* extensionData(const char* uri) {
    static const LV2_State_Interface state = {save, restore};
    return uri && std::strcmp(uri, LV2_STATE__interface) == 0 ? &state : nullptr;
}

const LV2_Descriptor kPlugin = {vnx::lv2::kPluginUri, instantiate, connectPort,  activate, run,
                                deactivate,           cleanup,     extensionData};

// ---- the editor -----------------------------------------------------------------------------

// The host's ui:scaleFactor from its options, as a percent; 0 when it gives none.
int hostScale(const LV2_Feature* const* features) {
    const auto* map = static_cast<const LV2_URID_Map*>(featureData(features, LV2_URID__map));
    const auto* options = static_cast<const LV2_Options_Option*>(featureData(features, LV2_OPTIONS__options));
    if (!map || !map->map || !options) {
        return 0;
    }
    const LV2_URID scaleFactor = map->map(map->handle, LV2_UI__scaleFactor);
    const LV2_URID atomFloat = map->map(map->handle, LV2_ATOM__Float);
    for (const LV2_Options_Option* o = options; o->key != 0 || o->value != nullptr; ++o) {
        if (o->key == scaleFactor && o->type == atomFloat && o->size == sizeof(float) && o->value) {
            float factor = 0.0f;
            std::memcpy(&factor, o->value, sizeof factor);
            return factor > 0.0f && factor < 100.0f ? static_cast<int>(std::lround(factor * 100.0f)) : 0;
        }
    }
    return 0;
}

LV2UI_Handle instantiateUi(const LV2UI_Descriptor*, const char* pluginUri, const char*, LV2UI_Write_Function write,
                           LV2UI_Controller controller, LV2UI_Widget* widget, const LV2_Feature* const* features) {
    auto* instance = const_cast<void*>(featureData(features, LV2_INSTANCE_ACCESS_URI));
    if (!pluginUri || std::strcmp(pluginUri, vnx::lv2::kPluginUri) != 0 || !instance || !widget) {
        return nullptr;
    }
    Lv2Editor::HostParts host;
    host.parent = const_cast<void*>(featureData(features, LV2_UI__parent));
    host.write = write;
    host.controller = controller;
    host.resize = static_cast<const LV2UI_Resize*>(featureData(features, LV2_UI__resize));
    host.touch = static_cast<const LV2UI_Touch*>(featureData(features, LV2_UI__touch));
    host.scale = hostScale(features);
    std::unique_ptr<Lv2Editor> editor = Lv2Editor::open(synth(instance).instrument(), host);
    if (!editor) {
        return nullptr;
    }
    *widget = editor->widget();
    return editor.release();
}

void cleanupUi(LV2UI_Handle ui) {
    delete static_cast<Lv2Editor*>(ui);
}

// Port changes need nothing here: the panel follows the instrument's values at its idle.
void portEvent(LV2UI_Handle, uint32_t, uint32_t, uint32_t, const void*) {}

int idleUi(LV2UI_Handle ui) {
    return static_cast<Lv2Editor*>(ui)->idle() ? 0 : 1;
}

const void* uiExtensionData(const char* uri) {
    static const LV2UI_Idle_Interface idle = {idleUi};
    return uri && std::strcmp(uri, LV2_UI__idleInterface) == 0 ? &idle : nullptr;
}

const LV2UI_Descriptor kUi = {vnx::lv2::kUiUri, instantiateUi, cleanupUi, portEvent, uiExtensionData};

}  // namespace

extern "C" {

__attribute__((visibility("default"))) const LV2_Descriptor* lv2_descriptor(uint32_t index) {
    return index == 0 ? &kPlugin : nullptr;
}

__attribute__((visibility("default"))) const LV2UI_Descriptor* lv2ui_descriptor(uint32_t index) {
    return index == 0 ? &kUi : nullptr;
}
}
