// Frames in real X windows, on a private Xvfb server the suite starts (and stops) itself:
// windows, pixels read back with XGetImage, clicks and keys synthesized with XTest, and the
// editor's open/idle/close cycles as hosts drive them.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <string>
#include <thread>

#include "gui/X11Window.h"
#include "gui/XConnection.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/gui/HostErrorHandler.h"
#include "tests/support/PrivateXServer.h"

using vnx::test::HostErrorHandler;
using vnx::test::idleUntil;
using vnx::test::PrivateXServer;

namespace {

constexpr CColor kGrey(50, 50, 50);
constexpr CColor kRed(255, 0, 0);
constexpr CColor kGreen(0, 255, 0);
constexpr CColor kBlue(0, 0, 255);

void* asParent(Window w) {
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(w));
}

}  // namespace

class X11Test : public ::testing::Test {
protected:
    static inline PrivateXServer* server = nullptr;

    static void SetUpTestSuite() { server = new PrivateXServer("1024x768x24"); }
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
    }

    void TearDown() override {
        if (display)
            XCloseDisplay(display);
    }

    // A top-level window as a host's parent, at (x, y) on the root window.
    Window makeParent(int x, int y, int width = 300, int height = 200) {
        const Window w = XCreateSimpleWindow(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(width),
                                             static_cast<unsigned>(height), 0, 0, 0x202020);
        XMapWindow(display, w);
        XSync(display, False);
        return w;
    }

    void clickAt(int rootX, int rootY, bool withControl = false) {
        const KeyCode control = XKeysymToKeycode(display, XK_Control_L);
        if (withControl)
            XTestFakeKeyEvent(display, control, True, CurrentTime);
        XTestFakeMotionEvent(display, 0, rootX, rootY, CurrentTime);
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
        if (withControl)
            XTestFakeKeyEvent(display, control, False, CurrentTime);
        XSync(display, False);
    }

    void typeKey(KeySym sym) {
        const KeyCode code = XKeysymToKeycode(display, sym);
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        XTestFakeKeyEvent(display, code, False, CurrentTime);
        XSync(display, False);
    }

    // A pixel of a window as the server shows it.
    CColor windowPixel(Window w, int x, int y) {
        XImage* image = XGetImage(display, w, x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image)
            return CColor(1, 2, 3);
        const unsigned long p = XGetPixel(image, 0, 0);
        XDestroyImage(image);
        return CColor(static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                      static_cast<unsigned char>(p));
    }

    int childCount(Window w) {
        Window root, parent, *children = nullptr;
        unsigned int count = 0;
        XQueryTree(display, w, &root, &parent, &children, &count);
        if (children)
            XFree(children);
        return static_cast<int>(count);
    }

    Display* display = nullptr;
};

// The editor of these tests: a 200 x 100 frame with a grey background, a knob (red, green,
// blue frames), an on/off button and a name field.
struct TestEditor : GuiEditor {
    RecordingListener listener;
    CBitmap* background;
    CBitmap* knobStrip;
    CAnimKnob* knob = nullptr;
    COnOffButton* button = nullptr;
    CTextEdit* field = nullptr;
    int opens = 0;

    TestEditor() : GuiEditor() {
        rect = CRect(0, 0, 200, 100);
        background = makeFrameStrip(200, 100, {kGrey});
        knobStrip = makeFrameStrip(20, 20, {kRed, kGreen, kBlue});
    }
    ~TestEditor() override {
        close();
        background->forget();
        knobStrip->forget();
    }
    bool open(void* parent) override {
        if (!GuiEditor::open(parent))
            return false;
        frame = new CFrame(CRect(0, 0, 200, 100), parent, this);
        if (!frame->isOpen()) {
            GuiEditor::close();
            return false;
        }
        frame->setBackground(background);
        knob = new CAnimKnob(CRect(20, 20, 40, 40), &listener, 1, 3, 20, knobStrip);
        knob->setDefaultValue(0.5f);
        knob->setValue(0.5f);
        button = new COnOffButton(CRect(60, 20, 80, 30), &listener, 2, nullptr);
        field = new CTextEdit(CRect(100, 20, 180, 32), &listener, 72, "Init");
        frame->addView(knob);
        frame->addView(button);
        frame->addView(field);
        ++opens;
        return true;
    }
    void close() override {
        if (frame) {
            for (CView* v : {static_cast<CView*>(knob), static_cast<CView*>(button), static_cast<CView*>(field)})
                frame->removeView(v, false);
            delete knob;
            delete button;
            delete field;
            knob = nullptr;
            button = nullptr;
            field = nullptr;
        }
        GuiEditor::close();
    }
};

TEST_F(X11Test, FrameIsAChildWindowOfTheParentWithTheFrameSize) {
    const Window parent = makeParent(10, 10);
    CFrame frame(CRect(0, 0, 200, 100), asParent(parent), nullptr);
    ASSERT_TRUE(frame.isOpen());
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(display, static_cast<Window>(frame.getWindow()), &attributes));
    EXPECT_EQ(attributes.width, 200);
    EXPECT_EQ(attributes.height, 100);
    Window root, reportedParent, *children = nullptr;
    unsigned int count = 0;
    XQueryTree(display, static_cast<Window>(frame.getWindow()), &root, &reportedParent, &children, &count);
    if (children)
        XFree(children);
    EXPECT_EQ(reportedParent, parent);
    frame.close();
    EXPECT_FALSE(frame.isOpen());
    EXPECT_EQ(childCount(parent), 0);
    XDestroyWindow(display, parent);
}

TEST_F(X11Test, KnobIsDrawnAtItsRectangleAndFollowsValuesFromAnotherThread) {
    const Window parent = makeParent(10, 10);
    TestEditor editor;
    ASSERT_TRUE(editor.open(asParent(parent)));
    const Window w = static_cast<Window>(editor.getFrame()->getWindow());
    auto shows = [&](int x, int y, CColor c) {
        return [&, x, y, c] {
            editor.getFrame()->getPlatformWindow()->sync();
            return windowPixel(w, x, y) == c;
        };
    };
    EXPECT_TRUE(idleUntil([&] { editor.idle(); }, shows(20, 20, kGreen)));
    EXPECT_EQ(windowPixel(w, 39, 39), kGreen);
    EXPECT_EQ(windowPixel(w, 40, 39), kGrey);
    EXPECT_EQ(windowPixel(w, 19, 20), kGrey);
    EXPECT_EQ(windowPixel(w, 5, 90), kGrey);

    std::thread audio([&] {
        editor.knob->setValue(1.0f);
        editor.postUpdate();
    });
    audio.join();
    EXPECT_TRUE(idleUntil([&] { editor.idle(); }, shows(30, 30, kBlue)));
    XDestroyWindow(display, parent);
}

TEST_F(X11Test, SynthesizedClicksAndDragsReachTheControlUnderThePointer) {
    const Window parent = makeParent(100, 50);
    TestEditor editor;
    ASSERT_TRUE(editor.open(asParent(parent)));
    editor.idle();

    clickAt(100 + 65, 50 + 25);  // the button
    ASSERT_TRUE(idleUntil([&] { editor.idle(); }, [&] { return !editor.listener.calls.empty(); }));
    EXPECT_EQ(editor.listener.calls[0].tag, 2);
    EXPECT_EQ(editor.button->getValue(), 1.0f);
    EXPECT_EQ(editor.knob->getValue(), 0.5f);

    // Drag the knob up by 50 pixels: a quarter of the range.
    editor.listener.calls.clear();
    XTestFakeMotionEvent(display, 0, 100 + 30, 50 + 30, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    for (int dy = 10; dy <= 50; dy += 10)
        XTestFakeMotionEvent(display, 0, 100 + 30, 50 + 30 - dy, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
    ASSERT_TRUE(idleUntil([&] { editor.idle(); }, [&] { return editor.knob->getValue() >= 0.75f - 1e-6f; }));
    EXPECT_NEAR(editor.knob->getValue(), 0.75f, 1e-6);
    for (const auto& call : editor.listener.calls)
        EXPECT_EQ(call.tag, 1);

    // Ctrl-click restores the default.
    clickAt(100 + 30, 50 + 30, true);
    ASSERT_TRUE(idleUntil([&] { editor.idle(); }, [&] { return editor.knob->getValue() == 0.5f; }));
    XDestroyWindow(display, parent);
}

TEST_F(X11Test, TypingIntoTheNameFieldThroughTheWindow) {
    const Window parent = makeParent(10, 300);
    TestEditor editor;
    ASSERT_TRUE(editor.open(asParent(parent)));
    editor.idle();
    clickAt(10 + 150, 300 + 25);
    ASSERT_TRUE(idleUntil([&] { editor.idle(); }, [&] { return editor.field->isEditing(); }));
    editor.getFrame()->getPlatformWindow()->sync();  // the keyboard focus request has arrived
    typeKey(XK_End);                                 // the name starts selected
    typeKey(XK_BackSpace);
    typeKey(XK_x);
    typeKey(XK_Home);
    typeKey(XK_y);
    // Ctrl+A through the window selects all, as Ctrl with a letter is no character.
    const KeyCode control = XKeysymToKeycode(display, XK_Control_L);
    XTestFakeKeyEvent(display, control, True, CurrentTime);
    typeKey(XK_a);
    XTestFakeKeyEvent(display, control, False, CurrentTime);
    ASSERT_TRUE(idleUntil([&] { editor.idle(); }, [&] { return editor.field->getSelectedText() == "yInix"; }))
        << editor.field->getEditText();
    typeKey(XK_Right);
    typeKey(XK_Return);
    ASSERT_TRUE(idleUntil([&] { editor.idle(); }, [&] { return !editor.field->isEditing(); }));
    EXPECT_EQ(editor.field->getText(), "yInix");
    ASSERT_EQ(editor.listener.calls.size(), 1u);
    EXPECT_EQ(editor.listener.calls[0].tag, 72);
    XDestroyWindow(display, parent);
}

TEST_F(X11Test, HostWaysOfOpeningClosingAndIdling) {
    const Window parent = makeParent(10, 10);
    TestEditor editor;
    editor.idle();   // before open
    editor.close();  // close before open
    for (int cycle = 0; cycle < 10; ++cycle) {
        ASSERT_TRUE(editor.open(asParent(parent))) << cycle;
        editor.idle();
        EXPECT_EQ(childCount(parent), 1);
        editor.close();
        editor.idle();  // after close
        EXPECT_EQ(childCount(parent), 0);
    }
    // Open twice without close: still one window.
    ASSERT_TRUE(editor.open(asParent(parent)));
    ASSERT_TRUE(editor.open(asParent(parent)));
    EXPECT_EQ(childCount(parent), 1);
    EXPECT_EQ(editor.opens, 12);

    // No display: open answers false and the open editor stays as it was.
    CFrame* before = editor.getFrame();
    const std::string good = std::getenv("DISPLAY");
    setenv("DISPLAY", ":4093", 1);
    EXPECT_FALSE(editor.open(asParent(parent)));
    setenv("DISPLAY", good.c_str(), 1);
    EXPECT_EQ(editor.getFrame(), before);
    EXPECT_TRUE(editor.isOpen());

    // 15, 25 and 50 idle calls a second all show a change within three calls.
    for (int rate : {15, 25, 50}) {
        editor.knob->setValue(editor.knob->getValue() > 0.75f ? 0.0f : 1.0f);
        const CColor wanted = editor.knob->getValue() > 0.75f ? kBlue : kRed;
        for (int i = 0; i < 3; ++i) {
            editor.idle();
            std::this_thread::sleep_for(std::chrono::milliseconds(1000 / rate));
        }
        editor.getFrame()->getPlatformWindow()->sync();
        EXPECT_EQ(windowPixel(static_cast<Window>(editor.getFrame()->getWindow()), 30, 30), wanted) << rate;
    }
    editor.close();
    XDestroyWindow(display, parent);
}

TEST_F(X11Test, ParentDestroyedBeforeCloseAndAParentThatDoesNotExist) {
    HostErrorHandler handler;
    const Window parent = makeParent(10, 10);
    TestEditor editor;
    ASSERT_TRUE(editor.open(asParent(parent)));
    editor.idle();
    XDestroyWindow(display, parent);  // takes our child window with it
    XSync(display, False);
    CFrame* frame = editor.getFrame();
    ASSERT_TRUE(idleUntil([&] { editor.idle(); }, [&] { return !frame->isOpen(); }));
    // Gone for good: redrawing and keyboard focus send nothing that could fail.
    const unsigned errors = static_cast<const X11Window*>(frame->getPlatformWindow())->connection()->errorCount();
    for (int i = 0; i < 5; ++i) {
        editor.knob->setValue(i % 2 ? 0.0f : 1.0f);
        editor.field->takeFocus();
        editor.idle();
    }
    frame->getPlatformWindow()->sync();
    editor.idle();
    EXPECT_EQ(static_cast<const X11Window*>(frame->getPlatformWindow())->connection()->errorCount(), errors);
    editor.close();
    EXPECT_FALSE(editor.isOpen());

    CFrame nowhere(CRect(0, 0, 10, 10), asParent(0x3FFFFF0), nullptr);
    EXPECT_FALSE(nowhere.isOpen());
    nowhere.idle();
    nowhere.close();
    EXPECT_TRUE(handler.all().empty());
}

TEST_F(X11Test, AKitConnectionTakesItsOwnErrorsAndTheHostsReachTheHostsHandler) {
    HostErrorHandler handler;
    const Window missing = 0x3FFFFF2;
    XConnection first;
    XConnection second;
    ASSERT_TRUE(first.isOpen() && second.isOpen());
    const struct {
        unsigned long watched;
        bool gone;
    } cases[] = {{missing + 1, false}, {missing, true}};
    unsigned errors = 0;
    for (const auto& c : cases) {
        first.watch(c.watched);
        XMapWindow(first.display(), missing);
        EXPECT_EQ(first.sync(), ++errors);
        EXPECT_EQ(first.watchedWindowGone(), c.gone);
    }
    EXPECT_EQ(second.sync(), 0u);
    {
        XConnection closing;  // closes with an error still on its way
        XMapWindow(closing.display(), missing);
    }
    XMapWindow(display, missing);  // the host's own request
    XSync(display, False);
    ASSERT_EQ(handler.all().size(), 1u);
    EXPECT_EQ(handler.all()[0].display, display);
    EXPECT_EQ(handler.all()[0].resource, missing);
    EXPECT_TRUE(HostErrorHandler::isInstalled());
}

TEST_F(X11Test, TwoFramesInTwoParentsAtOnce) {
    const Window left = makeParent(0, 0);
    const Window right = makeParent(400, 0);
    TestEditor a;
    TestEditor b;
    ASSERT_TRUE(a.open(asParent(left)));
    ASSERT_TRUE(b.open(asParent(right)));
    a.idle();
    b.idle();
    clickAt(400 + 65, 25);
    ASSERT_TRUE(idleUntil(
        [&] {
            a.idle();
            b.idle();
        },
        [&] { return b.button->getValue() == 1.0f; }));
    EXPECT_EQ(a.button->getValue(), 0.0f);
    clickAt(65, 25);
    ASSERT_TRUE(idleUntil(
        [&] {
            a.idle();
            b.idle();
        },
        [&] { return a.button->getValue() == 1.0f; }));
    EXPECT_EQ(b.button->getValue(), 1.0f);
    a.close();
    b.idle();
    clickAt(400 + 65, 25);
    ASSERT_TRUE(idleUntil([&] { b.idle(); }, [&] { return b.button->getValue() == 0.0f; }));
    b.close();
    XDestroyWindow(display, left);
    XDestroyWindow(display, right);
}

TEST_F(X11Test, AtScale2TheWindowPixelsAndTheMouseScale) {
    const Window parent = makeParent(10, 10, 500, 300);
    BitmapRef background(makeFrameStrip(200, 100, {kGrey}));
    BitmapRef knobStrip(makeFrameStrip(20, 20, {kRed, kGreen, kBlue}));
    RecordingListener listener;
    CFrame frame(CRect(0, 0, 200, 100), asParent(parent), nullptr, 200);
    ASSERT_TRUE(frame.isOpen());
    frame.setBackground(background.get());
    auto* knob = new CAnimKnob(CRect(20, 20, 40, 40), &listener, 1, 3, 20, knobStrip.get());
    knob->setValue(0.5f);
    auto* button = new COnOffButton(CRect(60, 20, 80, 30), &listener, 2, nullptr);
    frame.addView(knob);
    frame.addView(button);
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(display, static_cast<Window>(frame.getWindow()), &attributes));
    EXPECT_EQ(attributes.width, 400);
    EXPECT_EQ(attributes.height, 200);
    const Window w = static_cast<Window>(frame.getWindow());
    ASSERT_TRUE(idleUntil([&] { frame.idle(); },
                          [&] {
                              frame.getPlatformWindow()->sync();
                              return windowPixel(w, 40, 40) == kGreen;
                          }));
    EXPECT_EQ(windowPixel(w, 79, 79), kGreen);
    EXPECT_EQ(windowPixel(w, 80, 79), kGrey);
    EXPECT_EQ(windowPixel(w, 39, 40), kGrey);
    // The button covers physical 120..159 x 40..59: a click at its last pixel, then just past it.
    clickAt(10 + 159, 10 + 59);
    ASSERT_TRUE(idleUntil([&] { frame.idle(); }, [&] { return button->getValue() == 1.0f; }));
    clickAt(10 + 160, 10 + 59);
    for (int i = 0; i < 20; ++i)
        frame.idle();
    EXPECT_EQ(button->getValue(), 1.0f);
    frame.close();
    XDestroyWindow(display, parent);
}
