// What the editor may ask of the instrument, and nothing else: the editor compiles against this
// header only, and the same editor serves every door (VST 2, LV2, the standalone program).
// GUI thread, except takeChangedParameters (any thread, lock-free).
#pragma once

#include <cstdint>
#include <string>

namespace vnx {

// Who hears of the editor's parameter changes besides the instrument: a door tells its host, so
// that the host can record automation and make one undo step of a gesture (VST 2 begin/end edit
// and automate, LV2 touch and port writes). Indices 0..63; GUI thread.
class EditListener {
public:
    virtual void editBegan(int index) = 0;
    virtual void edited(int index, float value) = 0;
    virtual void editEnded(int index) = 0;

protected:
    ~EditListener() = default;
};

class EditorHost {
public:
    static constexpr int kPrograms = 256;

    // Parameters 0..63: the value last set (0..1).
    virtual float parameterValue(int index) const = 0;
    // The user changes a parameter on the panel: a gesture (a drag, a wheel turn, a reset to the
    // default) begins, sets one or more values and ends. Each value is applied and reported to
    // the door's host.
    virtual void beginEdit(int index) = 0;
    virtual void edit(int index, float value) = 0;
    virtual void endEdit(int index) = 0;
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

    // The generator buttons: a child slot (0..15) made the current program, the selected child
    // added to the pool of parents, a new generation with the given mutation amount. While audio
    // runs they are taken by the audio thread at the start of its next block.
    virtual void takeChild(int slot) = 0;
    virtual void poolSelectedChild() = 0;
    virtual void newGeneration(float amount) = 0;

    // Bank and patch files (see instrument/BankFileService.h); lastFileError says why the last
    // one failed ("" after a success).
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
    ~EditorHost() = default;
};

}  // namespace vnx
