// The instrument's editor: a fixed 769 x 462 panel of knobs, switches, buttons, a slider, number
// displays and a name field, built from the tables of editor/EditorLayout.h on every open and
// destroyed on every close. It knows no plug-in format: it talks to the instrument through an
// EditorHost, and each door shows it in its host's window (or a window of its own).
//
// Threads: everything runs on the GUI thread. Parameter changes reach the panel through the
// instrument's mask of changed parameters, which idle() takes: the audio thread (a MIDI program
// change sets all 64 values) never runs editor code. A control the user moves is a gesture: its
// begin, its values and its end go to the EditorHost, which tells the door's host. The buttons
// (patch stepping, file buttons, renaming, patch evolution) are the editor's own actions and
// never reach the host as parameters.
//
// A file button whose operation fails puts a notice with the reason over the panel's header
// (kNoticeRect), which stays until the next click, wheel turn, key or file operation. While the
// installation lacks a file (EditorHost::installationProblem) the strip says so whenever no such
// notice has it. Without the selector library the file buttons open the desktop's dialog in a
// child process, which idle() polls: the panel stays responsive while it is open.
//
// The panel is drawn at a scale of 1, 1.5 or 2: the setting "EditorScale" of the settings file
// (1, 1.5 or 2), else the scale the host asks for (setHostScale), else what the screen's
// resolution asks for. It is chosen whenever the size is asked for while the window is closed,
// and when it opens; an open window keeps its scale.
//
// While a knob or the slider is dragged or turned with the wheel, a tip near it shows the
// parameter and its value in its units; it goes a moment after the gesture ends.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "editor/EditorLayout.h"
#include "editor/FileActions.h"
#include "gui/Vstgui.h"

namespace vnx {

class EditorHost;

// The editor's scale from the settings value "EditorScale": 100, 150 or 200 for "1", "1.5" or
// "2"; 0 when the value is missing or another one.
int scaleSetting(const char* value);

// Patch stepping: the selector after the previous (next = false) or next arrow, from the
// selector s (program index / 256). Only exact multiples of 1/256 step; the ends stay put and
// anything else goes to 0.
float steppedProgramSelector(float s, bool next);

class SynthEditor : public GuiEditor, public CControlListener {
public:
    static constexpr int kControlCount = static_cast<int>(kControlLayout.size());

    // No display is touched: the background is loaded and the rectangle set.
    explicit SynthEditor(EditorHost& host);
    ~SynthEditor() override;

    // The panel's size at its scale (chosen now while the window is closed).
    CRect size() override;
    // Answers false when no display can be opened or the window cannot be made.
    bool open(void* parent) override;
    void close() override;
    // Brings the panel up to the parameters changed since the last idle (controls, displays,
    // the patch number and name), polls a file dialog, then lets the frame redraw.
    void idle() override;
    // A control moved by the user: a parameter's value goes to the host, a button's action runs.
    void valueChanged(CDrawContext* context, CControl* control) override;
    // Any click, wheel turn or key takes the notice of a failed file operation away.
    void onUserInput() override;
    // A control's gesture: told to the host, and the value tip of a knob or the slider shows from
    // its start and goes kTipLinger after its end.
    void beginEdit(long tag) override;
    void endEdit(long tag) override;
    static constexpr std::chrono::milliseconds kTipLinger{800};

    // Builds the complete panel on a frame without a window, drawn into its back buffer only
    // (pictures, tests), at scalePercent (0: the scale chosen as for a window). close() takes it
    // down like a real window.
    void openWithoutWindow(int scalePercent = 0);
    // The scale a host asks for (an LV2 host's ui:scaleFactor), in percent: the nearest of the
    // kit's scales is used from the next open unless the settings file names one; 0 forgets it.
    void setHostScale(int percent) { hostScale_ = percent; }
    // Whether a desktop file dialog is open.
    bool fileDialogOpen() const { return files_.dialogOpen(); }

    bool hasFrame() const { return frame != nullptr; }
    // A control by its row in kControlLayout (0 based), or null while closed.
    CControl* control(int row) const { return controls_[static_cast<size_t>(row)]; }
    // A loaded control bitmap by its position in kControlBitmaps, or null.
    CBitmap* controlBitmap(int slot) const { return bitmaps_[static_cast<size_t>(slot)]; }
    CBitmap* backgroundBitmap() const { return background_; }
    // The notice of the last failed file operation while it shows, or null.
    CTextLabel* notice() const { return notice_; }

private:
    void build(void* parent);
    void chooseScale();
    // The tip of the control with this tag (a knob or the slider), showing its value now.
    void showTip(long tag);
    // Destroys controls and frame and releases the control bitmaps; the background stays.
    void tearDown();
    CControl* makeControl(const ControlLayout& layout);
    // The controls and displays of the parameters in changed (a bit per index).
    void refresh(uint64_t changed);
    void applyDelayConverters();
    void applyProgramName();
    void showProgramNumber(float selector);
    int programIndex() const;
    // One of the buttons' actions (kFirstAction to kLastAction).
    void performAction(int index);
    void stepPatch(bool next);
    void renameProgram();
    void fileAction(int index);
    void pollFileDialog();
    // While the panel is up.
    void showNotice(const std::string& text);
    void dismissNotice();
    // The installation's problem in the strip, or none, unless a file operation's notice has it.
    void showInstallationNotice();

    EditorHost& host_;
    FileActions files_;
    CBitmap* background_ = nullptr;
    std::array<CBitmap*, kControlBitmaps.size()> bitmaps_{};
    std::array<CControl*, kControlLayout.size()> controls_{};
    CTextLabel* notice_ = nullptr;     // on the frame while it shows
    bool scaleChosen_ = false;         // since the window last closed
    int hostScale_ = 0;                // percent, 0 when the host asks for none
    bool installationNotice_ = false;  // notice_ tells of the installation, not of a file operation
};

}  // namespace vnx
