#include "editor/EditorControls.h"

#include "common/WaveSet.h"
#include "editor/SynthEditor.h"

namespace vnx {

namespace {

CControlListener* listenerOf(SynthEditor* editor) {
    return editor;
}

int frameHeight(const CBitmap* bitmap, int frames) {
    return bitmap ? bitmap->getHeight() / frames : 0;
}

}  // namespace

WaveformSwitch::WaveformSwitch(const CRect& size, SynthEditor* editor, long tag, CBitmap* bitmap, const CPoint& offset)
    : CHorizontalSwitch(size, listenerOf(editor), tag, kPositions, frameHeight(bitmap, kPositions), kPositions, bitmap,
                        offset) {}

int WaveformSwitch::getFrameIndex() const {
    return waveSetOf(getValue());
}

ActionButton::ActionButton(const CRect& size, SynthEditor* editor, long tag, CBitmap* bitmap)
    : CKickButton(size, listenerOf(editor), tag, frameHeight(bitmap, 2), bitmap, CPoint(0, 0)) {}

NameField::NameField(const CRect& size, SynthEditor* editor, long tag, const char* text)
    : CTextEdit(size, listenerOf(editor), tag, text, nullptr, 0) {}

}  // namespace vnx
