// What the kit needs of a window system, and nothing more: a child window inside a parent window
// that shows a memory image and delivers the user's input. One back end implements it per
// platform (gui/X11Window.cpp for X11, gui/Win32Window.cpp for Windows); everything else in the
// kit is platform-free.
// GUI thread only. Coordinates here are physical pixels of the window.
#pragma once

#include <cstdint>
#include <memory>

#include "gui/Geometry.h"

struct PixelImage;

// Receives what the window system delivers (the frame). Buttons and modifiers are the kit's
// CButton flags; keys come as a character (virtual key 0) or as a virtual key (gui/View.h).
class PlatformWindowListener {
public:
    virtual ~PlatformWindowListener() = default;
    virtual void onPlatformMouseDown(const CPoint& where, long buttons) = 0;
    virtual void onPlatformMouseMoved(const CPoint& where, long buttons) = 0;
    virtual void onPlatformMouseUp(const CPoint& where, long buttons) = 0;
    // distance: wheel notches, positive away from the user.
    virtual void onPlatformWheel(const CPoint& where, float distance, long modifiers) = 0;
    virtual void onPlatformKey(bool down, int character, int virtualKey, long modifiers) = 0;
    // Part of the window must be shown again.
    virtual void onPlatformExposed(const CRect& area) = 0;
};

class PlatformWindow {
public:
    // A child window of parent (the host's window handle) covering rect of it, mapped; null
    // when the window system or the parent cannot be had.
    static std::unique_ptr<PlatformWindow> create(void* parent, const CRect& rect);
    // Destroys the window (unless the window system already did) and lets go of the connection.
    virtual ~PlatformWindow() = default;

    // False once the window system destroyed the window (with its parent): from then on the
    // window is never named in a request again and every call does nothing.
    virtual bool isOpen() const = 0;
    // Shows area of image (the window's size) in the window.
    virtual void present(const PixelImage& image, const CRect& area) = 0;
    // Hands the events that have arrived to listener; never waits for more.
    virtual void dispatchEvents(PlatformWindowListener& listener) = 0;
    // Asks for the keyboard, so that typing reaches a text field.
    virtual void takeKeyboardFocus() = 0;
    // Returns once the window system has carried out every request made so far.
    virtual void sync() = 0;
    // The window's handle, and that of the top-level window holding it (for dialogs to attach
    // to), as the window system names them; 0 when unknown.
    virtual std::uintptr_t nativeHandle() const = 0;
    virtual std::uintptr_t topLevelHandle() const = 0;
};

// Whether a window can be opened at all (the display can be reached).
bool platformDisplayAvailable();

// The scale the screen asks for, in percent (100, 150 or 200): from the display's own setting
// of its resolution (X11: the Xft.dpi resource), 100 when there is none.
int platformDisplayScale();

// The nearest of the kit's scales (100, 150, 200) to a resolution in dots per inch, 96 dpi
// being scale 100.
int scaleForDpi(double dpi);
