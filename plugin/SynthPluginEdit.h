// The object a host receives: the plug-in, plus the editor once it exists. Parameter changes
// pass through the plug-in first and then reach the editor.
#pragma once

#include "plugin/SynthPlugin.h"

namespace vnx {

class SynthEditor;

class SynthPluginEdit : public SynthPlugin {
public:
    explicit SynthPluginEdit(audioMasterCallback audioMaster);

    // The plug-in applies the value, then the editor refreshes what shows it.
    void setParameter(VstInt32 index, float value) override;

    // Set when an editor could not be made; the entry point then gives the object up.
    bool editorFailed() const { return editorFailed_; }
    // The editor (owned by the base, which registered it), or null.
    SynthEditor* synthEditor() const { return synthEditor_; }

private:
    bool editorFailed_ = false;
    SynthEditor* synthEditor_ = nullptr;
};

}  // namespace vnx
