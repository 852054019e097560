// A top-level window of a program's own (the standalone program's main window): a fixed size, a
// title, and a child window where an editor opens (GuiEditor::open(parentHandle())). Only the
// window system's back end knows how it is made (gui/X11TopLevelWindow.cpp).
// GUI thread only; sizes in physical pixels.
#pragma once

#include <memory>

class TopLevelWindow {
public:
    // A mapped window of width x height pixels that the user cannot resize, named title (UTF-8)
    // and, for the desktop, of the class appClass; null when no display can be reached.
    static std::unique_ptr<TopLevelWindow> create(const char* title, const char* appClass, int width, int height);
    virtual ~TopLevelWindow() = default;

    // The handle an editor takes as its parent (an XID).
    virtual void* parentHandle() const = 0;
    // Reads the window's own events without waiting; true once the user asked to close it
    // (the window manager's close button) or the window is gone.
    virtual bool closeRequested() = 0;
};
