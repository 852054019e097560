// A minimal VST 2 instrument that makes what the host delivers audible, so the command-line
// tests can check the host through the WAV it writes:
//  - left channel: an impulse at each MIDI event's frame: +velocity/127 * gain for a note-on,
//    -0.5 * gain for a note-off (0x8n, or 0x9n with velocity 0); gain is parameter 0.
//  - right channel: the tempo answered by audioMasterGetTime / 1000 on every frame, or -1 on
//    every block from the first one on which the host broke a rule this probe checks (time
//    info, process level, event list layout, sample rate, the process entry it should use).
// Built in several variants selected by PROBE_VARIANT (see CMakeLists.txt).
#include <vector>

#include "vst/VstAbi.h"

#define PROBE_REPLACING 1     // canReplacing, exported as VSTPluginMain
#define PROBE_ACCUMULATING 2  // only the old accumulating entry, exported as main
#define PROBE_NULL_ENTRY 3    // VSTPluginMain returns null
#define PROBE_NO_ENTRY 4      // exports no entry point at all

#if PROBE_VARIANT != PROBE_NO_ENTRY
namespace {

struct PendingEvent {
    VstInt32 frame;
    float value;
};

struct Probe {
    AEffect effect{};
    audioMasterCallback host = nullptr;
    double sampleRate = 0.0;
    double framesDone = 0.0;  // frames rendered since effMainsChanged 1
    float gain = 1.0f;
    bool fault = false;
    std::vector<PendingEvent> pending;  // from the last effProcessEvents, for the next block
};

Probe* probeOf(AEffect* effect) {
    return static_cast<Probe*>(effect->object);
}

void takeEvents(Probe* probe, const VstEvents* list) {
    if (list == nullptr || list->numEvents <= 0) {
        probe->fault = true;  // the host is meant to skip the call when a block has no events
        return;
    }
    // Entries start at byte 16 on 64-bit, after the pointer-sized reserved field.
    for (VstInt32 i = 0; i < list->numEvents; ++i) {
        const VstEvent* event = list->events[i];
        if (event->type != kVstMidiType || event->byteSize != static_cast<VstInt32>(sizeof(VstMidiEvent))) {
            probe->fault = true;
            continue;
        }
        const auto* midi = reinterpret_cast<const VstMidiEvent*>(event);
        auto status = static_cast<unsigned char>(midi->midiData[0]) & 0xF0u;
        auto velocity = static_cast<unsigned char>(midi->midiData[2]);
        if (status == 0x90 && velocity > 0)
            probe->pending.push_back({midi->deltaFrames, velocity / 127.0f});
        else if (status == 0x80 || status == 0x90)
            probe->pending.push_back({midi->deltaFrames, -0.5f});
    }
}

VstIntPtr dispatcher(AEffect* effect, VstInt32 opcode, VstInt32, VstIntPtr value, void* ptr, float opt) {
    Probe* probe = probeOf(effect);
    switch (opcode) {
        case effClose:
            delete probe;
            return 1;
        case effSetSampleRate:
            probe->sampleRate = opt;
            return 1;
        case effMainsChanged:
            if (value != 0)
                probe->framesDone = 0.0;
            return 1;
        case effProcessEvents:
            takeEvents(probe, static_cast<const VstEvents*>(ptr));
            return 1;
        case effGetPlugCategory:
            return kPlugCategSynth;
        default:
            return 0;
    }
}

void checkTimeInfo(Probe* probe, VstInt32 frames) {
    auto* time = reinterpret_cast<const VstTimeInfo*>(
        probe->host(&probe->effect, audioMasterGetTime, 0, kVstPpqPosValid | kVstTempoValid, nullptr, 0.0f));
    const VstInt32 wanted = kVstTransportPlaying | kVstPpqPosValid | kVstTempoValid | kVstTimeSigValid;
    if (time == nullptr || (time->flags & wanted) != wanted || time->samplePos != probe->framesDone ||
        time->sampleRate != probe->sampleRate || time->timeSigNumerator != 4 || time->timeSigDenominator != 4 ||
        time->ppqPos < 0.0 || time->tempo <= 0.0 ||
        probe->host(&probe->effect, audioMasterGetCurrentProcessLevel, 0, 0, nullptr, 0.0f) != 2 ||
        probe->host(&probe->effect, audioMasterGetBlockSize, 0, 0, nullptr, 0.0f) < frames) {
        probe->fault = true;
    }
}

// Adds this block's signal to the outputs (both entries share it; see the variants below).
void render(Probe* probe, float** outputs, VstInt32 frames) {
    checkTimeInfo(probe, frames);
    auto* time =
        reinterpret_cast<const VstTimeInfo*>(probe->host(&probe->effect, audioMasterGetTime, 0, 0, nullptr, 0.0f));
    const float right = probe->fault ? -1.0f : static_cast<float>(time->tempo / 1000.0);
    for (VstInt32 i = 0; i < frames; ++i)
        outputs[1][i] += right;
    for (const PendingEvent& event : probe->pending) {
        if (event.frame < 0 || event.frame >= frames) {
            probe->fault = true;
            continue;
        }
        outputs[0][event.frame] += event.value * probe->gain;
    }
    probe->pending.clear();
    probe->framesDone += frames;
}

[[maybe_unused]] void processAccumulating(AEffect* effect, float**, float** outputs, VstInt32 frames) {
    render(probeOf(effect), outputs, frames);
}

[[maybe_unused]] void processReplacing(AEffect* effect, float**, float** outputs, VstInt32 frames) {
    for (VstInt32 i = 0; i < frames; ++i)
        outputs[0][i] = outputs[1][i] = 0.0f;
    render(probeOf(effect), outputs, frames);
}

// Stands in for the entry the host must not use in this variant.
void wrongEntry(AEffect* effect, float**, float**, VstInt32) {
    probeOf(effect)->fault = true;
}

void setParameter(AEffect* effect, VstInt32 index, float value) {
    if (index == 0)
        probeOf(effect)->gain = value;
}

float getParameter(AEffect* effect, VstInt32 index) {
    return index == 0 ? probeOf(effect)->gain : 0.0f;
}

AEffect* createProbe(audioMasterCallback host) {
    // Asked with no record yet, as real plug-ins do; a host that crashes here fails the test.
    if (host(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) != 2400)
        return nullptr;
    auto* probe = new Probe;
    probe->host = host;
    AEffect& effect = probe->effect;
    effect.magic = kEffectMagic;
    effect.dispatcher = dispatcher;
    effect.setParameter = setParameter;
    effect.getParameter = getParameter;
    effect.numPrograms = 4;
    effect.numParams = 1;
    effect.numInputs = 0;
    effect.numOutputs = 2;
    effect.ioRatio = 1.0f;
    effect.object = probe;
    effect.uniqueID = fourCharCode('P', 'r', 'b', 'e');
    effect.version = 1;
#if PROBE_VARIANT == PROBE_ACCUMULATING
    effect.flags = effFlagsIsSynth;
    effect.process = processAccumulating;
    effect.processReplacing = wrongEntry;
#else
    effect.flags = effFlagsIsSynth | effFlagsCanReplacing;
    effect.process = wrongEntry;
    effect.processReplacing = processReplacing;
#endif
    return &effect;
}

}  // namespace

#if PROBE_VARIANT == PROBE_ACCUMULATING
extern "C" __attribute__((visibility("default"))) AEffect* probeMain(audioMasterCallback host) asm("main");
extern "C" AEffect* probeMain(audioMasterCallback host) {
    return createProbe(host);
}
#elif PROBE_VARIANT == PROBE_NULL_ENTRY
extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback host) {
    if (AEffect* effect = createProbe(host))
        effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    return nullptr;
}
#else
extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback host) {
    return createProbe(host);
}
#endif

#else
// No entry point: only a symbol the host has no use for.
extern "C" __attribute__((visibility("default"))) int probeWithoutEntry() {
    return 0;
}
#endif
