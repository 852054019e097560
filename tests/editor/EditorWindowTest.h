// A plug-in whose editor opens in a real parent window on a private Xvfb server that the suite
// starts (and stops) itself, with XTest to move the pointer and press the button.
#pragma once

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include "editor/SynthEditor.h"
#include "tests/editor/EditorFixture.h"
#include "tests/support/PrivateXServer.h"

namespace vnx::test {

// A complete installation: the panel shows no notice of missing files.
class EditorWindowTest : public EditorPluginFixture {
protected:
    EditorWindowTest() : EditorPluginFixture(true) {}

    // Where the parent window sits on the root window.
    static constexpr int kParentX = 20;
    static constexpr int kParentY = 30;

    static inline PrivateXServer* server = nullptr;
    static void SetUpTestSuite() { server = new PrivateXServer; }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }

    void SetUp() override {
        if (!server->running())
            GTEST_SKIP() << "X tests skipped: " << server->problem;
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
        int event, error, major, minor;
        ASSERT_TRUE(XTestQueryExtension(display, &event, &error, &major, &minor)) << "Xvfb without XTEST";
        parent = XCreateSimpleWindow(display, DefaultRootWindow(display), kParentX, kParentY, 769, 462, 0, 0, 0);
        XMapWindow(display, parent);
        XSync(display, False);
    }
    void TearDown() override {
        if (!display)
            return;
        dispatch(effEditClose);
        XDestroyWindow(display, parent);
        XCloseDisplay(display);
    }

    SynthEditor& editor() { return *plugin->synthEditor(); }
    void* parentPtr() const { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(parent)); }

    // Opens the editor in the parent and lets it draw everything once.
    void openEditor() {
        ASSERT_EQ(dispatch(effEditOpen, 0, 0, parentPtr()), 1);
        ASSERT_TRUE(editor().getFrame()->isOpen());
        for (int i = 0; i < 5; ++i)
            dispatch(effEditIdle);
    }
    // Idles the editor until done() holds, for about two seconds at most.
    bool idleUntil(const std::function<bool()>& done) {
        return test::idleUntil([this] { dispatch(effEditIdle); }, done);
    }
    // Frame coordinates to the root window's.
    void moveTo(int x, int y) { XTestFakeMotionEvent(display, 0, kParentX + x, kParentY + y, CurrentTime); }
    void moveTo(const CPoint& p) { moveTo(p.x, p.y); }
    void button(bool press) { XTestFakeButtonEvent(display, 1, press ? True : False, CurrentTime); }
    // What the X server shows in a frame's window inside area (frame coordinates), once the
    // frame's own connection has been answered.
    std::vector<unsigned long> onScreen(CFrame* frame, const CRect& area) {
        frame->getPlatformWindow()->sync();
        XImage* image = XGetImage(display, frame->getWindow(), area.left, area.top, static_cast<unsigned>(area.width()),
                                  static_cast<unsigned>(area.height()), AllPlanes, ZPixmap);
        std::vector<unsigned long> pixels;
        if (!image)
            return pixels;
        for (int y = 0; y < area.height(); ++y)
            for (int x = 0; x < area.width(); ++x)
                pixels.push_back(XGetPixel(image, x, y) & 0xffffff);
        XDestroyImage(image);
        return pixels;
    }
    // The values the plug-in sent the host as automation of a parameter.
    std::vector<float> automated(VstInt32 index) {
        std::vector<float> values;
        for (const HostCall& c : host.calls)
            if (c.opcode == audioMasterAutomate && c.index == index)
                values.push_back(c.opt);
        return values;
    }

    Display* display = nullptr;
    Window parent = 0;
};

}  // namespace vnx::test
