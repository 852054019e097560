#include "module/SynthPluginEdit.h"

#include <new>

#include "editor/SynthEditor.h"
#include "module/VstEditor.h"

namespace vnx {

SynthPluginEdit::SynthPluginEdit(audioMasterCallback audioMaster) : SynthPlugin(audioMaster) {
    std::unique_ptr<SynthEditor> editor(new (std::nothrow) SynthEditor(instrument()));
    if (!editor || !editor->backgroundBitmap() || !editor->backgroundBitmap()->isLoaded()) {
        return;
    }
    auto* adapter = new (std::nothrow) VstEditor(this, *editor);
    if (!adapter) {
        return;
    }
    synthEditor_ = std::move(editor);
    setEditor(adapter);
}

SynthPluginEdit::~SynthPluginEdit() {
    // The host's window goes before the editor that draws into it; the base deletes the adapter.
    if (AEffEditor* adapter = getEditor()) {
        adapter->close();
    }
}

}  // namespace vnx
