#include "module/VstEditor.h"

#include "gui/Vstgui.h"

namespace vnx {

namespace {

// The host's modifier bits (shift 1, alternate 2, command 4, control 8) as the kit's flags.
long kitModifiers(float hostModifiers) {
    // Any float can arrive; only 0..15 carries bits.
    const int bits = hostModifiers >= 0.0f && hostModifiers < 16.0f ? static_cast<int>(hostModifiers) : 0;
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

}  // namespace

bool VstEditor::getRect(ERect** rect) {
    const CRect size = editor_.size();
    rect_ = ERect{static_cast<VstInt16>(size.top), static_cast<VstInt16>(size.left), static_cast<VstInt16>(size.bottom),
                  static_cast<VstInt16>(size.right)};
    *rect = &rect_;
    return true;
}

bool VstEditor::open(void* ptr) {
    const bool opened = editor_.open(ptr);
    systemWindow = opened ? ptr : nullptr;
    return opened;
}

void VstEditor::close() {
    editor_.close();
    systemWindow = nullptr;
}

bool VstEditor::onKeyDown(VstInt32 character, VstIntPtr virtualKey, float modifiers) {
    return editor_.onKeyDown(character, static_cast<int>(virtualKey), kitModifiers(modifiers));
}

bool VstEditor::onKeyUp(VstInt32 character, VstIntPtr virtualKey, float modifiers) {
    return editor_.onKeyUp(character, static_cast<int>(virtualKey), kitModifiers(modifiers));
}

}  // namespace vnx
