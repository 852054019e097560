// The X11 back end of PlatformWindow: a child window on a connection of its own (XConnection),
// shown with XPutImage. The only place besides XConnection that knows X11.
#pragma once

#include <memory>

#include "gui/PlatformWindow.h"

class XConnection;

class X11Window : public PlatformWindow {
public:
    // Use PlatformWindow::create.
    X11Window() = default;
    ~X11Window() override;

    bool isOpen() const override { return window_ != 0; }
    void present(const PixelImage& image, const CRect& area) override;
    void dispatchEvents(PlatformWindowListener& listener) override;
    void takeKeyboardFocus() override;
    void sync() override;
    std::uintptr_t nativeHandle() const override { return window_; }
    std::uintptr_t topLevelHandle() const override;

    // The window's connection (its error count, for the tests); null after a failed open.
    const XConnection* connection() const { return connection_.get(); }

    bool open(void* parent, const CRect& rect);

private:
    void handle(union _XEvent& event, PlatformWindowListener& listener);
    void drop();

    std::unique_ptr<XConnection> connection_;
    unsigned long window_ = 0;
    void* gc_ = nullptr;  // GC
};
