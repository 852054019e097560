// Base of an editor built with the kit: a panel drawn at a scale, shown in a window that its
// owner (a plug-in door, or a program's own top-level window) opens inside a parent window,
// over a CFrame that the derived editor creates in its open() and deletes in its close(). The
// kit knows no plug-in format: each door adapts this to what its host calls.
//
// All calls come from the GUI thread except postUpdate(), which any thread may call.
#pragma once

#include <atomic>

#include "gui/Geometry.h"

class CFrame;

class GuiEditor {
public:
    GuiEditor() = default;
    virtual ~GuiEditor();
    GuiEditor(const GuiEditor&) = delete;
    GuiEditor& operator=(const GuiEditor&) = delete;

    // The panel's rectangle in physical pixels: rect at the scale (valid before the first open).
    virtual CRect size();
    // The scale the frame is drawn at, in percent (100, 150, 200).
    int getScale() const { return scale; }
    // Records the parent window (an XID or an HWND) and posts an update. Answers false, changing
    // nothing, when parent is null or no display can be opened. An editor that is already open is
    // closed first (through the virtual close()), so a second open without close does no harm.
    // Derived editors call this first and create their frame when it answers true.
    virtual bool open(void* parent);
    // Deletes a frame the derived editor left behind and forgets the parent window.
    virtual void close();
    // Lets the frame handle its pending events and redraw; nothing while closed.
    virtual void idle();
    bool isOpen() const { return systemWindow != nullptr; }

    // A control's gesture starts or ends (see CControl::beginEdit); tag is the control's.
    virtual void beginEdit(long tag);
    virtual void endEdit(long tag);
    // The user pressed a mouse button, turned the wheel or pressed a key in the editor (in the
    // frame's window, or a key its owner forwarded), before any view handles it. Empty here.
    virtual void onUserInput();

    // Any thread: asks for a redraw at the next idle. Only stores a flag.
    void postUpdate() { updateRequested.store(true, std::memory_order_release); }
    bool isUpdatePosted() const { return updateRequested.load(std::memory_order_acquire); }

    // Keys its owner forwards (modifiers as the kit's kShift, kAlt, kControl flags): handed to
    // the text field being edited; answers true only then.
    bool onKeyDown(int character, int virtualKey, long modifiers);
    bool onKeyUp(int character, int virtualKey, long modifiers);

    CFrame* getFrame() const { return frame; }

protected:
    CRect rect;  // frame pixels at scale 1
    int scale = 100;
    CFrame* frame = nullptr;
    void* systemWindow = nullptr;

private:
    std::atomic<bool> updateRequested{false};
};
