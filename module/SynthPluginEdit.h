// The object a host receives: the plug-in and its editor. The editor is made with the plug-in and
// owned by it (through the base, which registered it).
#pragma once

#include "plugin/SynthPlugin.h"

namespace vnx {

class SynthEditor;

class SynthPluginEdit : public SynthPlugin {
public:
    explicit SynthPluginEdit(audioMasterCallback audioMaster);

    // The plug-in takes parameters 0..63; the editor's action indices 65..92 (its buttons, which
    // reach here through setParameterAutomated, or the host's automation of them) go to the
    // editor, which carries them out on its own thread.
    void setParameter(VstInt32 index, float value) override;

    // Set when an editor could not be made; the entry point then gives the object up.
    bool editorFailed() const { return editorFailed_; }
    // The editor, or null.
    SynthEditor* synthEditor() const { return synthEditor_; }

private:
    bool editorFailed_ = false;
    SynthEditor* synthEditor_ = nullptr;
};

}  // namespace vnx
