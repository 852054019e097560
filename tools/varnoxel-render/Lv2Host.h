// Loads one LV2 plug-in through lilv and drives one instance of it, block by block: MIDI and a
// time:Position (the block's tempo) on its atom input at their frames, control inputs as
// parameters in port order, the first two audio outputs as left and right. Presets and the
// plug-in's state go through lilv as a host's would. Single-threaded: every call comes from the
// thread that built the object.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include <lilv/lilv.h>
#include <lv2/urid/urid.h>

#include "RenderTarget.h"

namespace vnx::render {

class Lv2Host final : public RenderTarget {
public:
    // Loads the bundle folder, finds the plug-in uri in it, instantiates it at sampleRate (Hz)
    // and activates it; blockSize is the largest frame count process() will be given. Throws
    // PluginError (RenderTarget.h) with a one-line reason.
    Lv2Host(const std::filesystem::path& bundle, const std::string& uri, double sampleRate, int32_t blockSize);
    ~Lv2Host() override;
    Lv2Host(const Lv2Host&) = delete;
    Lv2Host& operator=(const Lv2Host&) = delete;

    int32_t numParams() const override { return static_cast<int32_t>(controls_.size()); }
    // Control input `index` (in port order) set to value, clamped to nothing: the plug-in sees it
    // at the next block.
    void setParameter(int32_t index, float value) override;
    float parameter(int32_t index) const;
    void process(std::span<const BlockEvent> events, const Transport& transport, float* left, float* right,
                 int32_t frames) override;

    // Applies the preset with this URI (state and port values, as lilv_state_restore does) and
    // runs an empty block; throws PluginError when the plug-in has no such preset.
    void applyPreset(const std::string& presetUri);
    // The plug-in's state with its port values as Turtle text (lilv_state_to_string), and back
    // into this instance (lilv_state_restore, then an empty block). restoreState answers false when lilv cannot read
    // the text; what the plug-in does with a state it reads is its own affair.
    std::string saveState();
    bool restoreState(const std::string& turtle);
    // The same from a state file a host saved (state.ttl in its state folder).
    bool restoreStateFile(const std::string& path);

    // For a test that talks to the instance's extensions itself.
    const void* extensionData(const char* uri) const;
    LV2_Handle handle() const { return lilv_instance_get_handle(instance_); }
    LV2_URID map(const char* uri);

private:
    struct Port {
        uint32_t index;
        std::string symbol;
        float value;
    };
    static LV2_URID mapUri(LV2_URID_Map_Handle handle, const char* uri);
    static const char* unmapUri(LV2_URID_Unmap_Handle handle, LV2_URID urid);
    static const void* portValue(const char* symbol, void* user, uint32_t* size, uint32_t* type);
    static void setPortValue(const char* symbol, void* user, const void* value, uint32_t size, uint32_t type);
    Port* controlBySymbol(const char* symbol);
    void restore(const LilvState* state);

    std::unordered_map<std::string, LV2_URID> ids_;
    std::vector<std::string> uris_;  // URID n is uris_[n - 1]
    LV2_URID_Map map_{this, mapUri};
    LV2_URID_Unmap unmap_{this, unmapUri};
    LV2_Feature mapFeature_{LV2_URID__map, &map_};
    LV2_Feature unmapFeature_{LV2_URID__unmap, &unmap_};
    const LV2_Feature* features_[3] = {&mapFeature_, &unmapFeature_, nullptr};

    double sampleRate_;
    LilvWorld* world_ = nullptr;
    const LilvPlugin* plugin_ = nullptr;
    LilvInstance* instance_ = nullptr;

    std::vector<Port> controls_;         // control inputs, in port order
    std::vector<float> controlOutputs_;  // one per port index (only the control outputs used)
    std::vector<std::vector<float>> audioIn_, audioOut_;
    std::vector<uint64_t> eventsIn_;  // the atom input's sequence, 8-byte aligned
    std::vector<std::vector<uint64_t>> atomOut_;
    bool hasEventInput_ = false;
    uint32_t eventInput_ = 0;  // its port index
};

}  // namespace vnx::render
