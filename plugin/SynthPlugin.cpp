#include "plugin/SynthPlugin.h"

#include <cstdio>
#include <cstring>

#include "common/Timing.h"
#include "params/EngineInput.h"
#include "params/EnvelopeSteps.h"
#include "platform/InstallPath.h"
#include "platform/Paths.h"

namespace vnx {

namespace {

constexpr float kChildAmountAtStart = 0.12f;
constexpr float kChildAmountOnProgramChange = 0.25f;

void copyString(char* text, const char* value) {
    std::strcpy(text, value);
}

}  // namespace

SynthPlugin::SynthPlugin(audioMasterCallback audioMaster)
    : AudioEffectX(audioMaster, kNumPrograms, kNumParameters), engine_(params_, keyZone_, denormal_) {
    // The engine and the empty bank are members; what follows runs in the order that later
    // steps rely on (the bank before the first program change, the evolution state last).
    const ParameterValues init = initProgramValues();

    char installPath[kPathSize] = {};
    readInstallPath(installPath);
    const std::string defaultBank = joinPath(installPath, "VarnoxelDefault.vxb");
    if (!loadBankFile(defaultBank.c_str())) {
        for (int k = 0; k < kNumPrograms; ++k) {
            char name[kProgramNameSize];
            std::snprintf(name, sizeof name, "Varnoxel %d", k + 1);
            bank_[k].setValues(init);
            bank_[k].setName(name);
        }
    }
    setProgram(0);

    setNumInputs(0);
    setNumOutputs(2);
    hasVu();
    isSynth();
    // Linux hosts refuse an instrument without it; processReplacing overwrites its outputs.
    canProcessReplacing();
    setUniqueID(kUniqueId);

    controlPeriod_.store(controlPeriodFor(updateSampleRate()), std::memory_order_relaxed);
    currentSampleRate_.store(getSampleRate(), std::memory_order_relaxed);

    suspended_.store(true, std::memory_order_relaxed);
    programSelector_.store(0.0f, std::memory_order_relaxed);

    engine_.setWaveBank(sharedWaveBank(joinPath(installPath, "Varnoxel.dlx")));

    zoneValueSmoothed_.store(1.0f, std::memory_order_relaxed);
    keyZone_.zoneValue.store(1.0f, std::memory_order_relaxed);
    keyZone_.splitKey = 35;
    zoneGlide_ = ZoneGlide{};
    programFade_.store(0.0f, std::memory_order_relaxed);

    evolution_.clear();
    evolve(kChildAmountAtStart);
    suspended_.store(false, std::memory_order_relaxed);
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

// ---- suspend and resume ---------------------------------------------------------------------

void SynthPlugin::suspend() {
    suspended_.store(true, std::memory_order_relaxed);
}

void SynthPlugin::resume() {
    wantEvents(1);
    checkState_.store(true, std::memory_order_relaxed);
    suspended_.store(false, std::memory_order_relaxed);
}

// ---- parameters -----------------------------------------------------------------------------

void SynthPlugin::setParameter(VstInt32 index, float value) {
    if (!isParameterIndex(index)) {
        return;
    }
    value = limitParameterValue(value);
    const ParameterSpec& spec = parameterTable[index];
    currentProgram().setValue(index, value);
    params_.setCurrentValue(index, value);
    applyEngineState(spec, value);
    params_.setEngineInput(index, engineInputFor(spec.mapping, value));
    evolution_.storeIntoSelected(index, value);
}

void SynthPlugin::applyEngineState(const ParameterSpec& spec, float value) {
    if (spec.mapping == Mapping::envelopeStage) {
        EnvelopeTable& table = engine_.envelope(spec.envelope);
        switch (spec.field) {
            case EnvelopeField::attack:
                table.setAttackSteps(envelopeSteps(value));
                break;
            case EnvelopeField::decay:
                table.setDecaySteps(envelopeSteps(value));
                break;
            case EnvelopeField::sustain:
                table.setSustainLevel(value);
                break;
            case EnvelopeField::release:
                table.setReleaseSteps(envelopeSteps(value));
                break;
        }
        table.rebuild();
    } else if (spec.mapping == Mapping::delayTime) {
        // The audio thread adopts the length and clears the buffer at its next tick.
        output_.echo[spec.delayChannel].requestLength(delayLengthFor(value));
    }
}

float SynthPlugin::getParameter(VstInt32 index) {
    return isParameterIndex(index) ? params_.currentValue(index) : 0.0f;
}

void SynthPlugin::getParameterName(VstInt32 index, char* text) {
    if (isParameterIndex(index)) {
        copyString(text, parameterTable[index].hostName);
    }
}

void SynthPlugin::getParameterLabel(VstInt32 index, char* text) {
    if (isParameterIndex(index)) {
        copyString(text, parameterTable[index].label);
    }
}

void SynthPlugin::getParameterDisplay(VstInt32 index, char* text) {
    if (isParameterIndex(index)) {
        float2string(params_.currentValue(index), text, 9);
    }
}

// ---- programs -------------------------------------------------------------------------------

void SynthPlugin::applyProgramValues(VstInt32 index) {
    if (index < 0 || index >= kNumPrograms) {
        return;
    }
    zoneValueSmoothed_.store(1.0f, std::memory_order_relaxed);
    keyZone_.zoneValue.store(1.0f, std::memory_order_relaxed);
    programSelector_.store(static_cast<float>(index) / kNumPrograms, std::memory_order_relaxed);
    AudioEffect::setProgram(index);
    const Program& selected = bank_[index];
    for (int i = 0; i < kNumParameters; ++i) {
        setParameter(i, selected.value(i));
    }
}

void SynthPlugin::setProgram(VstInt32 index) {
    if (index < 0 || index >= kNumPrograms) {
        return;
    }
    // The fade restarts before any value changes, so a block running meanwhile fades in. The
    // flanger and chorus memories are cleared by the audio thread before its next sample.
    programFade_.store(0.0f, std::memory_order_relaxed);
    clearEffectMemory_.store(true, std::memory_order_relaxed);
    checkState_.store(true, std::memory_order_relaxed);
    applyProgramValues(index);
    evolve(kChildAmountOnProgramChange);
}

void SynthPlugin::setProgramName(char* name) {
    currentProgram().setName(name);
}

void SynthPlugin::getProgramName(char* name) {
    const VstInt32 index = getProgram();
    const char* stored = bank_[index].name();
    if (std::strcmp(stored, "Init") == 0) {
        std::snprintf(name, kProgramNameSize, "%s %d", stored, index + 1);
    } else {
        copyString(name, stored);
    }
}

bool SynthPlugin::getProgramNameIndexed(VstInt32 /*category*/, VstInt32 index, char* text) {
    if (index < 0 || index >= kNumPrograms) {
        return false;
    }
    copyString(text, bank_[index].name());
    return true;
}

// ---- patch evolution ------------------------------------------------------------------------

void SynthPlugin::evolve(float amount) {
    evolution_.evolve(amount, currentProgram(), random_);
}

void SynthPlugin::applyChild(int slot) {
    if (slot < 0 || slot >= PatchEvolution::kSlots) {
        return;
    }
    suspended_.store(true, std::memory_order_relaxed);
    evolution_.select(slot);
    const VstInt32 current = getProgram();
    bank_[current].setValues(evolution_.slotValues(slot));
    // Program 0 first, then the child again: the second pass writes the child's own values
    // back into the selected slot, which the first pass overwrote.
    applyProgramValues(0);
    programSelector_.store(static_cast<float>(current) / kNumPrograms, std::memory_order_relaxed);
    applyProgramValues(current);
    suspended_.store(false, std::memory_order_relaxed);
}

}  // namespace vnx
