#include "gui/GuiEditor.h"

#include "gui/Frame.h"
#include "gui/ParamDisplay.h"
#include "gui/PlatformWindow.h"

AEffGUIEditor::AEffGUIEditor(AudioEffect* effect) : AEffEditor(effect) {}

AEffGUIEditor::~AEffGUIEditor() {
    delete frame;
    frame = nullptr;
}

bool AEffGUIEditor::getRect(ERect** out) {
    auto scaled = [this](VstInt16 v) { return static_cast<VstInt16>(scaledCoordinate(v, scale)); };
    scaledRect = ERect{scaled(rect.top), scaled(rect.left), scaled(rect.bottom), scaled(rect.right)};
    *out = &scaledRect;
    return true;
}

bool AEffGUIEditor::open(void* ptr) {
    if (!ptr) {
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
    systemWindow = ptr;
    postUpdate();
    return true;
}

void AEffGUIEditor::close() {
    delete frame;
    frame = nullptr;
    systemWindow = nullptr;
}

void AEffGUIEditor::idle() {
    if (!isOpen() || !frame) {
        return;
    }
    // The frame redraws every dirty view on each idle; a posted update asks for nothing more,
    // so the flag is only taken here.
    updateRequested.exchange(false, std::memory_order_acq_rel);
    frame->idle();
}

void AEffGUIEditor::setParameter(VstInt32, float) {}
void AEffGUIEditor::beginEdit(VstInt32) {}
void AEffGUIEditor::endEdit(VstInt32) {}
void AEffGUIEditor::onUserInput() {}

static CTextEdit* editingField(CFrame* frame) {
    if (!frame) {
        return nullptr;
    }
    auto* field = dynamic_cast<CTextEdit*>(frame->getFocusView());
    return field && field->isEditing() ? field : nullptr;
}

// The host's modifier bits (shift 1, alternate 2, command 4, control 8) as the kit's flags.
static long kitModifiers(float hostModifiers) {
    const int bits = static_cast<int>(hostModifiers);
    long flags = 0;
    if (bits & 1) {
        flags |= kShift;
    }
    if (bits & 2) {
        flags |= kAlt;
    }
    if (bits & (4 | 8)) {
        flags |= kControl;
    }
    return flags;
}

bool AEffGUIEditor::onKeyDown(VstInt32 character, VstIntPtr virtualKey, float modifiers) {
    if (frame) {
        onUserInput();
    }
    CTextEdit* field = editingField(frame);
    return field && field->onKeyDown(character, static_cast<int>(virtualKey), kitModifiers(modifiers));
}

bool AEffGUIEditor::onKeyUp(VstInt32 character, VstIntPtr virtualKey, float modifiers) {
    CTextEdit* field = editingField(frame);
    return field && field->onKeyUp(character, static_cast<int>(virtualKey), kitModifiers(modifiers));
}
