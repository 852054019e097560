#include "lv2/Lv2Synth.h"

#include <lv2/atom/util.h>

#include <bit>
#include <limits>

namespace vnx::lv2 {

Lv2Synth::Lv2Synth(double sampleRate, const LV2_URID_Map& map)
    : uris_(map), sampleRate_(static_cast<float>(sampleRate)) {
    // A host sets each port to its lv2:default, which the bundle takes from the program the
    // instrument starts with: those values are no change.
    adoptControlPorts();
}

void Lv2Synth::connectPort(uint32_t port, void* data) {
    if (port == kControlPort) {
        events_ = static_cast<const LV2_Atom_Sequence*>(data);
    } else if (port == kLeftPort || port == kRightPort) {
        outputs_[port - kLeftPort] = static_cast<float*>(data);
    } else if (port >= kFirstParameterPort && port < kPortCount) {
        controls_[port - kFirstParameterPort] = static_cast<const float*>(data);
    }
}

void Lv2Synth::run(uint32_t frames) {
    if (adoptPorts_) {
        adoptPorts_ = false;
        adoptControlPorts();
    } else {
        applyControlPorts();
    }
    if (!outputs_[0] || !outputs_[1] || frames > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) {
        return;  // no block to place the events in
    }
    readEvents();
    instrument_.process(outputs_.data(), static_cast<int32_t>(frames), sampleRate_, *this);
}

void Lv2Synth::applyControlPorts() {
    for (int i = 0; i < kNumParameters; ++i) {
        const float* port = controls_[static_cast<size_t>(i)];
        if (!port) {
            continue;
        }
        const float value = *port;
        float& seen = seen_[static_cast<size_t>(i)];
        // Compared as bits: a NaN the host leaves in a port is one change, not one per block.
        if (std::bit_cast<uint32_t>(value) != std::bit_cast<uint32_t>(seen)) {
            seen = value;
            instrument_.setParameter(i, value);
        }
    }
}

void Lv2Synth::adoptControlPorts() {
    for (int i = 0; i < kNumParameters; ++i) {
        const float* port = controls_[static_cast<size_t>(i)];
        seen_[static_cast<size_t>(i)] = port ? *port : instrument_.parameter(i);
    }
}

void Lv2Synth::readEvents() {
    if (!events_) {
        return;
    }
    LV2_ATOM_SEQUENCE_FOREACH(events_, event) {
        const LV2_Atom& body = event->body;
        if (body.type == uris_.midiEvent) {
            // Channel messages of one to three bytes; system exclusive and longer messages are
            // not for the instrument.
            if (body.size == 0 || body.size > 3) {
                continue;
            }
            const auto* bytes = static_cast<const unsigned char*>(LV2_ATOM_BODY_CONST(&body));
            const int64_t frame = event->time.frames;
            const int32_t at = frame < 0                                     ? 0
                               : frame > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                                             : static_cast<int32_t>(frame);
            instrument_.queueMidi(at, bytes[0], body.size > 1 ? bytes[1] : 0, body.size > 2 ? bytes[2] : 0);
        } else if (body.type == uris_.atomObject || body.type == uris_.atomBlank) {
            const auto& object = reinterpret_cast<const LV2_Atom_Object&>(body);
            if (object.body.otype == uris_.timePosition) {
                readPosition(object);
            }
        }
    }
}

void Lv2Synth::readPosition(const LV2_Atom_Object& position) {
    const LV2_Atom* bpm = nullptr;
    lv2_atom_object_get(&position, uris_.timeBeatsPerMinute, &bpm, 0);
    if (!bpm) {
        return;
    }
    double value = 0.0;
    if (bpm->type == uris_.atomFloat && bpm->size >= sizeof(float)) {
        value = reinterpret_cast<const LV2_Atom_Float*>(bpm)->body;
    } else if (bpm->type == uris_.atomDouble && bpm->size >= sizeof(double)) {
        value = reinterpret_cast<const LV2_Atom_Double*>(bpm)->body;
    } else if (bpm->type == uris_.atomInt && bpm->size >= sizeof(int32_t)) {
        value = reinterpret_cast<const LV2_Atom_Int*>(bpm)->body;
    } else if (bpm->type == uris_.atomLong && bpm->size >= sizeof(int64_t)) {
        value = static_cast<double>(reinterpret_cast<const LV2_Atom_Long*>(bpm)->body);
    } else {
        return;
    }
    tempo_ = value;
    tempoKnown_ = true;
}

bool Lv2Synth::hostTempo(double& beatsPerMinute) {
    if (!tempoKnown_) {
        return false;
    }
    beatsPerMinute = tempo_;
    return true;
}

}  // namespace vnx::lv2
