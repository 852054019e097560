// The plug-in object a host talks to. It translates the VST 2 host operations into calls on the
// classes that do the work: the parameters and programs (ParameterStore), the audio side
// (AudioRenderer), MIDI (MidiRouter) and the bank files (BankFileService). The module adds the
// editor (module/SynthPluginEdit.h).
//
// Threads: the host calls the dispatcher, setParameter and the editor from its GUI thread (or an
// automation thread) and processEvents/process/processReplacing from its audio thread.
#pragma once

#include <atomic>
#include <cstdint>

#include "params/ParameterStore.h"
#include "plugin/AudioRenderer.h"
#include "plugin/BankFileService.h"
#include "plugin/HostSession.h"
#include "plugin/InstallationStatus.h"
#include "plugin/MidiRouter.h"
#include "plugin/PluginApi.h"
#include "vst/AudioEffectX.h"

namespace vnx {

class SynthPlugin : public AudioEffectX, public PluginApi, private TempoSource, private ProgramChangeTarget {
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
    void setProgram(VstInt32 index) override;
    void setProgramName(char* name) override;
    void getProgramName(char* name) override;
    bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text) override;

    // Host sessions and presets (HostSession.h): isPreset false for the bank chunk, true for the
    // program chunk of the current program. getChunk's bytes stay the plug-in's until the next
    // getChunk or the close. setChunk takes only a whole, valid chunk of the kind asked for and
    // answers 1; anything else changes nothing and answers 0. Host thread, while audio may run.
    VstInt32 getChunk(void** data, bool isPreset) override;
    VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset) override;

    // The editor's view of the plug-in (PluginApi).
    float parameterValue(int index) const override;
    float echoSeconds(float timeValue) const override;
    uint64_t takeChangedParameters() override { return store_.takeChanged(); }
    float programSelector() const override { return store_.programSelector(); }
    void selectProgram(int index) override { setProgram(index); }
    const char* programName(int index) const override;
    void renameCurrentProgram(const char* name) override;
    void takeChild(int slot) override;
    void poolSelectedChild() override;
    void newGeneration(float amount) override;
    bool loadBank(const char* path) override;
    bool saveBank(char* path) override;
    bool loadPatch(const char* path) override;
    bool savePatch(char* path) override;
    const char* lastFileError() const override { return files_.lastError(); }
    std::string lastFolder() const override;
    const char* installationProblem() override { return installation_.text(); }

    // Patch evolution; slots 0..15.
    void evolve(float amount);
    void applyChild(int slot);
    void addSelectedToPool();

    // The parts, for what looks inside (tests, benchmarks).
    ParameterStore& store() { return store_; }
    const ParameterStore& store() const { return store_; }
    const AudioRenderer& renderer() const { return renderer_; }
    SynthEngine& engine() { return renderer_.engine(); }
    bool isSuspended() const { return suspended_.load(std::memory_order_relaxed); }

    // Makes a program current without the fade, effect clearing and new generation of setProgram.
    void applyProgramValues(VstInt32 index);

private:
    // While it lives, the bank is being replaced (a session, a bank or patch file): MIDI program
    // changes, which read the bank on the audio thread, wait for the end of the replacement
    // instead. One that had begun before is finished first.
    class BankReplacement;

    // Programs 1 to 64 from MIDI, on the audio thread: at once, or after a replacement of the
    // bank that is under way.
    void midiProgramChange(int program) override;
    // A program change that waited for a replacement to end, once it has ended (audio thread).
    void applyDeferredProgramChange();
    bool hostTempo(double& beatsPerMinute) override;
    void render(float** outputs, VstInt32 sampleFrames);

    ParameterStore store_;
    AudioRenderer renderer_{store_.random()};
    MidiRouter midi_{renderer_.engine(), *this};
    BankFileService files_{store_};
    HostSession session_{store_};
    InstallationStatus installation_;
    std::atomic<bool> suspended_{false};
    // Replacements of the bank under way; whether the audio thread is inside a MIDI program
    // change; the program change waiting for the replacement's end (-1 none).
    std::atomic<int> replacingBank_{0};
    std::atomic<bool> midiProgramBusy_{false};
    std::atomic<int> deferredProgram_{-1};
};

}  // namespace vnx
