#include "gui/XConnection.h"

#include <X11/Xlib.h>
#include <X11/Xlibint.h>

#include <cstdlib>

namespace {

// The number of the entry on a connection's list of extension data that leads the hook to its
// XConnection. Extensions number their entries from 0 upwards, one per extension in use, so no
// library's entry shares this one ("vnx" in ASCII).
constexpr int kDataNumber = 0x766e78;

using WireToError = Bool (*)(Display*, XErrorEvent*, xError*);

XExtData** dataListOf(Display* display) {
    XEDataObject object;
    object.display = display;
    return XEHeadOfExtensionList(object);
}

// Xlib frees the list entry itself when the connection closes; what it points at is ours.
int keepPrivateData(XExtData*) {
    return 0;
}

}  // namespace

struct XConnectionHook {
    // Xlib calls this for every error of a connection of ours, on the thread reading the
    // connection and with the connection locked (no Xlib calls here). False tells Xlib the error
    // is dealt with, so its error handler never sees it.
    static Bool takeError(Display* display, XErrorEvent* event, xError* wire) {
        XExtData* data = XFindOnExtensionList(dataListOf(display), kDataNumber);
        if (!data) {
            return False;  // only connections carrying the entry have the hook
        }
        auto* connection = reinterpret_cast<XConnection*>(data->private_data);
        const auto previous = reinterpret_cast<WireToError>(connection->previous_[event->error_code]);
        if (previous && !previous(display, event, wire)) {
            return False;  // its own conversion says it is no error
        }
        connection->take(event->error_code, event->resourceid);
        return False;
    }
};

XConnection::XConnection() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        return;
    }
    // calloc: Xlib releases the entry with free() when the connection closes.
    auto* data = static_cast<XExtData*>(std::calloc(1, sizeof(XExtData)));
    if (!data) {
        XCloseDisplay(display);
        return;
    }
    data->number = kDataNumber;
    data->free_private = keepPrivateData;
    data->private_data = reinterpret_cast<XPointer>(this);
    XAddToExtensionList(dataListOf(display), data);
    for (int code = 1; code < static_cast<int>(previous_.size()); ++code) {
        previous_[static_cast<size_t>(code)] =
            reinterpret_cast<void (*)()>(XESetWireToError(display, code, XConnectionHook::takeError));
    }
    display_ = display;
}

XConnection::~XConnection() {
    // The hook and the entry stay in place until the connection's last request is answered.
    if (display_) {
        XCloseDisplay(display_);
    }
}

unsigned XConnection::sync() {
    if (display_) {
        XSync(display_, False);
    }
    return errorCount();
}

void XConnection::watch(unsigned long window) {
    watched_.store(window, std::memory_order_release);
    watchedGone_.store(false, std::memory_order_release);
}

void XConnection::take(int code, unsigned long resource) {
    errors_.fetch_add(1, std::memory_order_acq_rel);
    const unsigned long watched = watched_.load(std::memory_order_acquire);
    if ((code == BadWindow || code == BadDrawable) && watched != 0 && resource == watched) {
        watchedGone_.store(true, std::memory_order_release);
    }
}
