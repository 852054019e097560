// The instrument itself, knowing no plug-in format: the parameters and programs, the audio side,
// MIDI, patch evolution, the bank and patch files and the session state. Each door (the VST 2
// plug-in, the LV2 plug-in, the standalone program) owns one and translates its format's calls
// into these; the editor talks to it as its EditorHost.
//
// Threads: queueMidi and process run on the audio thread and never allocate, lock or wait. The
// rest runs on the door's host thread (its GUI thread), which may call it while audio runs.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "instrument/AudioRenderer.h"
#include "instrument/BankFileService.h"
#include "instrument/EditorHost.h"
#include "instrument/HostSession.h"
#include "instrument/InstallationStatus.h"
#include "instrument/MidiRouter.h"
#include "params/ParameterStore.h"

namespace vnx {

class Instrument final : public EditorHost, private ProgramChangeTarget {
public:
    static constexpr int kPrograms = 256;
    static constexpr int kParameters = 64;

    // Loads the installation the settings name (or the folder of the library that holds this
    // code): the waveform data and the factory bank, else Init programs; program 0 and a first
    // generation of children.
    Instrument();
    Instrument(const Instrument&) = delete;
    Instrument& operator=(const Instrument&) = delete;

    // ---- audio thread ----------------------------------------------------------------------

    // A MIDI message (status and two data bytes) for the coming block, frame frames into it.
    void queueMidi(int32_t frame, unsigned char status, unsigned char data1, unsigned char data2);
    // Renders frames into outputs[0] and outputs[1] (overwriting them) at sampleRate, with the
    // queued MIDI at its frames; silence while inactive. Takes the editor's requests first.
    void process(float* const* outputs, int32_t frames, float sampleRate, TempoSource& tempo);

    // ---- host thread -----------------------------------------------------------------------

    // Whether the host runs the audio (resume) or not (suspend). Active from construction.
    void setActive(bool active);
    bool isActive() const { return active_.load(std::memory_order_relaxed); }

    // Parameters 0..63 (host automation); any other index changes nothing.
    void setParameter(int index, float value);
    float parameter(int index) const;

    // Programs 0..255: the host's program change, and the program the instrument plays.
    void setProgram(int index);
    int currentProgram() const { return currentProgram_.load(std::memory_order_relaxed); }
    // Makes a program current without the fade, effect clearing and new generation of setProgram.
    void applyProgramValues(int index);

    // The session state (the VST 2 chunk's bytes): every program with its name, the current
    // program, the evolution and the random generator's state; or one program. The bytes stay
    // the instrument's until the next call; empty when there is no memory for them.
    const std::vector<unsigned char>& sessionState(bool programOnly);
    // Takes only a whole, valid state of the kind asked for; anything else changes nothing.
    bool restoreSessionState(const void* data, size_t size, bool programOnly);

    // Patch evolution, at once (the host thread while audio does not run, or the audio thread).
    void evolve(float amount);
    void applyChild(int slot);
    void addSelectedToPool();

    // Who hears of the editor's parameter changes (the door); null for no one.
    void setEditListener(EditListener* listener) { listener_ = listener; }

    // ---- EditorHost ------------------------------------------------------------------------

    float parameterValue(int index) const override { return parameter(index); }
    void beginEdit(int index) override;
    void edit(int index, float value) override;
    void endEdit(int index) override;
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

    // The parts, for what looks inside (tests, benchmarks).
    ParameterStore& store() { return store_; }
    const ParameterStore& store() const { return store_; }
    AudioRenderer& renderer() { return renderer_; }
    const AudioRenderer& renderer() const { return renderer_; }
    SynthEngine& engine() { return renderer_.engine(); }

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
    // Whether the editor's evolution requests go to the audio thread, and carrying them out.
    bool audioRuns() const;
    void takeRequests();

    ParameterStore store_;
    AudioRenderer renderer_{store_.random()};
    MidiRouter midi_{renderer_.engine(), *this};
    BankFileService files_{store_};
    HostSession session_{store_};
    InstallationStatus installation_;
    EditListener* listener_ = nullptr;
    std::atomic<int> currentProgram_{0};
    std::atomic<bool> active_{true};
    std::atomic<bool> processed_{false};  // process ran since the audio became active
    // Replacements of the bank under way; whether the audio thread is inside a MIDI program
    // change; the program change waiting for the replacement's end (-1 none).
    std::atomic<int> replacingBank_{0};
    std::atomic<bool> midiProgramBusy_{false};
    std::atomic<int> deferredProgram_{-1};
    // The editor's evolution requests for the audio thread: a child slot (-1 none), adding the
    // selected child to the pool, a new generation's amount (0 none).
    std::atomic<int> childRequest_{-1};
    std::atomic<bool> poolRequest_{false};
    std::atomic<float> generationRequest_{0.0f};
};

}  // namespace vnx
