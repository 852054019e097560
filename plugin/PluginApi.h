// What the editor may ask of the plug-in, and nothing else: the editor compiles against this
// header only. GUI thread, except takeChangedParameters (any thread, lock-free).
#pragma once

#include <cstdint>
#include <string>

namespace vnx {

class PluginApi {
public:
    static constexpr int kPrograms = 256;

    // Parameters 0..63: the value last set (0..1).
    virtual float parameterValue(int index) const = 0;
    // The echo delay an unsynced time value gives, in seconds.
    virtual float echoSeconds(float timeValue) const = 0;
    // The parameters set since the last call, one bit per index. The audio thread only marks
    // them (a MIDI program change sets all 64); the editor's idle takes them and updates its
    // controls.
    virtual uint64_t takeChangedParameters() = 0;

    // Programs: the selector the editor shows (program index / 256), selection, names.
    virtual float programSelector() const = 0;
    virtual void selectProgram(int index) = 0;
    virtual const char* programName(int index) const = 0;
    virtual void renameCurrentProgram(const char* name) = 0;

    // The generator buttons, each with the audio paused around it (suspend, the operation,
    // resume): a child slot (0..15) made the current program, the selected child added to the
    // pool of parents, a new generation with the given mutation amount.
    virtual void takeChild(int slot) = 0;
    virtual void poolSelectedChild() = 0;
    virtual void newGeneration(float amount) = 0;

    // Bank and patch files (see plugin/BankFileService.h); lastFileError says why the last one
    // failed ("" after a success).
    virtual bool loadBank(const char* path) = 0;
    virtual bool saveBank(char* path) = 0;
    virtual bool loadPatch(const char* path) = 0;
    virtual bool savePatch(char* path) = 0;
    virtual const char* lastFileError() const = 0;
    // The folder the file dialogs start in: the last folder of the configuration file, else the
    // installation folder; "" when neither is known.
    virtual std::string lastFolder() const = 0;

    // What is wrong with the installation (a missing or damaged waveform file or factory bank)
    // and what that means, in a line for the panel; "" when nothing is. Looks at the files
    // again at most once a second.
    virtual const char* installationProblem() = 0;

protected:
    ~PluginApi() = default;
};

}  // namespace vnx
