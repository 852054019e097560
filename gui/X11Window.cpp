#include "gui/X11Window.h"

#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gui/PixelImage.h"
#include "gui/View.h"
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
        case Button1:
            return kLButton;
        case Button2:
            return kMButton;
        case Button3:
            return kRButton;
        default:
            return 0;
    }
}

int virtualKeyOf(KeySym sym) {
    switch (sym) {
        case XK_BackSpace:
            return kVKeyBack;
        case XK_Tab:
            return kVKeyTab;
        case XK_Return:
            return kVKeyReturn;
        case XK_KP_Enter:
            return kVKeyEnter;
        case XK_Escape:
            return kVKeyEscape;
        case XK_Delete:
        case XK_KP_Delete:
            return kVKeyDelete;
        case XK_Left:
        case XK_KP_Left:
            return kVKeyLeft;
        case XK_Right:
        case XK_KP_Right:
            return kVKeyRight;
        case XK_Up:
        case XK_KP_Up:
            return kVKeyUp;
        case XK_Down:
        case XK_KP_Down:
            return kVKeyDown;
        case XK_Home:
        case XK_KP_Home:
            return kVKeyHome;
        case XK_End:
        case XK_KP_End:
            return kVKeyEnd;
        default:
            return kVKeyNone;
    }
}

// Position and width of a colour mask's bits.
struct MaskShape {
    int shift = 0;
    int bits = 0;
};

MaskShape shapeOf(unsigned long mask) {
    MaskShape s;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++s.shift;
    }
    while (mask & 1) {
        mask >>= 1;
        ++s.bits;
    }
    return s;
}

unsigned long channel(unsigned value, const MaskShape& s) {
    return s.bits >= 8 ? static_cast<unsigned long>(value) << (s.shift + s.bits - 8)
                       : static_cast<unsigned long>(value >> (8 - s.bits)) << s.shift;
}

bool hostIsLittleEndian() {
    const std::uint32_t probe = 1;
    unsigned char first = 0;
    std::memcpy(&first, &probe, 1);
    return first == 1;
}

}  // namespace

std::unique_ptr<PlatformWindow> PlatformWindow::create(void* parent, const CRect& rect) {
    auto window = std::make_unique<X11Window>();
    if (!parent || !window->open(parent, rect)) {
        return nullptr;
    }
    return window;
}

bool platformDisplayAvailable() {
    return XConnection().isOpen();
}

int platformDisplayScale() {
    XConnection connection;
    if (!connection.isOpen()) {
        return 100;
    }
    // The resources the desktop set on the screen (xrdb), as "Name:\tvalue" lines.
    const char* resources = XResourceManagerString(connection.display());
    if (!resources) {
        return 100;
    }
    const char* found = std::strstr(resources, "Xft.dpi:");
    while (found && found != resources && found[-1] != '\n') {
        found = std::strstr(found + 1, "Xft.dpi:");
    }
    if (!found) {
        return 100;
    }
    char* end = nullptr;
    const double dpi = std::strtod(found + std::strlen("Xft.dpi:"), &end);
    return end != found + std::strlen("Xft.dpi:") ? scaleForDpi(dpi) : 100;
}

X11Window::~X11Window() {
    if (connection_ && connection_->isOpen()) {
        Display* display = connection_->display();
        if (gc_) {
            XFreeGC(display, static_cast<GC>(gc_));
        }
        if (window_ && !connection_->watchedWindowGone()) {
            XDestroyWindow(display, window_);
        }
    }
    // Closing the connection answers what is still outstanding; errors stay with it.
}

bool X11Window::open(void* parent, const CRect& rect) {
    connection_ = std::make_unique<XConnection>();
    if (!connection_->isOpen()) {
        return false;
    }
    Display* display = connection_->display();
    const unsigned errorsBefore = connection_->errorCount();
    const auto parentWindow = static_cast<Window>(reinterpret_cast<std::uintptr_t>(parent));
    const Window window = XCreateSimpleWindow(display, parentWindow, rect.left, rect.top,
                                              static_cast<unsigned>(std::max(rect.width(), 1)),
                                              static_cast<unsigned>(std::max(rect.height(), 1)), 0, 0, 0);
    connection_->watch(window);
    // StructureNotify: the server says when the window is destroyed along with the parent.
    XSelectInput(display, window,
                 ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask |
                     KeyReleaseMask | StructureNotifyMask);
    XMapWindow(display, window);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || connection_->sync() != errorsBefore) {
        return false;  // a parent that does not exist (any more): nothing of ours to destroy
    }
    window_ = window;
    gc_ = XCreateGC(display, window, 0, nullptr);
    return true;
}

void X11Window::drop() {
    // The server destroyed the window: its GC stays valid (it belongs to the connection).
    window_ = 0;
}

void X11Window::present(const PixelImage& image, const CRect& area) {
    if (!window_ || !gc_) {
        return;
    }
    const CRect a = area.intersection(CRect(0, 0, image.width, image.height));
    if (a.isEmpty()) {
        return;
    }
    Display* display = connection_->display();
    const int screen = DefaultScreen(display);
    Visual* visual = DefaultVisual(display, screen);
    const int depth = DefaultDepth(display, screen);
    const bool direct = visual->c_class == TrueColor && depth >= 24 && visual->red_mask == 0xFF0000 &&
                        visual->green_mask == 0xFF00 && visual->blue_mask == 0xFF;
    if (direct) {
        // The image's rows as they are: 32 bits a pixel, 0x00RRGGBB in the host's byte order.
        XImage* ximage =
            XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0,
                         const_cast<char*>(reinterpret_cast<const char*>(image.pixels.data())),
                         static_cast<unsigned>(image.width), static_cast<unsigned>(image.height), 32, image.width * 4);
        if (!ximage) {
            return;
        }
        ximage->byte_order = hostIsLittleEndian() ? LSBFirst : MSBFirst;
        XPutImage(display, window_, static_cast<GC>(gc_), ximage, a.left, a.top, a.left, a.top,
                  static_cast<unsigned>(a.width()), static_cast<unsigned>(a.height()));
        ximage->data = nullptr;  // ours, not Xlib's to free
        XDestroyImage(ximage);
    } else {
        // Any other visual: pixel by pixel through its colour masks.
        XImage* ximage = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                                      static_cast<unsigned>(a.width()), static_cast<unsigned>(a.height()), 32, 0);
        if (!ximage) {
            return;
        }
        ximage->data = static_cast<char*>(
            std::calloc(static_cast<size_t>(ximage->bytes_per_line), static_cast<size_t>(a.height())));
        if (!ximage->data) {
            XDestroyImage(ximage);
            return;
        }
        const MaskShape r = shapeOf(visual->red_mask), g = shapeOf(visual->green_mask), b = shapeOf(visual->blue_mask);
        for (int y = 0; y < a.height(); ++y) {
            const std::uint32_t* row = image.row(a.top + y) + a.left;
            for (int x = 0; x < a.width(); ++x) {
                const std::uint32_t p = row[x];
                XPutPixel(ximage, x, y,
                          channel((p >> 16) & 0xFF, r) | channel((p >> 8) & 0xFF, g) | channel(p & 0xFF, b));
            }
        }
        XPutImage(display, window_, static_cast<GC>(gc_), ximage, 0, 0, a.left, a.top, static_cast<unsigned>(a.width()),
                  static_cast<unsigned>(a.height()));
        XDestroyImage(ximage);
    }
    XFlush(display);
}

void X11Window::dispatchEvents(PlatformWindowListener& listener) {
    if (!connection_ || !connection_->isOpen()) {
        return;
    }
    Display* display = connection_->display();
    // XPending reads what has arrived without waiting; nothing here ever blocks.
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (window_) {
            handle(event, listener);
        }
    }
    if (window_ && connection_->watchedWindowGone()) {
        drop();
    }
}

void X11Window::handle(XEvent& event, PlatformWindowListener& listener) {
    switch (event.type) {
        case Expose: {
            const XExposeEvent& e = event.xexpose;
            listener.onPlatformExposed(CRect(e.x, e.y, e.x + e.width, e.y + e.height));
            break;
        }
        case ButtonPress: {
            const XButtonEvent& e = event.xbutton;
            const CPoint where(e.x, e.y);
            const long modifiers = modifiersOf(e.state) & (kShift | kControl | kAlt);
            if (e.button == Button4 || e.button == Button5) {
                listener.onPlatformWheel(where, e.button == Button4 ? 1.0f : -1.0f, modifiers);
            } else if (buttonFlag(e.button)) {
                listener.onPlatformMouseDown(where, modifiers | buttonFlag(e.button));
            }
            break;
        }
        case ButtonRelease: {
            const XButtonEvent& e = event.xbutton;
            if (buttonFlag(e.button)) {
                listener.onPlatformMouseUp(CPoint(e.x, e.y),
                                           (modifiersOf(e.state) & (kShift | kControl | kAlt)) | buttonFlag(e.button));
            }
            break;
        }
        case MotionNotify: {
            // Only the latest of a run of queued moves matters.
            Display* display = connection_->display();
            XEvent next;
            while (XEventsQueued(display, QueuedAlready) > 0) {
                XPeekEvent(display, &next);
                if (next.type != MotionNotify) {
                    break;
                }
                XNextEvent(display, &event);
            }
            listener.onPlatformMouseMoved(CPoint(event.xmotion.x, event.xmotion.y), modifiersOf(event.xmotion.state));
            break;
        }
        case KeyPress:
        case KeyRelease: {
            char text[8] = {};
            KeySym sym = NoSymbol;
            const int count = XLookupString(&event.xkey, text, sizeof text - 1, &sym, nullptr);
            const int virtualKey = virtualKeyOf(sym);
            const long modifiers = modifiersOf(event.xkey.state) & (kShift | kControl | kAlt);
            int character = 0;
            if (virtualKey == kVKeyNone) {
                if ((modifiers & kControl) && sym >= 0x20 && sym < 0x7F) {
                    character = static_cast<int>(sym);  // Ctrl+A comes as 'a' with kControl, not as 0x01
                } else if (count == 1) {
                    character = static_cast<unsigned char>(text[0]);
                }
            }
            listener.onPlatformKey(event.type == KeyPress, character, virtualKey, modifiers);
            break;
        }
        case DestroyNotify:
            if (event.xdestroywindow.window == window_) {
                drop();
            }
            break;
        default:
            break;
    }
}

void X11Window::takeKeyboardFocus() {
    if (!window_) {
        return;
    }
    // Only a viewable window may have the keyboard.
    Display* display = connection_->display();
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window_, &attributes) && attributes.map_state == IsViewable) {
        XSetInputFocus(display, window_, RevertToParent, CurrentTime);
    }
}

void X11Window::sync() {
    if (connection_ && connection_->isOpen()) {
        connection_->sync();
    }
}

std::uintptr_t X11Window::topLevelHandle() const {
    if (!window_) {
        return 0;
    }
    Display* display = connection_->display();
    Window current = window_;
    for (int depth = 0; depth < 64; ++depth) {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, current, &root, &parent, &children, &count)) {
            return 0;
        }
        if (children) {
            XFree(children);
        }
        if (parent == root || parent == 0) {
            return current;
        }
        current = parent;
    }
    return 0;
}
