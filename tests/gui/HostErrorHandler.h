// The X error handler a host installs for itself, as the window tests play it: for the life of
// the object every protocol error that reaches Xlib's process-wide handler is recorded (instead
// of ending the process, as Xlib's default handler does), and the handler that was installed
// before is put back at the end. GUI thread of the test.
#pragma once

#include <X11/Xlib.h>

#include <vector>

namespace vnx::test {

class HostErrorHandler {
public:
    struct Error {
        Display* display;
        int code;
        unsigned long resource;
    };

    HostErrorHandler() {
        received().clear();
        previous_ = XSetErrorHandler(record);
    }
    ~HostErrorHandler() { XSetErrorHandler(previous_); }
    HostErrorHandler(const HostErrorHandler&) = delete;
    HostErrorHandler& operator=(const HostErrorHandler&) = delete;

    static int record(Display* display, XErrorEvent* event) {
        received().push_back({display, event->error_code, event->resourceid});
        return 0;
    }
    // Whether this handler is the one Xlib calls now (asked without changing it for good).
    static bool isInstalled() {
        const XErrorHandler current = XSetErrorHandler(record);
        XSetErrorHandler(current);
        return current == record;
    }

    // Errors received so far, all or those of one connection.
    const std::vector<Error>& all() const { return received(); }
    size_t countOn(Display* display) const {
        size_t n = 0;
        for (const Error& e : received())
            n += e.display == display ? 1 : 0;
        return n;
    }

private:
    static std::vector<Error>& received() {
        static std::vector<Error> errors;
        return errors;
    }
    XErrorHandler previous_;
};

}  // namespace vnx::test
