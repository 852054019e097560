// The VST 2 door: the plug-in object a host talks to. It owns the instrument and only translates
// the VST 2 host operations into its calls: identity and pins, suspend and resume, MIDI events,
// blocks and time information, parameters, programs and chunks; and the editor's parameter
// gestures into the host's begin edit, automate and end edit. The module adds the editor
// (module/SynthPluginEdit.h).
//
// Threads: the host calls the dispatcher, setParameter and the editor from its GUI thread (or an
// automation thread) and processEvents/process/processReplacing from its audio thread.
#pragma once

#include "instrument/Instrument.h"
#include "vst/AudioEffectX.h"

namespace vnx {

class SynthPlugin : public AudioEffectX, private TempoSource, private EditListener {
public:
    static constexpr VstInt32 kUniqueId = fourCharCode('q', 'r', 'V', 'a');
    static constexpr VstInt32 kVendorVersion = 10;

    explicit SynthPlugin(audioMasterCallback audioMaster);
    ~SynthPlugin() override = default;

    // Identity and capabilities.
    bool getEffectName(char* name) override;
    bool getVendorString(char* text) override;
    bool getProductString(char* text) override;
    VstInt32 getVendorVersion() override { return kVendorVersion; }
    VstInt32 canDo(char* text) override;
    bool getOutputProperties(VstInt32 index, VstPinProperties* properties) override;

    void suspend() override;
    void resume() override;

    // Audio thread. Both overwrite the outputs with the same samples.
    VstInt32 processEvents(VstEvents* events) override;
    void process(float** inputs, float** outputs, VstInt32 sampleFrames) override;
    void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) override;

    // Parameters 0..63; any other index changes nothing.
    void setParameter(VstInt32 index, float value) override;
    float getParameter(VstInt32 index) override;
    void getParameterName(VstInt32 index, char* text) override;
    void getParameterLabel(VstInt32 index, char* text) override;
    void getParameterDisplay(VstInt32 index, char* text) override;

    // Programs 0..255.
    VstInt32 getProgram() override { return instrument_.currentProgram(); }
    void setProgram(VstInt32 index) override;
    void setProgramName(char* name) override;
    void getProgramName(char* name) override;
    bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text) override;

    // Host sessions and presets: isPreset false for the bank chunk, true for the program chunk
    // of the current program. getChunk's bytes stay the plug-in's until the next getChunk or the
    // close. setChunk takes only a whole, valid chunk of the kind asked for and answers 1;
    // anything else changes nothing and answers 0. Host thread, while audio may run.
    VstInt32 getChunk(void** data, bool isPreset) override;
    VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset) override;

    Instrument& instrument() { return instrument_; }
    const Instrument& instrument() const { return instrument_; }

private:
    bool hostTempo(double& beatsPerMinute) override;
    void render(float** outputs, VstInt32 sampleFrames);
    // The editor's gestures, told to the host.
    void editBegan(int index) override;
    void edited(int index, float value) override;
    void editEnded(int index) override;

    Instrument instrument_;
};

}  // namespace vnx
