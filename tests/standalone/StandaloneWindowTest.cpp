// The standalone program's window on a private X server: the panel the plug-in's editor shows,
// pixel for pixel; the next-program arrow clicked; the window's close button quitting cleanly.
#include <cairo.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "editor/EditorLayout.h"
#include "instrument/Instrument.h"
#include "tests/standalone/ProgramRun.h"
#include "tests/support/BuildInstallation.h"
#include "tests/support/PrivateJackServer.h"
#include "tests/support/PrivateXServer.h"

// Last: Xlib's macros (None, Bool, Status) would clash with the names above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace vnx::test {
namespace {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0x00RRGGBB
    bool operator==(const Picture&) const = default;
};

Picture readPng(const std::string& path) {
    Picture picture;
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_flush(surface);
        picture.width = cairo_image_surface_get_width(surface);
        picture.height = cairo_image_surface_get_height(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < picture.height; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
            for (int x = 0; x < picture.width; ++x)
                picture.pixels.push_back(row[x] & 0xFFFFFF);
        }
    }
    cairo_surface_destroy(surface);
    return picture;
}

Picture grab(Display* display, Window window) {
    Picture picture;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes))
        return picture;
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!image)
        return picture;
    picture.width = attributes.width;
    picture.height = attributes.height;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            picture.pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF));
    XDestroyImage(image);
    return picture;
}

// The top-level window named title; 0 when there is none (yet).
Window findWindow(Display* display, const char* title) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !found; ++i) {
            char* name = nullptr;
            if (XFetchName(display, children[i], &name) && name) {
                if (std::strcmp(name, title) == 0)
                    found = children[i];
                XFree(name);
            }
        }
        if (children)
            XFree(children);
    }
    return found;
}

// Polls until the window shows picture; the program redraws in its idle calls, about every
// 16 ms, so a few seconds are ample.
bool showsWithin(Display* display, Window window, const Picture& picture, Picture& last) {
    for (int i = 0; i < 500; ++i) {
        last = grab(display, window);
        if (last == picture)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

size_t differingPixels(const Picture& a, const Picture& b) {
    if (a.pixels.size() != b.pixels.size())
        return a.pixels.size() + b.pixels.size();
    size_t count = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i)
        count += a.pixels[i] != b.pixels[i];
    return count;
}

TEST(StandaloneWindow, ShowsThePluginsPanelStepsWithTheArrowAndQuitsByItsCloseButton) {
    TempDir config("config"), scratch("window");
    BuildInstallation install;
    install.useFrom(config);
    PrivateXServer xserver;
    ASSERT_TRUE(xserver.running()) << xserver.problem;
    PrivateJackServer jack(scratch.file("jackd.log"));
    ASSERT_TRUE(jack.running()) << jack.problem;

    // The plug-in editor's pictures of programs 1 and 2, by the tool that hosts the plug-in.
    std::vector<Picture> expected;
    for (const char* program : {"0", "1"}) {
        const std::string png = scratch.file(std::string("plugin-") + program + ".png");
        ProgramRun shot({VARNOXEL_EDITOR_SHOT, "--program", program, png}, scratch.file("shot"));
        ASSERT_EQ(shot.finish(), 0) << readText(shot.err);
        expected.push_back(readPng(png));
        ASSERT_GT(expected.back().width, 0);
    }
    ASSERT_NE(expected[0], expected[1]) << "the two programs' panels must differ for the click to show";

    ProgramRun synth({VARNOXEL_STANDALONE, "--jack-name", "vnx-window"}, scratch.file("synth"));
    ASSERT_TRUE(synth.waitForOutput("playing as JACK client 'vnx-window'")) << readText(synth.err);
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const Window window = findWindow(display, "Varnoxel");
    ASSERT_NE(window, 0u);

    Picture shown;
    EXPECT_TRUE(showsWithin(display, window, expected[0], shown))
        << differingPixels(shown, expected[0]) << " pixels differ from the plug-in's program 1";

    // A click on the next-program arrow's middle.
    CRect arrow;
    for (const ControlLayout& layout : kControlLayout)
        if (layout.tag == kActionNextPatch)
            arrow = layout.rect;
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), (arrow.left + arrow.right) / 2,
                          (arrow.top + arrow.bottom) / 2, &x, &y, &child);
    XTestFakeMotionEvent(display, 0, x, y, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
    EXPECT_TRUE(showsWithin(display, window, expected[1], shown))
        << differingPixels(shown, expected[1]) << " pixels differ from the plug-in's program 2";

    // The window manager's close: WM_DELETE_WINDOW, as a desktop sends it.
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = window;
    close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &close);
    XSync(display, False);
    EXPECT_EQ(synth.finish(), 0) << readText(synth.err);
    XCloseDisplay(display);

    std::ifstream in(config.file("QRT/VarnoxelStandalone.state"), std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Instrument saved;
    ASSERT_TRUE(saved.restoreSessionState(bytes.data(), bytes.size(), false));
    EXPECT_EQ(saved.currentProgram(), 1);
}

}  // namespace
}  // namespace vnx::test
