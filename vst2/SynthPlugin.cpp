#include "vst2/SynthPlugin.h"

#include <cstdio>
#include <cstring>

#include "params/ParameterTable.h"

namespace vnx {

namespace {

void copyString(char* text, const char* value) {
    std::strcpy(text, value);
}

// Parameter names and labels go into the host's buffer of at least 9 bytes: at most 8
// characters and the terminator.
constexpr size_t kParameterTextSize = 9;
void copyParameterText(char* text, const char* value) {
    const size_t length = strnlen(value, kParameterTextSize - 1);
    std::memcpy(text, value, length);
    text[length] = 0;
}

}  // namespace

SynthPlugin::SynthPlugin(audioMasterCallback audioMaster)
    : AudioEffectX(audioMaster, Instrument::kPrograms, Instrument::kParameters) {
    setNumInputs(0);
    setNumOutputs(2);
    hasVu();
    isSynth();
    programsAreChunks();
    // Linux hosts refuse an instrument without it; processReplacing overwrites its outputs.
    canProcessReplacing();
    setUniqueID(kUniqueId);
    updateSampleRate();  // asks the host; the answer arrives through effSetSampleRate
    instrument_.setEditListener(this);
}

// ---- identity -------------------------------------------------------------------------------

bool SynthPlugin::getEffectName(char* name) {
    copyString(name, "Varnoxel");
    return true;
}

bool SynthPlugin::getVendorString(char* text) {
    copyString(text, "QRT");
    return true;
}

bool SynthPlugin::getProductString(char* text) {
    copyString(text, "QRT Varnoxel 1.0");
    return true;
}

VstInt32 SynthPlugin::canDo(char* text) {
    if (std::strcmp(text, "receiveVstEvents") == 0 || std::strcmp(text, "receiveVstMidiEvent") == 0) {
        return 1;
    }
    return -1;
}

bool SynthPlugin::getOutputProperties(VstInt32 index, VstPinProperties* properties) {
    if (index != 0 && index != 1) {
        return false;
    }
    copyString(properties->label, index == 0 ? "Varnoxel L" : "Varnoxel R");
    copyString(properties->shortLabel, index == 0 ? "VNX L" : "VNX R");
    properties->flags = kVstPinIsActive | kVstPinIsStereo;
    return true;
}

// ---- suspend, resume and audio --------------------------------------------------------------

void SynthPlugin::suspend() {
    instrument_.setActive(false);
}

void SynthPlugin::resume() {
    wantEvents(1);
    instrument_.setActive(true);
}

VstInt32 SynthPlugin::processEvents(VstEvents* events) {
    if (!events) {
        return 1;
    }
    VstEvent* const* entries = events->events;  // numEvents of them, past the declared two
    for (VstInt32 i = 0; i < events->numEvents; ++i) {
        const VstEvent* event = entries[i];
        if (!event || event->type != kVstMidiType) {
            continue;
        }
        const auto* midi = reinterpret_cast<const VstMidiEvent*>(event);
        const auto* data = reinterpret_cast<const unsigned char*>(midi->midiData);
        instrument_.queueMidi(midi->deltaFrames, data[0], data[1], data[2]);
    }
    return 1;
}

void SynthPlugin::process(float** /*inputs*/, float** outputs, VstInt32 sampleFrames) {
    render(outputs, sampleFrames);
}

void SynthPlugin::processReplacing(float** /*inputs*/, float** outputs, VstInt32 sampleFrames) {
    render(outputs, sampleFrames);
}

void SynthPlugin::render(float** outputs, VstInt32 sampleFrames) {
    updateSampleRate();
    instrument_.process(outputs, sampleFrames, getSampleRate(), *this);
}

bool SynthPlugin::hostTempo(double& beatsPerMinute) {
    const VstTimeInfo* info = getTimeInfo(kVstPpqPosValid | kVstTempoValid | kVstTimeSigValid);
    if (!info) {
        return false;
    }
    beatsPerMinute = (info->flags & kVstTempoValid) ? info->tempo : 0.0;
    return true;
}

// ---- parameters -----------------------------------------------------------------------------

void SynthPlugin::setParameter(VstInt32 index, float value) {
    instrument_.setParameter(index, value);
}

float SynthPlugin::getParameter(VstInt32 index) {
    return instrument_.parameter(index);
}

void SynthPlugin::getParameterName(VstInt32 index, char* text) {
    if (isParameterIndex(index)) {
        copyParameterText(text, parameterTable[static_cast<size_t>(index)].hostName);
    }
}

void SynthPlugin::getParameterLabel(VstInt32 index, char* text) {
    if (isParameterIndex(index)) {
        copyParameterText(text, parameterTable[static_cast<size_t>(index)].label);
    }
}

void SynthPlugin::getParameterDisplay(VstInt32 index, char* text) {
    if (isParameterIndex(index)) {
        float2string(instrument_.parameter(index), text, 9);
    }
}

void SynthPlugin::editBegan(int index) {
    callHost(audioMasterBeginEdit, index);
}

void SynthPlugin::edited(int index, float value) {
    callHost(audioMasterAutomate, index, 0, nullptr, value);
}

void SynthPlugin::editEnded(int index) {
    callHost(audioMasterEndEdit, index);
}

// ---- programs -------------------------------------------------------------------------------

void SynthPlugin::setProgram(VstInt32 index) {
    instrument_.setProgram(index);
}

void SynthPlugin::setProgramName(char* name) {
    instrument_.renameCurrentProgram(name);
}

void SynthPlugin::getProgramName(char* name) {
    const int index = instrument_.currentProgram();
    const char* stored = instrument_.programName(index);
    if (std::strcmp(stored, "Init") == 0) {
        std::snprintf(name, kProgramNameSize, "%s %d", stored, index + 1);
    } else {
        copyString(name, stored);
    }
}

bool SynthPlugin::getProgramNameIndexed(VstInt32 /*category*/, VstInt32 index, char* text) {
    if (index < 0 || index >= Instrument::kPrograms) {
        return false;
    }
    copyString(text, instrument_.programName(index));
    return true;
}

// ---- host sessions --------------------------------------------------------------------------

VstInt32 SynthPlugin::getChunk(void** data, bool isPreset) {
    const std::vector<unsigned char>& bytes = instrument_.sessionState(isPreset);
    *data = bytes.empty() ? nullptr : const_cast<unsigned char*>(bytes.data());
    return static_cast<VstInt32>(bytes.size());
}

VstInt32 SynthPlugin::setChunk(void* data, VstInt32 byteSize, bool isPreset) {
    if (!data || byteSize <= 0) {
        return 0;
    }
    return instrument_.restoreSessionState(data, static_cast<size_t>(byteSize), isPreset) ? 1 : 0;
}

}  // namespace vnx
