// The X11 top-level window: on a connection of its own (XConnection), so that its errors never
// reach the process-wide handler; the editor's child window has another.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "gui/TopLevelWindow.h"
#include "gui/XConnection.h"

namespace {

class X11TopLevelWindow final : public TopLevelWindow {
public:
    bool open(const char* title, const char* appClass, int width, int height);
    ~X11TopLevelWindow() override;

    void* parentHandle() const override { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(window_)); }
    bool closeRequested() override;

private:
    XConnection connection_;
    Window window_ = 0;
    Atom deleteWindow_ = 0;
    bool closed_ = false;
};

bool X11TopLevelWindow::open(const char* title, const char* appClass, int width, int height) {
    if (!connection_.isOpen() || width <= 0 || height <= 0) {
        return false;
    }
    Display* display = connection_.display();
    const unsigned errorsBefore = connection_.errorCount();
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, static_cast<unsigned>(width),
                                              static_cast<unsigned>(height), 0, 0, 0);
    connection_.watch(window);

    // Fixed size: the panel is drawn at one scale and does not stretch.
    XSizeHints* size = XAllocSizeHints();
    if (size) {
        size->flags = PMinSize | PMaxSize;
        size->min_width = size->max_width = width;
        size->min_height = size->max_height = height;
        XSetWMNormalHints(display, window, size);
        XFree(size);
    }
    XStoreName(display, window, title);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title), static_cast<int>(std::strlen(title)));
    // WM_CLASS: the instance name and the class, which a desktop file's StartupWMClass names.
    std::string instance = appClass;
    for (char& c : instance) {
        c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    XClassHint* classHint = XAllocClassHint();
    if (classHint) {
        classHint->res_name = instance.data();
        classHint->res_class = const_cast<char*>(appClass);
        XSetClassHint(display, window, classHint);
        XFree(classHint);
    }
    // The close button sends a message instead of ending the connection (and the process).
    deleteWindow_ = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, window, &deleteWindow_, 1);
    XSelectInput(display, window, StructureNotifyMask);
    XMapWindow(display, window);
    if (connection_.sync() != errorsBefore) {
        return false;
    }
    window_ = window;
    return true;
}

X11TopLevelWindow::~X11TopLevelWindow() {
    if (window_ && !connection_.watchedWindowGone()) {
        XDestroyWindow(connection_.display(), window_);
        connection_.sync();
    }
}

bool X11TopLevelWindow::closeRequested() {
    if (!window_) {
        return true;
    }
    Display* display = connection_.display();
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        const bool closeAsked =
            event.type == ClientMessage && static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow_;
        const bool destroyed = event.type == DestroyNotify && event.xdestroywindow.window == window_;
        closed_ = closed_ || closeAsked || destroyed;
    }
    return closed_ || connection_.watchedWindowGone();
}

}  // namespace

std::unique_ptr<TopLevelWindow> TopLevelWindow::create(const char* title, const char* appClass, int width, int height) {
    auto window = std::make_unique<X11TopLevelWindow>();
    if (!window->open(title, appClass, width, height)) {
        return nullptr;
    }
    return window;
}
