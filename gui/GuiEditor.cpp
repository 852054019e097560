#include "gui/GuiEditor.h"

#include "gui/Frame.h"
#include "gui/ParamDisplay.h"
#include "gui/PlatformWindow.h"

GuiEditor::~GuiEditor() {
    delete frame;
    frame = nullptr;
}

CRect GuiEditor::size() {
    return scaledRect(rect, scale);
}

bool GuiEditor::open(void* parent) {
    if (!parent) {
        return false;
    }
    // The frame opens its own window; this only proves that one can be opened, so that a missing
    // display fails here, before anything changed.
    if (!platformDisplayAvailable()) {
        return false;
    }
    if (isOpen()) {
        close();
    }
    systemWindow = parent;
    postUpdate();
    return true;
}

void GuiEditor::close() {
    delete frame;
    frame = nullptr;
    systemWindow = nullptr;
}

void GuiEditor::idle() {
    if (!isOpen() || !frame) {
        return;
    }
    // The frame redraws every dirty view on each idle; a posted update asks for nothing more,
    // so the flag is only taken here.
    updateRequested.exchange(false, std::memory_order_acq_rel);
    frame->idle();
}

void GuiEditor::beginEdit(long) {}
void GuiEditor::endEdit(long) {}
void GuiEditor::onUserInput() {}

static CTextEdit* editingField(CFrame* frame) {
    if (!frame) {
        return nullptr;
    }
    auto* field = dynamic_cast<CTextEdit*>(frame->getFocusView());
    return field && field->isEditing() ? field : nullptr;
}

bool GuiEditor::onKeyDown(int character, int virtualKey, long modifiers) {
    if (frame) {
        onUserInput();
    }
    CTextEdit* field = editingField(frame);
    return field && field->onKeyDown(character, virtualKey, modifiers);
}

bool GuiEditor::onKeyUp(int character, int virtualKey, long modifiers) {
    CTextEdit* field = editingField(frame);
    return field && field->onKeyUp(character, virtualKey, modifiers);
}
