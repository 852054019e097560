// A connection of the kit's own to the X server named by DISPLAY, whose protocol errors never
// reach Xlib's error handler.
//
// Xlib hands protocol errors to one process-wide handler; its default ends the process, the
// host with it. The host may destroy its window, and the kit's child window with it, at any
// moment, so requests the kit sends can fail through no fault of its own. Each XConnection
// therefore takes every error of its own connection in a hook of that connection alone
// (XESetWireToError) and only counts it. The process-wide handler is never read or replaced:
// the host's connections keep reporting to whatever handler the host installs, before or after
// any editor opens, and several connections (several editors) need no bookkeeping in common.
//
// Threads: one thread at a time uses the connection (the host's GUI thread); the counts may be
// read from any thread.
#pragma once

#include <array>
#include <atomic>

struct _XDisplay;

class XConnection {
public:
    // Opens the connection; isOpen() tells whether that worked.
    XConnection();
    // Closes it. Errors that arrive while closing (requests of cairo's clean-up for a window
    // that is gone) are taken like all others.
    ~XConnection();
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;

    bool isOpen() const { return display_ != nullptr; }
    _XDisplay* display() const { return display_; }

    // Errors taken so far: those of every answer read from the server until now.
    unsigned errorCount() const { return errors_.load(std::memory_order_acquire); }
    // Waits until the server has answered every request sent so far, then answers errorCount().
    unsigned sync();

    // The window whose loss watchedWindowGone() reports: an error that names it as a window or
    // drawable that does not exist (BadWindow, BadDrawable) means the server has destroyed it.
    void watch(unsigned long window);
    bool watchedWindowGone() const { return watchedGone_.load(std::memory_order_acquire); }

private:
    friend struct XConnectionHook;  // the hook, in XConnection.cpp where Xlib's types are known
    void take(int code, unsigned long resource);

    _XDisplay* display_ = nullptr;
    // The connection's error conversion procedures before ours, per error code (as plain
    // function pointers; the hook casts them back): ours calls them first, as Xlib would have.
    std::array<void (*)(), 256> previous_{};
    std::atomic<unsigned> errors_{0};
    std::atomic<unsigned long> watched_{0};
    std::atomic<bool> watchedGone_{false};
};
