#include "gui/Frame.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <cairo-xlib.h>
#include <cairo.h>

#include <algorithm>
#include <cstdint>

#include "gui/Bitmap.h"
#include "gui/DrawContext.h"
#include "gui/GuiEditor.h"
#include "gui/XConnection.h"

namespace {

long modifiersOf(unsigned int state) {
    long flags = 0;
    if (state & ShiftMask) {
        flags |= kShift;
    }
    if (state & ControlMask) {
        flags |= kControl;
    }
    if (state & Mod1Mask) {
        flags |= kAlt;
    }
    if (state & Button1Mask) {
        flags |= kLButton;
    }
    if (state & Button2Mask) {
        flags |= kMButton;
    }
    if (state & Button3Mask) {
        flags |= kRButton;
    }
    return flags;
}

long buttonFlag(unsigned int button) {
    switch (button) {
    case Button1: return kLButton;
    case Button2: return kMButton;
    case Button3: return kRButton;
    default: return 0;
    }
}

int virtualKeyOf(KeySym sym) {
    switch (sym) {
    case XK_BackSpace: return kVKeyBack;
    case XK_Tab: return kVKeyTab;
    case XK_Return: return kVKeyReturn;
    case XK_KP_Enter: return kVKeyEnter;
    case XK_Escape: return kVKeyEscape;
    case XK_Delete: return kVKeyDelete;
    case XK_Left: return kVKeyLeft;
    case XK_Right: return kVKeyRight;
    case XK_Home: return kVKeyHome;
    case XK_End: return kVKeyEnd;
    default: return kVKeyNone;
    }
}

}  // namespace

CFrame::CFrame(const CRect& size, void* systemWindow, AEffGUIEditor* editor)
    : CView(size), editor(editor), parent(systemWindow) {
    backBuffer = cairo_image_surface_create(CAIRO_FORMAT_RGB24, std::max(size.width(), 1), std::max(size.height(), 1));
    context = new CDrawContext(backBuffer);
    if (systemWindow && !openWindow()) {
        close();
    }
}

CFrame::~CFrame() {
    close();
    removeAll(true);
    if (background) {
        background->forget();
    }
    delete context;
    cairo_surface_destroy(backBuffer);
}

_XDisplay* CFrame::getDisplay() const { return connection ? connection->display() : nullptr; }

bool CFrame::openWindow() {
    connection = new XConnection;
    if (!connection->isOpen()) {
        return false;
    }
    Display* display = connection->display();
    const unsigned errorsBefore = connection->errorCount();
    const auto parentWindow = static_cast<Window>(reinterpret_cast<std::uintptr_t>(parent));
    window = XCreateSimpleWindow(display, parentWindow, size.left, size.top,
                                 static_cast<unsigned>(std::max(size.width(), 1)),
                                 static_cast<unsigned>(std::max(size.height(), 1)), 0, 0, 0);
    connection->watch(window);
    // StructureNotify: the server says when the window is destroyed along with the parent.
    XSelectInput(display, window,
                 ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask |
                     KeyReleaseMask | StructureNotifyMask);
    XMapWindow(display, window);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || connection->sync() != errorsBefore) {
        window = 0;  // a parent that does not exist (any more): nothing of ours to destroy
        return false;
    }
    windowSurface = cairo_xlib_surface_create(display, window, attributes.visual, size.width(), size.height());
    if (cairo_surface_status(windowSurface) != CAIRO_STATUS_SUCCESS) {
        return false;
    }
    setDirty();
    damaged = bounds();
    return true;
}

void CFrame::dropWindow() {
    if (windowSurface) {
        cairo_surface_destroy(windowSurface);
        windowSurface = nullptr;
    }
    window = 0;
}

void CFrame::close() {
    // No looseFocus here: a field being edited must not call its listener while the editor
    // is closing. What was typed is dropped.
    focusView = nullptr;
    mouseView = nullptr;
    if (windowSurface) {
        cairo_surface_destroy(windowSurface);
        windowSurface = nullptr;
    }
    if (connection && window && !connection->watchedWindowGone()) {
        XDestroyWindow(connection->display(), window);
    }
    window = 0;
    delete connection;  // closing answers what is still outstanding; errors stay with it
    connection = nullptr;
}

void CFrame::idle() {
    if (connection) {
        Display* display = connection->display();
        // XPending reads what has arrived without waiting; nothing here ever blocks.
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            handleEvent(event);
        }
        if (window && connection->watchedWindowGone()) {
            dropWindow();
        }
    }
    redraw();
    if (!damaged.isEmpty()) {
        if (windowSurface) {
            copyToWindow(damaged);
        }
        damaged = CRect();
    }
}

void CFrame::handleEvent(XEvent& event) {
    switch (event.type) {
    case Expose: {
        const XExposeEvent& e = event.xexpose;
        damaged = damaged.unite(CRect(e.x, e.y, e.x + e.width, e.y + e.height).intersection(bounds()));
        break;
    }
    case ButtonPress: {
        const XButtonEvent& e = event.xbutton;
        const CPoint where(e.x, e.y);
        const long modifiers = modifiersOf(e.state) & (kShift | kControl | kAlt);
        if (e.button == Button4 || e.button == Button5) {
            onWheel(context, where, e.button == Button4 ? 1.0f : -1.0f, modifiers);
        } else if (buttonFlag(e.button)) {
            mouseDown(context, where, modifiers | buttonFlag(e.button));
        }
        break;
    }
    case ButtonRelease: {
        const XButtonEvent& e = event.xbutton;
        if (buttonFlag(e.button)) {
            mouseUp(context, CPoint(e.x, e.y), (modifiersOf(e.state) & (kShift | kControl | kAlt)) | buttonFlag(e.button));
        }
        break;
    }
    case MotionNotify: {
        // Only the latest of a run of queued moves matters.
        Display* display = connection->display();
        XEvent next;
        while (XEventsQueued(display, QueuedAlready) > 0) {
            XPeekEvent(display, &next);
            if (next.type != MotionNotify) {
                break;
            }
            XNextEvent(display, &event);
        }
        mouseMoved(context, CPoint(event.xmotion.x, event.xmotion.y), modifiersOf(event.xmotion.state));
        break;
    }
    case KeyPress:
    case KeyRelease: {
        char text[8] = {};
        KeySym sym = NoSymbol;
        const int count = XLookupString(&event.xkey, text, sizeof text - 1, &sym, nullptr);
        const int virtualKey = virtualKeyOf(sym);
        const int character = (virtualKey == kVKeyNone && count == 1) ? static_cast<unsigned char>(text[0]) : 0;
        const long modifiers = modifiersOf(event.xkey.state) & (kShift | kControl | kAlt);
        if (event.type == KeyPress) {
            onKeyDown(character, virtualKey, modifiers);
        } else {
            onKeyUp(character, virtualKey, modifiers);
        }
        break;
    }
    case DestroyNotify:
        if (event.xdestroywindow.window == window) {
            dropWindow();
        }
        break;
    default: break;
    }
}

void CFrame::copyToWindow(const CRect& area) {
    cairo_surface_flush(backBuffer);
    cairo_t* cr = cairo_create(windowSurface);
    cairo_set_source_surface(cr, backBuffer, 0, 0);
    cairo_rectangle(cr, area.left, area.top, area.width(), area.height());
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(windowSurface);
    XFlush(connection->display());
}

void CFrame::redraw() {
    if (takeDirty()) {
        draw(context);
        damaged = bounds();
        return;
    }
    for (CView* view : views) {
        if (view->isDirty()) {
            drawView(view, context);
        }
    }
}

void CFrame::drawView(CView* view, CDrawContext* target) {
    view->takeDirty();
    const CRect area = view->getViewSize().intersection(bounds());
    if (!target || area.isEmpty()) {
        return;
    }
    target->setClipRect(area);
    if (background) {
        target->drawBitmap(*background, area, CPoint(area.left, area.top));
    } else {
        target->setFillColor(kBlackCColor);
        target->fillRect(area);
    }
    view->draw(target);
    target->resetClipRect();
    damaged = damaged.unite(area);
}

void CFrame::draw(CDrawContext* target) {
    if (!target) {
        return;
    }
    target->resetClipRect();
    target->setFillColor(kBlackCColor);
    target->fillRect(bounds());
    if (background) {
        target->drawBitmap(*background, bounds());
    }
    for (CView* view : views) {
        const CRect area = view->getViewSize().intersection(bounds());
        view->takeDirty();
        if (area.isEmpty()) {
            continue;
        }
        target->setClipRect(area);
        view->draw(target);
    }
    target->resetClipRect();
}

bool CFrame::addView(CView* view) {
    if (!view || isChild(view)) {
        return false;
    }
    views.push_back(view);
    view->setFrame(this);
    view->setDirty();
    return true;
}

bool CFrame::removeView(CView* view, bool withForget) {
    auto it = std::find(views.begin(), views.end(), view);
    if (it == views.end()) {
        return false;
    }
    views.erase(it);
    if (focusView == view) {
        focusView = nullptr;
    }
    if (mouseView == view) {
        mouseView = nullptr;
    }
    view->setFrame(nullptr);
    if (withForget) {
        delete view;
    }
    setDirty();  // what was under it shows again
    return true;
}

void CFrame::removeAll(bool withForget) {
    while (!views.empty()) {
        removeView(views.back(), withForget);
    }
}

bool CFrame::isChild(const CView* view) const { return std::find(views.begin(), views.end(), view) != views.end(); }

CView* CFrame::getView(int index) const {
    return index >= 0 && index < getNbViews() ? views[static_cast<size_t>(index)] : nullptr;
}

CView* CFrame::getViewAt(const CPoint& where) const {
    for (auto it = views.rbegin(); it != views.rend(); ++it) {
        if ((*it)->getViewSize().pointInside(where)) {
            return *it;
        }
    }
    return nullptr;
}

void CFrame::setBackground(CBitmap* bitmap) {
    if (bitmap) {
        bitmap->remember();
    }
    if (background) {
        background->forget();
    }
    background = bitmap;
    setDirty();
}

void CFrame::setFocusView(CView* view) {
    focusView = view;
    if (!view || !connection || !window) {
        return;
    }
    // Ask for the keyboard so that typing reaches the field; only a viewable window may have it.
    Display* display = connection->display();
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable) {
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
    }
}

CColor CFrame::getBackBufferPixel(int x, int y) const {
    if (!bounds().pointInside(CPoint(x, y))) {
        return CColor();
    }
    cairo_surface_flush(backBuffer);
    const unsigned char* data = cairo_image_surface_get_data(backBuffer);
    const int stride = cairo_image_surface_get_stride(backBuffer);
    const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride)[x];
    return CColor(static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8), static_cast<unsigned char>(p));
}

void CFrame::mouseDown(CDrawContext* target, const CPoint& where, long buttons) {
    if (editor) {
        editor->onUserInput();  // first: it may add or remove views
    }
    CView* view = getViewAt(where);
    if (focusView && focusView != view) {
        CView* losing = focusView;
        focusView = nullptr;
        losing->looseFocus();
    }
    mouseView = view;
    if (view) {
        view->mouseDown(target, where, buttons);
    }
}

void CFrame::mouseMoved(CDrawContext* target, const CPoint& where, long buttons) {
    if (mouseView) {
        mouseView->mouseMoved(target, where, buttons);
    }
}

void CFrame::mouseUp(CDrawContext* target, const CPoint& where, long buttons) {
    CView* view = mouseView;
    mouseView = nullptr;
    if (view) {
        view->mouseUp(target, where, buttons);
    }
}

bool CFrame::onWheel(CDrawContext* target, const CPoint& where, float distance, long buttons) {
    if (editor) {
        editor->onUserInput();
    }
    CView* view = getViewAt(where);
    return view && view->onWheel(target, where, distance, buttons);
}

bool CFrame::onKeyDown(int character, int virtualKey, long modifiers) {
    if (editor) {
        editor->onUserInput();
    }
    return focusView && focusView->onKeyDown(character, virtualKey, modifiers);
}

bool CFrame::onKeyUp(int character, int virtualKey, long modifiers) {
    return focusView && focusView->onKeyUp(character, virtualKey, modifiers);
}
