// The root view of an editor: the views on it, composed into a memory image (the back buffer)
// at the frame's scale, and a platform window inside the host's window that shows the image and
// delivers the user's input. GUI thread only.
//
// The host may destroy the parent, and the window with it, while the frame is open. The window
// learns it from the window system at the next idle, and the frame goes on as a frame without
// window until it is deleted.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "gui/PixelImage.h"
#include "gui/PlatformWindow.h"
#include "gui/View.h"

class GuiEditor;
class CBitmap;
class CDrawContext;
class CValueTip;

class CFrame : public CView, private PlatformWindowListener {
public:
    // size: the frame in frame pixels, and its position inside the parent (normally left = top
    // = 0). systemWindow: the parent window's handle (an X11 window id cast to a pointer), or
    // null for a frame without a window that only draws into its back buffer. scalePercent: 100,
    // 150 or 200 physical pixels per 100 frame pixels. Opening the window may fail (no display,
    // a parent that does not exist): isOpen() tells.
    CFrame(const CRect& size, void* systemWindow, GuiEditor* editor, int scalePercent = kScaleOne);
    // Closes the window and deletes the views still added.
    ~CFrame() override;

    // Whether the frame has its window: false without one, after close() and once the window
    // was found destroyed by someone else.
    bool isOpen() const { return window && window->isOpen(); }
    // Destroys the window; the views stay. Safe to call twice.
    void close();

    // Handles the events already delivered (never waits for more), then redraws the dirty views
    // into the back buffer and shows what changed in the window. Any call rate works.
    void idle();
    // Draws the dirty views (all of them when the frame itself is dirty) into the back buffer.
    void redraw();
    // Clips to view, paints the background under it, draws it and clears its dirty flag.
    void drawView(CView* view, CDrawContext* context);
    // Marks an area (frame coordinates) for redrawing at the next idle: background and views.
    void invalidRect(const CRect& area);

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

    // A small box with a title and a value near anchor (frame coordinates), above it where
    // there is room, drawn over every view until hidden. Showing it again moves and refills it.
    void showValueTip(const CRect& anchor, const std::string& title, const std::string& value);
    // Hides it after the given time has passed (at an idle), or at once.
    void hideValueTip(std::chrono::milliseconds after = std::chrono::milliseconds(0));
    // The tip while it shows, else null.
    const CValueTip* getValueTip() const;

    GuiEditor* getEditor() const { return editor; }
    CDrawContext* getDrawContext() const { return context.get(); }
    int getScale() const { return scale; }
    void* getSystemWindow() const { return parent; }
    // The window (for the platform's own needs and the tests), or null.
    PlatformWindow* getPlatformWindow() const { return window.get(); }
    // The window's handle, or 0.
    unsigned long getWindow() const { return window ? static_cast<unsigned long>(window->nativeHandle()) : 0; }
    // The composed image, physical pixels.
    const PixelImage& getBackBuffer() const { return backBuffer; }
    // A pixel of the back buffer (physical coordinates); black outside.
    CColor getBackBufferPixel(int x, int y) const;

    // The whole frame: background, then every view.
    void draw(CDrawContext* context) override;
    // Dispatch to the views, in frame coordinates: a press goes to the view under the pointer,
    // which then gets the moves and the release of that press; a press elsewhere takes the
    // focus from the focus view. Presses, wheel turns and keys are told to the editor
    // (onUserInput) before any view.
    void mouseDown(CDrawContext* context, const CPoint& where, long buttons) override;
    void mouseMoved(CDrawContext* context, const CPoint& where, long buttons) override;
    void mouseUp(CDrawContext* context, const CPoint& where, long buttons) override;
    bool onWheel(CDrawContext* context, const CPoint& where, float distance, long buttons) override;
    bool onKeyDown(int character, int virtualKey, long modifiers) override;
    bool onKeyUp(int character, int virtualKey, long modifiers) override;

private:
    // From the window, in physical pixels.
    void onPlatformMouseDown(const CPoint& where, long buttons) override;
    void onPlatformMouseMoved(const CPoint& where, long buttons) override;
    void onPlatformMouseUp(const CPoint& where, long buttons) override;
    void onPlatformWheel(const CPoint& where, float distance, long modifiers) override;
    void onPlatformKey(bool down, int character, int virtualKey, long modifiers) override;
    void onPlatformExposed(const CRect& area) override;

    CPoint toFrame(const CPoint& physical) const;
    CRect bounds() const { return CRect(0, 0, size.width(), size.height()); }
    // Background and every view within area (frame coordinates), then the tip over them.
    void redrawArea(const CRect& area);
    void drawTipOver(const CRect& area);
    void damage(const CRect& area);

    GuiEditor* editor;
    void* parent;
    int scale;
    std::vector<CView*> views;
    CBitmap* background = nullptr;
    CView* focusView = nullptr;
    CView* mouseView = nullptr;

    PixelImage backBuffer;
    std::unique_ptr<CDrawContext> context;
    CRect damaged;  // back buffer area (physical) not yet shown in the window
    CRect invalid;  // frame area to redraw at the next idle

    std::unique_ptr<CValueTip> tip;
    bool tipShown = false;
    bool tipHiding = false;
    std::chrono::steady_clock::time_point tipHideAt;

    std::unique_ptr<PlatformWindow> window;
};
