// The root view of an editor: a child window of the host's parent window, its own X display
// connection, the views on it and a back buffer they are drawn into. GUI thread only.
//
// The host may destroy the parent, and the window with it, while the frame is open. The frame
// learns it from the server (the window's DestroyNotify, or an error naming the window) at its
// next idle, lets go of everything tied to the window and never names it in a request again;
// from then on it is a frame without window until it is deleted. Errors of the frame's own
// connection never reach Xlib's error handler (see gui/XConnection.h).
#pragma once

#include <vector>

#include "gui/View.h"

class XConnection;
struct _XDisplay;
typedef struct _cairo_surface cairo_surface_t;
union _XEvent;

class AEffGUIEditor;
class CBitmap;
class CDrawContext;

class CFrame : public CView {
public:
    // size: the window's size, and its position inside the parent (normally left = top = 0).
    // systemWindow: the parent's X window id (an XID cast to a pointer), or null for a frame
    // without a window that only draws into its back buffer. Opening the display or creating
    // the window may fail (no X server, a parent that does not exist): isOpen() tells.
    CFrame(const CRect& size, void* systemWindow, AEffGUIEditor* editor);
    // Closes the window and deletes the views still added.
    ~CFrame() override;

    // Whether the frame has its window: false without one, after close() and once the window
    // was found destroyed by someone else.
    bool isOpen() const { return window != 0; }
    // Destroys the window and closes the display; the views stay. Safe to call twice.
    void close();

    // Handles the X events already pending (never waits for more), then redraws the dirty
    // views into the back buffer and copies what changed to the window. Any call rate works.
    void idle();
    // Draws the dirty views (all of them when the frame itself is dirty) into the back buffer.
    void redraw();
    // Clips to view, paints the background under it, draws it and clears its dirty flag.
    void drawView(CView* view, CDrawContext* context);

    // The frame owns views added to it: removeView with withForget, removeAll and the
    // destructor delete them; removeView(view, false) only detaches.
    bool addView(CView* view);
    bool removeView(CView* view, bool withForget = true);
    void removeAll(bool withForget = true);
    bool isChild(const CView* view) const;
    int getNbViews() const { return static_cast<int>(views.size()); }
    CView* getView(int index) const;
    // The topmost view (last added) whose rectangle holds where, or null.
    CView* getViewAt(const CPoint& where) const;

    // Painted under every view; remembered while set.
    void setBackground(CBitmap* bitmap);
    CBitmap* getBackground() const { return background; }

    // The view that receives keys (a text field while editing), or null.
    void setFocusView(CView* view);
    CView* getFocusView() const { return focusView; }

    AEffGUIEditor* getEditor() const { return editor; }
    CDrawContext* getDrawContext() const { return context; }
    void* getSystemWindow() const { return parent; }
    _XDisplay* getDisplay() const;
    // The frame's own connection (its error count), or null for a frame made without a window.
    const XConnection* getConnection() const { return connection; }
    unsigned long getWindow() const { return window; }
    // A pixel of the back buffer (frame coordinates); black outside.
    CColor getBackBufferPixel(int x, int y) const;

    // The whole frame: background, then every view.
    void draw(CDrawContext* context) override;
    // Dispatch to the views: a press goes to the view under the pointer, which then gets the
    // moves and the release of that press; a press elsewhere takes the focus from the focus view.
    // Presses, wheel turns and keys are told to the editor (onUserInput) before any view.
    void mouseDown(CDrawContext* context, const CPoint& where, long buttons) override;
    void mouseMoved(CDrawContext* context, const CPoint& where, long buttons) override;
    void mouseUp(CDrawContext* context, const CPoint& where, long buttons) override;
    bool onWheel(CDrawContext* context, const CPoint& where, float distance, long buttons) override;
    bool onKeyDown(int character, int virtualKey, long modifiers) override;
    bool onKeyUp(int character, int virtualKey, long modifiers) override;

private:
    bool openWindow();
    // The window is gone: releases the drawing surface and forgets the window.
    void dropWindow();
    void handleEvent(_XEvent& event);
    void copyToWindow(const CRect& area);
    CRect bounds() const { return CRect(0, 0, size.width(), size.height()); }

    AEffGUIEditor* editor;
    void* parent;
    std::vector<CView*> views;
    CBitmap* background = nullptr;
    CView* focusView = nullptr;
    CView* mouseView = nullptr;

    cairo_surface_t* backBuffer = nullptr;
    CDrawContext* context = nullptr;
    CRect damaged;  // back buffer area not yet copied to the window

    XConnection* connection = nullptr;
    unsigned long window = 0;
    cairo_surface_t* windowSurface = nullptr;
};
