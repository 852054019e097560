#include "module/SynthPluginEdit.h"

#include <new>

#include "editor/SynthEditor.h"

namespace vnx {

SynthPluginEdit::SynthPluginEdit(audioMasterCallback audioMaster) : SynthPlugin(audioMaster) {
    auto* editor = new (std::nothrow) SynthEditor(this, this);
    if (!editor || !editor->backgroundBitmap() || !editor->backgroundBitmap()->isLoaded()) {
        delete editor;
        editorFailed_ = true;
        return;
    }
    synthEditor_ = editor;
    setEditor(editor);
}

void SynthPluginEdit::setParameter(VstInt32 index, float value) {
    SynthPlugin::setParameter(index, value);
    if (synthEditor_ && index >= 64) {
        synthEditor_->requestAction(index, value);
    }
}

}  // namespace vnx
