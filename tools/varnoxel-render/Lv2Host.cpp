#include "Lv2Host.h"

#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/core/lv2.h>
#include <lv2/midi/midi.h>
#include <lv2/presets/presets.h>
#include <lv2/state/state.h>
#include <lv2/time/time.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vnx::render {

namespace {

// A lilv node that frees itself.
struct NodeDeleter {
    void operator()(LilvNode* node) const { lilv_node_free(node); }
};
using Node = std::unique_ptr<LilvNode, NodeDeleter>;

// Bytes of a channel message with this status byte.
uint32_t midiSize(uint8_t status) {
    const uint8_t kind = status & 0xF0;
    return kind == 0xC0 || kind == 0xD0 ? 2 : 3;
}

constexpr size_t kAtomOutputBytes = 8192;

}  // namespace

Lv2Host::Lv2Host(const std::filesystem::path& bundle, const std::string& uri, double sampleRate, int32_t blockSize)
    : sampleRate_(sampleRate) {
    std::error_code error;
    if (!std::filesystem::is_directory(bundle, error))
        throw PluginError("LV2 bundle not found: " + bundle.string());
    world_ = lilv_world_new();
    // Only the bundle named: the render does not depend on what else the machine has installed.
    std::string folder = std::filesystem::absolute(bundle).string();
    if (folder.back() != '/')
        folder += '/';
    Node bundleNode(lilv_new_file_uri(world_, nullptr, folder.c_str()));
    lilv_world_load_bundle(world_, bundleNode.get());
    Node pluginNode(lilv_new_uri(world_, uri.c_str()));
    plugin_ = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world_), pluginNode.get());
    if (!plugin_)
        throw PluginError(bundle.string() + " holds no LV2 plug-in " + uri);

    Node inputClass(lilv_new_uri(world_, LV2_CORE__InputPort));
    Node controlClass(lilv_new_uri(world_, LV2_CORE__ControlPort));
    Node audioClass(lilv_new_uri(world_, LV2_CORE__AudioPort));
    Node atomClass(lilv_new_uri(world_, LV2_ATOM__AtomPort));
    Node cvClass(lilv_new_uri(world_, LV2_CORE__CVPort));
    const uint32_t ports = lilv_plugin_get_num_ports(plugin_);
    std::vector<float> defaults(ports, 0.0f);
    lilv_plugin_get_port_ranges_float(plugin_, nullptr, nullptr, defaults.data());
    controlOutputs_.assign(ports, 0.0f);

    instance_ = lilv_plugin_instantiate(plugin_, sampleRate_, features_);
    if (!instance_)
        throw PluginError(uri + ": the plug-in could not be instantiated");

    // Buffers stay where they are once connected: every vector is sized before the first
    // connection and never again.
    eventsIn_.assign(8192, 0);
    size_t audioIns = 0, audioOuts = 0, atomOuts = 0;
    for (uint32_t i = 0; i < ports; ++i) {
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin_, i);
        const bool input = lilv_port_is_a(plugin_, port, inputClass.get());
        if (lilv_port_is_a(plugin_, port, audioClass.get()) || lilv_port_is_a(plugin_, port, cvClass.get()))
            (input ? audioIns : audioOuts)++;
        else if (lilv_port_is_a(plugin_, port, atomClass.get()) && !input)
            atomOuts++;
    }
    if (audioOuts == 0) {
        lilv_instance_free(instance_);
        throw PluginError(uri + ": plug-in has no audio outputs");
    }
    audioIn_.assign(audioIns, std::vector<float>(static_cast<size_t>(blockSize), 0.0f));
    audioOut_.assign(audioOuts, std::vector<float>(static_cast<size_t>(blockSize), 0.0f));
    atomOut_.assign(atomOuts, std::vector<uint64_t>(kAtomOutputBytes / 8, 0));
    size_t nextIn = 0, nextOut = 0, nextAtom = 0;
    for (uint32_t i = 0; i < ports; ++i) {
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin_, i);
        const bool input = lilv_port_is_a(plugin_, port, inputClass.get());
        if (lilv_port_is_a(plugin_, port, audioClass.get()) || lilv_port_is_a(plugin_, port, cvClass.get())) {
            auto& buffer = input ? audioIn_[nextIn++] : audioOut_[nextOut++];
            lilv_instance_connect_port(instance_, i, buffer.data());
        } else if (lilv_port_is_a(plugin_, port, controlClass.get())) {
            if (input) {
                const LilvNode* symbol = lilv_port_get_symbol(plugin_, port);
                controls_.push_back(Port{i, lilv_node_as_string(symbol), std::isnan(defaults[i]) ? 0.0f : defaults[i]});
            } else {
                lilv_instance_connect_port(instance_, i, &controlOutputs_[i]);
            }
        } else if (lilv_port_is_a(plugin_, port, atomClass.get())) {
            if (input && !hasEventInput_) {
                hasEventInput_ = true;
                eventInput_ = i;
                lilv_instance_connect_port(instance_, i, eventsIn_.data());
            } else if (!input) {
                lilv_instance_connect_port(instance_, i, atomOut_[nextAtom++].data());
            }
        }
    }
    // controls_ is complete: connect its values now that they no longer move.
    for (Port& control : controls_)
        lilv_instance_connect_port(instance_, control.index, &control.value);
    lilv_instance_activate(instance_);
}

Lv2Host::~Lv2Host() {
    if (instance_) {
        lilv_instance_deactivate(instance_);
        lilv_instance_free(instance_);
    }
    lilv_world_free(world_);
}

LV2_URID Lv2Host::mapUri(LV2_URID_Map_Handle handle, const char* uri) {
    return static_cast<Lv2Host*>(handle)->map(uri);
}

LV2_URID Lv2Host::map(const char* uri) {
    const auto found = ids_.find(uri);
    if (found != ids_.end())
        return found->second;
    uris_.emplace_back(uri);
    const auto id = static_cast<LV2_URID>(uris_.size());
    ids_.emplace(uri, id);
    return id;
}

const char* Lv2Host::unmapUri(LV2_URID_Unmap_Handle handle, LV2_URID urid) {
    const auto& uris = static_cast<Lv2Host*>(handle)->uris_;
    return urid >= 1 && urid <= uris.size() ? uris[urid - 1].c_str() : nullptr;
}

void Lv2Host::setParameter(int32_t index, float value) {
    if (index >= 0 && index < numParams())
        controls_[static_cast<size_t>(index)].value = value;
}

float Lv2Host::parameter(int32_t index) const {
    return index >= 0 && index < numParams() ? controls_[static_cast<size_t>(index)].value : 0.0f;
}

void Lv2Host::process(std::span<const BlockEvent> events, const Transport& transport, float* left, float* right,
                      int32_t frames) {
    if (hasEventInput_) {
        // Room for the position and every event, each with its frame time and padding.
        const size_t needed = 256 + events.size() * 32;
        if (needed > eventsIn_.size() * 8) {
            eventsIn_.assign(needed / 8 + 1, 0);
            lilv_instance_connect_port(instance_, eventInput_, eventsIn_.data());  // the buffer moved
        }
        LV2_Atom_Forge forge;
        lv2_atom_forge_init(&forge, &map_);
        lv2_atom_forge_set_buffer(&forge, reinterpret_cast<uint8_t*>(eventsIn_.data()), eventsIn_.size() * 8);
        LV2_Atom_Forge_Frame sequence;
        lv2_atom_forge_sequence_head(&forge, &sequence, 0);
        // The block's tempo as a double: the plug-in gets the same number a VST 2 host answers.
        lv2_atom_forge_frame_time(&forge, 0);
        LV2_Atom_Forge_Frame position;
        lv2_atom_forge_object(&forge, &position, 0, map(LV2_TIME__Position));
        lv2_atom_forge_key(&forge, map(LV2_TIME__frame));
        lv2_atom_forge_long(&forge, static_cast<int64_t>(transport.samplePos));
        lv2_atom_forge_key(&forge, map(LV2_TIME__speed));
        lv2_atom_forge_float(&forge, 1.0f);
        lv2_atom_forge_key(&forge, map(LV2_TIME__beatsPerMinute));
        lv2_atom_forge_double(&forge, transport.tempo);
        lv2_atom_forge_key(&forge, map(LV2_TIME__beat));
        lv2_atom_forge_double(&forge, transport.ppqPos);
        lv2_atom_forge_pop(&forge, &position);
        const LV2_URID midiEvent = map(LV2_MIDI__MidiEvent);
        for (const BlockEvent& event : events) {
            const uint32_t size = midiSize(event.data[0]);
            lv2_atom_forge_frame_time(&forge, event.frame);
            lv2_atom_forge_atom(&forge, size, midiEvent);
            lv2_atom_forge_write(&forge, event.data.data(), size);
        }
        lv2_atom_forge_pop(&forge, &sequence);
    }
    for (auto& buffer : atomOut_) {
        auto* atom = reinterpret_cast<LV2_Atom*>(buffer.data());
        atom->size = static_cast<uint32_t>(kAtomOutputBytes - sizeof(LV2_Atom));
        atom->type = map(LV2_ATOM__Chunk);
    }
    lilv_instance_run(instance_, static_cast<uint32_t>(frames));
    const auto count = static_cast<size_t>(frames);
    std::copy_n(audioOut_[0].begin(), count, left);
    std::copy_n(audioOut_[audioOut_.size() > 1 ? 1 : 0].begin(), count, right);
}

Lv2Host::Port* Lv2Host::controlBySymbol(const char* symbol) {
    for (Port& control : controls_) {
        if (control.symbol == symbol)
            return &control;
    }
    return nullptr;
}

const void* Lv2Host::portValue(const char* symbol, void* user, uint32_t* size, uint32_t* type) {
    auto* host = static_cast<Lv2Host*>(user);
    Port* control = host->controlBySymbol(symbol);
    if (!control) {
        *size = 0;
        *type = 0;
        return nullptr;
    }
    *size = sizeof(float);
    *type = host->map(LV2_ATOM__Float);
    return &control->value;
}

void Lv2Host::setPortValue(const char* symbol, void* user, const void* value, uint32_t size, uint32_t type) {
    auto* host = static_cast<Lv2Host*>(user);
    Port* control = host->controlBySymbol(symbol);
    if (!control || !value)
        return;
    if (type == host->map(LV2_ATOM__Float) && size == sizeof(float)) {
        std::memcpy(&control->value, value, sizeof(float));
    } else if (type == host->map(LV2_ATOM__Double) && size == sizeof(double)) {
        double number;
        std::memcpy(&number, value, sizeof number);
        control->value = static_cast<float>(number);
    } else if (type == host->map(LV2_ATOM__Int) && size == sizeof(int32_t)) {
        int32_t number;
        std::memcpy(&number, value, sizeof number);
        control->value = static_cast<float>(number);
    }
}

void Lv2Host::restore(const LilvState* state) {
    lilv_state_restore(state, instance_, setPortValue, this, 0, features_);
    // An empty block, as a host runs the plug-in after a restore: it takes the state in, and
    // parameters set from here on reach it as changes.
    lilv_instance_run(instance_, 0);
}

void Lv2Host::applyPreset(const std::string& presetUri) {
    Node preset(lilv_new_uri(world_, presetUri.c_str()));
    lilv_world_load_resource(world_, preset.get());
    LilvState* state = lilv_state_new_from_world(world_, &map_, preset.get());
    if (!state)
        throw PluginError("the plug-in has no preset " + presetUri);
    restore(state);
    lilv_state_free(state);
}

std::string Lv2Host::saveState() {
    LilvState* state =
        lilv_state_new_from_instance(plugin_, instance_, &map_, nullptr, nullptr, nullptr, nullptr, portValue, this,
                                     LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, features_);
    if (!state)
        throw PluginError("the plug-in's state could not be saved");
    char* text = lilv_state_to_string(world_, &map_, &unmap_, state, "urn:varnoxel-render:state", nullptr);
    lilv_state_free(state);
    if (!text)
        throw PluginError("the plug-in's state could not be written as text");
    std::string turtle(text);
    lilv_free(text);
    return turtle;
}

bool Lv2Host::restoreState(const std::string& turtle) {
    LilvState* state = lilv_state_new_from_string(world_, &map_, turtle.c_str());
    if (!state)
        return false;
    restore(state);
    lilv_state_free(state);
    return true;
}

bool Lv2Host::restoreStateFile(const std::string& path) {
    LilvState* state = lilv_state_new_from_file(world_, &map_, nullptr, path.c_str());
    if (!state)
        return false;
    restore(state);
    lilv_state_free(state);
    return true;
}

const void* Lv2Host::extensionData(const char* uri) const {
    return lilv_instance_get_extension_data(instance_, uri);
}

}  // namespace vnx::render
