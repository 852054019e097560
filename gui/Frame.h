// The root view of an editor: a child window of the host's parent window, its own X display
// connection, the views on it and a back buffer they are drawn into. GUI thread only.
#pragma once

#include <vector>

#include "gui/View.h"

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
    _XDisplay* getDisplay() const { return display; }
    unsigned long getWindow() const { return window; }
    // A pixel of the back buffer (frame coordinates); black outside.
    CColor getBackBufferPixel(int x, int y) const;

    // The whole frame: background, then every view.
    void draw(CDrawContext* context) override;
    // Dispatch to the views: a press goes to the view under the pointer, which then gets the
    // moves and the release of that press; a press elsewhere takes the focus from the focus view.
    void mouseDown(CDrawContext* context, const CPoint& where, long buttons) override;
    void mouseMoved(CDrawContext* context, const CPoint& where, long buttons) override;
    void mouseUp(CDrawContext* context, const CPoint& where, long buttons) override;
    bool onWheel(CDrawContext* context, const CPoint& where, float distance, long buttons) override;
    bool onKeyDown(int character, int virtualKey, long modifiers) override;
    bool onKeyUp(int character, int virtualKey, long modifiers) override;

private:
    bool openWindow();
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

    _XDisplay* display = nullptr;
    unsigned long window = 0;
    cairo_surface_t* windowSurface = nullptr;
};
