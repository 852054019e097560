// The editor's own control classes: kit controls with the construction arguments the editor
// always uses, the frame height taken from the bitmap, and the editor as listener (none without
// an editor). They add no mouse or value behaviour of their own; the waveform selector chooses
// its picture by the engine's rule.
#pragma once

#include "common/WaveSet.h"

#include "gui/Vstgui.h"

namespace vnx {

class SynthEditor;

// A waveform selector: four zones side by side, values 0, 1/3, 2/3 and 1, four frames (sine,
// pulse, saw, square). The frame shown is the wave set the oscillator plays for the value
// (common/WaveSet.h), also for values the zones never set (automation, files).
class WaveformSwitch : public CHorizontalSwitch {
public:
    static constexpr int kPositions = kWaveSets;
    WaveformSwitch(const CRect& size, SynthEditor* editor, long tag, CBitmap* bitmap, const CPoint& offset = CPoint());
    ~WaveformSwitch() override = default;

    int getFrameIndex() const override;
};

// A push button of two frames: 1.0 while pressed, 0.0 when released.
class ActionButton : public CKickButton {
public:
    ActionButton(const CRect& size, SynthEditor* editor, long tag, CBitmap* bitmap);
    ~ActionButton() override = default;
};

// The patch name: a text field without background bitmap.
class NameField : public CTextEdit {
public:
    NameField(const CRect& size, SynthEditor* editor, long tag, const char* text);
    ~NameField() override = default;
};

}  // namespace vnx
