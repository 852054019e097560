// The editor as a VST 2 host sees it (AEffEditor): its rectangle, opening in the host's window,
// idle and the keys the host forwards, handed to the format-free editor. Host GUI thread.
#pragma once

#include "gui/GuiEditor.h"
#include "vst/AEffEditor.h"

namespace vnx {

class VstEditor final : public AEffEditor {
public:
    VstEditor(AudioEffect* effect, GuiEditor& editor) : AEffEditor(effect), editor_(editor) {}

    bool getRect(ERect** rect) override;
    bool open(void* ptr) override;
    void close() override;
    void idle() override { editor_.idle(); }
    bool isOpen() const override { return editor_.isOpen(); }
    bool onKeyDown(VstInt32 character, VstIntPtr virtualKey, float modifiers) override;
    bool onKeyUp(VstInt32 character, VstIntPtr virtualKey, float modifiers) override;

private:
    GuiEditor& editor_;
    ERect rect_{};
};

}  // namespace vnx
