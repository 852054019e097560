// The editor as an LV2 UI (ui:X11UI): the same panel as in VST 2, opened inside the host's
// ui:parent window and driven by the host's ui:idleInterface. It reaches the instrument through
// instance-access (the panel needs the programs, their names, the files and the evolution, which
// no port carries), and tells the host of the panel's gestures as port writes with ui:touch
// around them where the host offers it, so that the host records automation and keeps its
// control ports right.
//
// Threads: everything runs on the host's UI thread.
#pragma once

#include <lv2/ui/ui.h>

#include <memory>

#include "instrument/EditorHost.h"

namespace vnx {
class Instrument;
class SynthEditor;
}  // namespace vnx

namespace vnx::lv2 {

class Lv2Editor final : private EditListener {
public:
    // What the host gives the UI.
    struct HostParts {
        void* parent = nullptr;  // the X11 window to open in (ui:parent)
        LV2UI_Write_Function write = nullptr;
        LV2UI_Controller controller = nullptr;
        const LV2UI_Resize* resize = nullptr;  // optional
        const LV2UI_Touch* touch = nullptr;    // optional
        int scale = 0;                         // the host's ui:scaleFactor as a percent of the kit's scales; 0 none
    };

    // Opens the panel; null when it cannot be shown (no artwork, no display, no parent).
    static std::unique_ptr<Lv2Editor> open(Instrument& instrument, const HostParts& host);
    ~Lv2Editor();
    Lv2Editor(const Lv2Editor&) = delete;
    Lv2Editor& operator=(const Lv2Editor&) = delete;

    // The panel's own X11 window (the UI's widget).
    void* widget() const;
    // Handles the window's events and redraws; false once the window is gone.
    bool idle();

private:
    Lv2Editor(Instrument& instrument, const HostParts& host, std::unique_ptr<SynthEditor> editor);

    void editBegan(int index) override;
    void edited(int index, float value) override;
    void editEnded(int index) override;

    Instrument& instrument_;
    HostParts host_;
    std::unique_ptr<SynthEditor> editor_;
};

}  // namespace vnx::lv2
