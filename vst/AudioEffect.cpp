/*
 * Carries calls between the host and a plug-in object in both directions. The host calls free
 * functions through pointers in the AEffect record; they find the object through the record's
 * object field and forward to its virtual methods. Opcodes arrive at the dispatcher, which checks
 * pointers and ranges where needed and picks the operation, while callHost takes requests the
 * other way. The record is a member of the object, so effClose ends the life of both and must be
 * the host's last call.
 */
#include "vst/AudioEffect.h"

#include <cstdint>

#include "vst/AEffEditor.h"

namespace {

// The constructor stores its this pointer in object. A null record or a null object gives null,
// which the entry functions turn into a zero answer or no action.
AudioEffect* effectOf(AEffect* e) {
    return e ? static_cast<AudioEffect*>(e->object) : nullptr;
}

VstIntPtr dispatchEntry(AEffect* e, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    AudioEffect* effect = effectOf(e);
    if (!effect) {
        return 0;
    }
    // The dispatcher runs first so that close() still reaches the complete subclass. The delete
    // also destroys the record e points to, so nothing may read e afterwards, and the answer is 1
    // whatever the dispatcher returned.
    if (opcode == effClose) {
        effect->dispatcher(opcode, index, value, ptr, opt);
        delete effect;
        return 1;
    }
    return effect->dispatcher(opcode, index, value, ptr, opt);
}

void processEntry(AEffect* e, float** inputs, float** outputs, VstInt32 sampleFrames) {
    if (AudioEffect* effect = effectOf(e)) {
        effect->process(inputs, outputs, sampleFrames);
    }
}

void processReplacingEntry(AEffect* e, float** inputs, float** outputs, VstInt32 sampleFrames) {
    if (AudioEffect* effect = effectOf(e)) {
        effect->processReplacing(inputs, outputs, sampleFrames);
    }
}

void setParameterEntry(AEffect* e, VstInt32 index, float value) {
    if (AudioEffect* effect = effectOf(e)) {
        effect->setParameter(index, value);
    }
}

float getParameterEntry(AEffect* e, VstInt32 index) {
    AudioEffect* effect = effectOf(e);
    return effect ? effect->getParameter(index) : 0.0f;
}

}  // namespace

AudioEffect::AudioEffect(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams)
    : numPrograms(numPrograms), numParams(numParams), audioMaster(audioMaster) {
    cEffect.magic = kEffectMagic;
    cEffect.dispatcher = dispatchEntry;
    cEffect.process = processEntry;
    cEffect.setParameter = setParameterEntry;
    cEffect.getParameter = getParameterEntry;
    cEffect.numPrograms = numPrograms;
    cEffect.numParams = numParams;
    // One input, two outputs and no flags are only starting values; a subclass changes them
    // through the record setters, before the host reads the record.
    cEffect.numInputs = 1;
    cEffect.numOutputs = 2;
    cEffect.flags = 0;
    cEffect.ioRatio = 1.0f;
    cEffect.object = this;
    cEffect.uniqueID = fourCharCode('N', 'o', 'E', 'f');
    cEffect.version = 1;
    cEffect.processReplacing = processReplacingEntry;
    cEffect.processDoubleReplacing = nullptr;
}

AudioEffect::~AudioEffect() {
    // The subclass part is already destroyed here, so an editor's destructor must not rely on it
    // through its effect pointer.
    delete editor;
}

void AudioEffect::setFlag(VstInt32 flag, bool state) {
    if (state) {
        cEffect.flags |= flag;
    } else {
        cEffect.flags &= ~flag;
    }
}

void AudioEffect::setEditor(AEffEditor* newEditor) {
    editor = newEditor;
    // The flag follows the pointer, so passing null withdraws the editor from the record.
    setFlag(effFlagsHasEditor, editor != nullptr);
}

VstIntPtr AudioEffect::callHost(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    // Without a host callback each request answers 0, the same as a host that gives no answer.
    return audioMaster ? audioMaster(&cEffect, opcode, index, value, ptr, opt) : 0;
}

void AudioEffect::setParameterAutomated(VstInt32 index, float value) {
    // The value is stored before the host is told, so a host that reads the parameter back during
    // the callback gets the new one.
    setParameter(index, value);
    callHost(audioMasterAutomate, index, 0, nullptr, value);
}

VstInt32 AudioEffect::getMasterVersion() {
    const VstIntPtr version = callHost(audioMasterVersion);
    // A zero answer, from the host or from a missing callback, counts as version 1.
    return version ? static_cast<VstInt32>(version) : 1;
}

VstInt32 AudioEffect::getCurrentUniqueId() {
    return static_cast<VstInt32>(callHost(audioMasterCurrentId));
}

void AudioEffect::masterIdle() {
    callHost(audioMasterIdle);
}

VstIntPtr AudioEffect::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    char* text = static_cast<char*>(ptr);
    switch (opcode) {
        case effOpen:
            open();
            return 0;
        case effClose:
            close();
            return 1;
        case effSetProgram:
            // The test runs on the wide value before it is narrowed. With 8 programs, 0 to 7 are
            // accepted and 8 or -1 leaves the current program alone.
            if (value >= 0 && value < numPrograms) {
                setProgram(static_cast<VstInt32>(value));
            }
            return 0;
        case effGetProgram:
            return getProgram();
        case effSetProgramName:
            if (text) {
                setProgramName(text);
            }
            return 0;
        case effGetProgramName:
            // The default getters write a terminator through this pointer, so a null one must stop
            // here.
            if (text) {
                getProgramName(text);
            }
            return 0;
        case effGetParamLabel:
            if (text) {
                getParameterLabel(index, text);
            }
            return 0;
        case effGetParamDisplay:
            if (text) {
                getParameterDisplay(index, text);
            }
            return 0;
        case effGetParamName:
            if (text) {
                getParameterName(index, text);
            }
            return 0;
        case effGetVu:
            // Scales the level to an integer and drops the fraction: 0.5 gives 16383.
            return static_cast<VstIntPtr>(getVu() * 32767.0f);
        case effSetSampleRate:
            setSampleRate(opt);
            return 0;
        case effSetBlockSize:
            setBlockSize(static_cast<VstInt32>(value));
            return 0;
        case effMainsChanged:
            if (value == 0) {
                suspend();
            } else {
                resume();
            }
            return 0;
        case effEditGetRect:
            if (editor && ptr) {
                return editor->getRect(static_cast<ERect**>(ptr)) ? 1 : 0;
            }
            return 0;
        case effEditOpen:
            return editor ? (editor->open(ptr) ? 1 : 0) : 0;
        case effEditClose:
            if (editor) {
                editor->close();
            }
            return 0;
        case effEditIdle:
            if (editor) {
                editor->idle();
            }
            return 0;
        case effIdentify:
            return kIdentifyAnswer;
        case effGetChunk:
            // A nonzero index asks for a single preset rather than the whole bank; ptr is where
            // getChunk can leave the address of its data.
            return ptr ? getChunk(static_cast<void**>(ptr), index != 0) : 0;
        case effSetChunk:
            // A size that an int32 cannot hold is no chunk of ours; cut, it would name a part.
            if (value < 0 || value > INT32_MAX) {
                return 0;
            }
            return setChunk(ptr, static_cast<VstInt32>(value), index != 0);
        default:
            return 0;
    }
}
