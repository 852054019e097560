// The object a VST 2 host receives: the plug-in and its editor. The editor is made with the
// plug-in, talks to its instrument, and reaches the host through the plug-in's AEffEditor
// (module/VstEditor.h), which the base owns.
#pragma once

#include <memory>

#include "vst2/SynthPlugin.h"

namespace vnx {

class SynthEditor;

class SynthPluginEdit : public SynthPlugin {
public:
    explicit SynthPluginEdit(audioMasterCallback audioMaster);
    ~SynthPluginEdit() override;

    // Set when an editor could not be made; the entry point then gives the object up.
    bool editorFailed() const { return !synthEditor_; }
    // The editor, or null.
    SynthEditor* synthEditor() const { return synthEditor_.get(); }

private:
    std::unique_ptr<SynthEditor> synthEditor_;
};

}  // namespace vnx
