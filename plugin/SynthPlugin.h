// The plug-in object: identity, host operations, parameters, programs, evolution and the
// block loop. SynthPluginEdit adds the editor.
//
// Threads: the host calls the dispatcher, setParameter and the editor from its GUI thread (or
// an automation thread) and processEvents/process/processReplacing from its audio thread.
// Everything the two share is atomic; the audio-only state is marked as such.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "common/DenormalOffset.h"
#include "common/Random15.h"
#include "engine/LadderFilter.h"
#include "engine/SynthEngine.h"
#include "params/ParameterState.h"
#include "params/PatchEvolution.h"
#include "params/Program.h"
#include "plugin/OutputChain.h"
#include "plugin/effects/RateConverter.h"
#include "plugin/ToneStages.h"
#include "vst/AudioEffectX.h"

namespace vnx {

class SynthPlugin : public AudioEffectX {
public:
    static constexpr VstInt32 kUniqueId = fourCharCode('q', 'r', 'V', 'a');
    static constexpr VstInt32 kVendorVersion = 10;
    // The rate the voices and the output chain run at, whatever the host's rate: the rate the
    // sound was voiced at, so that every program sounds the same at every host rate. Other host
    // rates are reached by a rate converter after the chain.
    static constexpr float kProcessingRate = 44100.0f;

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
    // Makes a program current without the fade, effect clearing and new generation of setProgram.
    void applyProgramValues(VstInt32 index);

    // Patch evolution; slots 0..15.
    void evolve(float amount);
    void applyChild(int slot);
    void addSelectedToPool() { evolution_.addSelectedToPool(); }

    // Read access for the editor, the files and the tests.
    float currentValue(int index) const { return params_.currentValue(index); }
    float engineInput(int index) const { return params_.engineInput(index); }
    const Program& program(int index) const { return bank_[index]; }
    Program& program(int index) { return bank_[index]; }
    const PatchEvolution& evolution() const { return evolution_; }
    SynthEngine& engine() { return engine_; }
    float programSelector() const { return programSelector_.load(std::memory_order_relaxed); }
    float programFade() const { return programFade_.load(std::memory_order_relaxed); }
    float zoneValue() const { return keyZone_.zoneValue.load(std::memory_order_relaxed); }
    int32_t splitKey() const { return keyZone_.splitKey; }
    float zoneValueSmoothed() const { return zoneValueSmoothed_.load(std::memory_order_relaxed); }
    int32_t delayLength(int channel) const { return output_.echo[channel].requestedLength(); }
    bool isSuspended() const { return suspended_.load(std::memory_order_relaxed); }
    int32_t controlPeriod() const { return controlPeriod_.load(std::memory_order_relaxed); }
    // The rate the last audio block ran at (the construction rate before the first block).
    float currentSampleRate() const { return currentSampleRate_.load(std::memory_order_relaxed); }
    int64_t sampleClock() const { return sampleClock_; }
    // Echo length in samples used by the last tick (audio thread; for tests).
    int32_t activeEchoLength(int channel) const { return activeEchoLength_[channel]; }
    // Lets a test start the clock anywhere, e.g. just before a 32-bit counter would wrap.
    void setSampleClockForTest(int64_t clock) { sampleClock_ = clock; }
    // Lets a test put the selector between two programs, which no operation does.
    void setProgramSelectorForTest(float selector) { programSelector_.store(selector, std::memory_order_relaxed); }

    // Bank and patch files, for the editor's file buttons. path is the user's choice in a
    // buffer of kPathSize bytes: a full path, or a bare name in the last folder used. The saves
    // write the full path they used back into the buffer. A failed load changes no program; a
    // failed save leaves any earlier file whole. The current program is the one programSelector
    // names. GUI thread: the audio thread keeps running and sees every value whole.
    bool loadBank(const char* path);
    bool saveBank(char* path);
    bool loadPatch(const char* path);  // into the current program, from the file's first patch
    bool savePatch(char* path);        // the current program, as patch number 0
    // Why the last of the four file operations above failed, in a few words for the panel
    // ("" after a success). GUI thread.
    const char* lastFileError() const { return lastFileError_; }

protected:
    // Loads a bank file by full path into all 256 programs, a program the file does not reach
    // getting all values 0 and an empty name; false leaves the bank untouched.
    bool loadBankFile(const char* path);

private:
    void processBlock(float** outputs, VstInt32 sampleFrames);
    void updateEchoSync(float rate);
    bool prepareConversion(float hostRate);
    // A MIDI event's frame offset in the host's block as a frame offset at the processing rate.
    int32_t processingFrameOffset(VstInt32 deltaFrames);
    void handleMidi(const unsigned char* data, VstInt32 deltaFrames);
    void applyEngineState(const ParameterSpec& spec, float value);
    Program& currentProgram() { return bank_[getProgram()]; }

    ProgramBank bank_;
    ParameterState params_;
    KeyZone keyZone_;
    DenormalOffset denormal_;  // audio thread only
    SynthEngine engine_;
    PatchEvolution evolution_;
    Random15 random_;

    char lastFileError_[160] = {};  // GUI thread only

    std::atomic<bool> suspended_{false};
    std::atomic<int32_t> controlPeriod_{441};
    std::atomic<float> currentSampleRate_{44100.0f};
    std::atomic<float> programSelector_{0.0f};
    std::atomic<float> programFade_{0.0f};
    std::atomic<float> zoneValueSmoothed_{1.0f};
    std::atomic<bool> clearEffectMemory_{false};  // a program change asks the audio thread
    std::atomic<bool> checkState_{false};  // a program change or resume asks for a check of all DSP state

    // Audio thread only.
    int64_t sampleClock_ = 0;
    ZoneGlide zoneGlide_;
    FilterLfo filterLfo_;
    OutputChain output_;  // the echoes' length requests come from any thread (atomic)
    // A tick's frames at the processing rate, before their conversion to the host's rate.
    static constexpr int32_t kMaxTickFrames = 512;  // a tick's worth at any host rate
    RateConverter converter_;
    std::array<float, kMaxTickFrames> tickLeft_{};
    std::array<float, kMaxTickFrames> tickRight_{};
    std::array<int32_t, 2> syncedLength_{};
    std::array<int32_t, 2> activeEchoLength_{};
    bool timeInfoSeen_ = false;
};

}  // namespace vnx
