/*
 * Adds the 2.x opcodes on top of the base dispatcher and wraps further host requests. The host's
 * calls arrive here through the virtual dispatcher, and opcodes not handled here go on to
 * AudioEffect, including open and close. Requests to the host go through callHost, so without a
 * callback they see an answer of 0.
 */
#include "vst/AudioEffectX.h"

#include "vst/AEffEditor.h"

AudioEffectX::AudioEffectX(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams)
    : AudioEffect(audioMaster, numPrograms, numParams) {}

VstPlugCategory AudioEffectX::getPlugCategory() {
    // Derived from the record's flag, so the answer changes once isSynth has been called.
    return (cEffect.flags & effFlagsIsSynth) ? kPlugCategSynth : kPlugCategUnknown;
}

VstIntPtr AudioEffectX::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    char* text = static_cast<char*>(ptr);
    switch (opcode) {
        case effProcessEvents:
            return ptr ? processEvents(static_cast<VstEvents*>(ptr)) : 0;
        case effCanBeAutomated:
            return canParameterBeAutomated(index) ? 1 : 0;
        case effGetProgramNameIndexed:
            // The category travels in value and the program number in index. The conditional
            // covers the whole && expression, so a null text answers 0 without calling the method.
            return text && getProgramNameIndexed(static_cast<VstInt32>(value), index, text) ? 1 : 0;
        case effGetInputProperties:
            return ptr && getInputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
        case effGetOutputProperties:
            return ptr && getOutputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
        case effGetPlugCategory:
            return getPlugCategory();
        case effGetEffectName:
            return text && getEffectName(text) ? 1 : 0;
        case effGetVendorString:
            return text && getVendorString(text) ? 1 : 0;
        case effGetProductString:
            return text && getProductString(text) ? 1 : 0;
        case effGetVendorVersion:
            return getVendorVersion();
        case effCanDo:
            return text ? canDo(text) : 0;
        case effGetTailSize:
            return getGetTailSize();
        case effGetVstVersion:
            return getVstVersion();
        case effEditKeyDown:
            // The character travels in index, the virtual key in value and the modifiers in opt.
            // Without an editor the key counts as not handled.
            return editor && editor->onKeyDown(index, value, opt) ? 1 : 0;
        case effEditKeyUp:
            return editor && editor->onKeyUp(index, value, opt) ? 1 : 0;
        default:
            return AudioEffect::dispatcher(opcode, index, value, ptr, opt);
    }
}

void AudioEffectX::wantEvents(VstInt32 filter) {
    callHost(audioMasterWantMidi, 0, filter);
}

VstTimeInfo* AudioEffectX::getTimeInfo(VstInt32 mask) {
    // The host returns the address as an integer, so an answer of 0 becomes a null pointer that
    // callers must check for.
    return reinterpret_cast<VstTimeInfo*>(callHost(audioMasterGetTime, 0, mask));
}

float AudioEffectX::updateSampleRate() {
    callHost(audioMasterGetSampleRate);
    // Read after the call, so a rate the host sets through effSetSampleRate while answering is
    // already included.
    return sampleRate.load(std::memory_order_relaxed);
}

VstInt32 AudioEffectX::updateBlockSize() {
    const VstIntPtr size = callHost(audioMasterGetBlockSize);
    // Only a positive answer replaces the stored size: 512 is kept, while 0 leaves the earlier
    // value. The store bypasses setBlockSize, so an override of it does not run.
    if (size > 0) {
        blockSize.store(static_cast<VstInt32>(size), std::memory_order_relaxed);
    }
    return blockSize.load(std::memory_order_relaxed);
}

bool AudioEffectX::ioChanged() {
    return callHost(audioMasterIOChanged) != 0;
}

bool AudioEffectX::sizeWindow(VstInt32 width, VstInt32 height) {
    return callHost(audioMasterSizeWindow, width, height) != 0;
}
