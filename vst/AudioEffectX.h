// The extended VST 2 base: MIDI events, identity strings, pins, capabilities and the host
// queries of the 2.x interface.
#pragma once

#include "vst/AudioEffect.h"

class AudioEffectX : public AudioEffect {
public:
    AudioEffectX(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams);

    VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) override;

    // Called on the audio thread with the next block's events; answer 1 to keep receiving them.
    virtual VstInt32 processEvents(VstEvents* /*events*/) { return 0; }

    virtual bool canParameterBeAutomated(VstInt32 index) { return index >= 0 && index < numParams; }
    virtual bool getProgramNameIndexed(VstInt32 /*category*/, VstInt32 /*index*/, char* /*text*/) { return false; }
    virtual bool getInputProperties(VstInt32 /*index*/, VstPinProperties* /*properties*/) { return false; }
    virtual bool getOutputProperties(VstInt32 /*index*/, VstPinProperties* /*properties*/) { return false; }
    virtual VstPlugCategory getPlugCategory();
    virtual bool getEffectName(char* /*name*/) { return false; }
    virtual bool getVendorString(char* /*text*/) { return false; }
    virtual bool getProductString(char* /*text*/) { return false; }
    virtual VstInt32 getVendorVersion() { return 0; }
    // 1 yes, -1 no, 0 don't know.
    virtual VstInt32 canDo(char* /*text*/) { return 0; }
    virtual VstInt32 getVstVersion() { return 2200; }
    virtual VstInt32 getGetTailSize() { return 0; }

    // Host calls of the 2.x interface.
    void wantEvents(VstInt32 filter = 1);
    // The host's time information for the fields in mask, or null when it has none.
    VstTimeInfo* getTimeInfo(VstInt32 mask);
    // Asks the host for its rate (which hosts are free not to know) and answers the rate that
    // effSetSampleRate stored; the stored rate is the one the audio path uses.
    float updateSampleRate();
    VstInt32 updateBlockSize();
    bool ioChanged();
    bool sizeWindow(VstInt32 width, VstInt32 height);
};
