// The editor in a real window on a private Xvfb server that the suite starts (and stops)
// itself: repeated open/close cycles, clicks and drags synthesized with XTest reaching the
// plug-in's parameters and the host, and a host that destroys the editor's parent window or
// opens, idles and closes in unusual orders.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "editor/SynthEditor.h"
#include "editor/ValueConverters.h"
#include "tests/editor/EditorWindowTest.h"
#include "tests/gui/HostErrorHandler.h"

namespace vnx::test {
namespace {

class EditorX11Test : public EditorWindowTest {
protected:
    CControl* row(int number) { return editor().control(number - 1); }
    std::vector<unsigned> backBuffer() {
        std::vector<unsigned> pixels;
        CFrame* frame = editor().getFrame();
        for (int y = 0; y < 462; ++y)
            for (int x = 0; x < 769; ++x) {
                const CColor c = frame->getBackBufferPixel(x, y);
                pixels.push_back(static_cast<unsigned>(c.red << 16 | c.green << 8 | c.blue));
            }
        return pixels;
    }
    std::vector<unsigned long> inBackBuffer(CFrame* frame, const CRect& area) {
        std::vector<unsigned long> pixels;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x) {
                const CColor c = frame->getBackBufferPixel(x, y);
                pixels.push_back(static_cast<unsigned long>(c.red << 16 | c.green << 8 | c.blue));
            }
        return pixels;
    }
    void clickAt(int x, int y, bool withControl = false) {
        const KeyCode control = XKeysymToKeycode(display, XK_Control_L);
        if (withControl)
            XTestFakeKeyEvent(display, control, True, CurrentTime);
        moveTo(x, y);
        button(true);
        button(false);
        if (withControl)
            XTestFakeKeyEvent(display, control, False, CurrentTime);
        XSync(display, False);
    }
    // Another top-level window as a host's parent.
    Window newParent(int x = kParentX, int y = kParentY) {
        const Window w = XCreateSimpleWindow(display, DefaultRootWindow(display), x, y, 769, 462, 0, 0, 0);
        XMapWindow(display, w);
        XSync(display, False);
        return w;
    }
    static void* asParent(Window w) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(w)); }
    // A request of the host's own that fails (no such window), answered before this returns.
    void hostError() {
        XMapWindow(display, 0x3FFFFF1);
        XSync(display, False);
    }
    // The window shows exactly what the editor drew.
    void expectOnScreen() {
        CFrame* frame = editor().getFrame();
        ASSERT_TRUE(frame && frame->isOpen());
        const CRect whole(0, 0, 769, 462);
        ASSERT_TRUE(idleUntil([&] { return onScreen(frame, whole) == inBackBuffer(frame, whole); }));
    }
};

TEST_F(EditorX11Test, OpenCloseAndOpenAgainDrawTheSamePanel) {
    openEditor();
    const std::vector<unsigned> first = backBuffer();
    dispatch(effEditClose);
    EXPECT_FALSE(editor().hasFrame());
    openEditor();
    EXPECT_EQ(backBuffer(), first);
    EXPECT_EQ(editor().getFrame()->getNbViews(), SynthEditor::kControlCount);
}

TEST_F(EditorX11Test, DraggingCutOffUpRaisesParameter46AndTellsTheHost) {
    plugin->setParameter(46, 0.3f);
    openEditor();
    host.calls.clear();
    moveTo(562, 304);
    button(true);
    for (int y = 300; y >= 264; y -= 4)
        moveTo(562, y);
    button(false);
    XSync(display, False);
    ASSERT_TRUE(idleUntil([&] { return plugin->getParameter(46) > 0.45f; })) << plugin->getParameter(46);
    EXPECT_NEAR(plugin->getParameter(46), 0.3f + 40.0f / CAnimKnob::kDragPixels, 0.02f);
    ASSERT_FALSE(automated(46).empty());
    EXPECT_FLOAT_EQ(automated(46).back(), plugin->getParameter(46));
    EXPECT_FLOAT_EQ(row(6)->getValue(), plugin->getParameter(46));
}

TEST_F(EditorX11Test, WaveformSwitchZonesSelectTheFourShapes) {
    openEditor();
    const struct {
        int x;
        float value;
    } cases[] = {{130, 1.0f}, {77, 0.0f}, {94, 1.0f / 3.0f}, {111, 2.0f / 3.0f}, {130, 1.0f}, {72, 0.0f}};
    for (const auto& c : cases) {
        clickAt(c.x, 83);
        ASSERT_TRUE(idleUntil([&] { return plugin->getParameter(0) == c.value; }))
            << "x " << c.x << ": " << plugin->getParameter(0);
    }
    EXPECT_EQ(automated(0).back(), 0.0f);
}

TEST_F(EditorX11Test, ControlClickRestoresTheDefault) {
    const struct {
        int index;
        float value;
        int x, y;
        float defaultValue;
    } cases[] = {
        {46, 0.9f, 562, 304, 0.5f}, {35, 0.1f, 522, 385, 0.5f}, {8, 1.0f, 75, 160, 0.0f}, {57, 0.8f, 70, 308, 0.0f}};
    openEditor();
    for (const auto& c : cases) {
        plugin->setParameter(c.index, c.value);
        clickAt(c.x, c.y, true);
        EXPECT_TRUE(idleUntil([&] { return plugin->getParameter(c.index) == c.defaultValue; }))
            << c.index << ": " << plugin->getParameter(c.index);
    }
}

TEST_F(EditorX11Test, LampsToggleTheirParameter) {
    openEditor();
    const struct {
        int index;
        int x, y;
    } cases[] = {{52, 139, 373}, {39, 468, 283}, {36, 624, 373}, {52, 139, 373}};
    for (const auto& c : cases) {
        const float before = plugin->getParameter(c.index);
        clickAt(c.x, c.y);
        EXPECT_TRUE(idleUntil([&] { return plugin->getParameter(c.index) == (before > 0.5f ? 0.0f : 1.0f); }))
            << c.index;
    }
}

TEST_F(EditorX11Test, DraggingTheFunctionSliderMovesParameter57AndItsNameFollows) {
    plugin->setParameter(57, 0.0f);
    openEditor();
    auto* display57 = static_cast<CParamDisplay*>(row(67));
    const struct {
        int handleLeft;  // where the drag leaves the handle's left edge
        const char* text;
    } cases[] = {{168, "17 Chaos (Osc 1)"}, {275, "34 HP Dist Filter C"}, {125, "10 BP Dist"}, {61, " 1 Flanging"}};
    int handleLeft = 61;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::vector<unsigned long> textBefore = onScreen(editor().getFrame(), display57->getViewSize());
        const int grabX = handleLeft + 6;
        moveTo(grabX, 308);
        button(true);
        const int step = c.handleLeft > handleLeft ? 5 : -5;
        for (int x = grabX; (step > 0 ? x < c.handleLeft + 6 : x > c.handleLeft + 6); x += step)
            moveTo(x, 308);
        moveTo(c.handleLeft + 6, 308);
        button(false);
        XSync(display, False);
        const float expected = static_cast<float>(c.handleLeft - 61) / 214.0f;
        ASSERT_TRUE(idleUntil([&] { return std::abs(plugin->getParameter(57) - expected) < 0.003f; }))
            << plugin->getParameter(57);
        for (int i = 0; i < 3; ++i)
            dispatch(effEditIdle);
        EXPECT_FLOAT_EQ(automated(57).back(), plugin->getParameter(57));
        EXPECT_FLOAT_EQ(row(61)->getValue(), plugin->getParameter(57));
        char text[kDisplayTextSize] = {};
        procFunctionStringConvert(plugin->getParameter(57), text, static_cast<SynthPlugin*>(plugin.get()));
        EXPECT_EQ(display57->getDisplayText(), text);
        EXPECT_EQ(display57->getDisplayText(), c.text);
        EXPECT_NE(onScreen(editor().getFrame(), display57->getViewSize()), textBefore);
        handleLeft = c.handleLeft;
    }
}

TEST_F(EditorX11Test, TwoInstancesRedrawOnlyTheOneWhoseValueChanged) {
    auto other = std::make_unique<SynthPluginEdit>(&FakeHost::callback);
    const Window otherParent =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 800, kParentY, 769, 462, 0, 0, 0);
    XMapWindow(display, otherParent);
    XSync(display, False);
    openEditor();
    ASSERT_EQ(
        other->dispatcher(effEditOpen, 0, 0, reinterpret_cast<void*>(static_cast<std::uintptr_t>(otherParent)), 0.0f),
        1);
    auto idleBoth = [&] {
        for (int i = 0; i < 5; ++i) {
            dispatch(effEditIdle);
            other->dispatcher(effEditIdle, 0, 0, nullptr, 0.0f);
        }
    };
    idleBoth();
    CFrame* frames[] = {editor().getFrame(), other->synthEditor()->getFrame()};
    SynthPluginEdit* plugins[] = {plugin.get(), other.get()};
    const CRect whole(0, 0, 769, 462);
    const struct {
        int changing;  // the instance whose parameter changes
        int index;
        int row;
    } cases[] = {{0, 46, 6}, {1, 46, 6}, {1, 0, 35}, {0, 34, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE("instance " + std::to_string(c.changing) + ", parameter " + std::to_string(c.index));
        const int quiet = 1 - c.changing;
        const std::vector<unsigned long> changingBefore = onScreen(frames[c.changing], whole);
        const std::vector<unsigned long> quietBefore = onScreen(frames[quiet], whole);
        const float quietValue = plugins[quiet]->getParameter(c.index);
        plugins[c.changing]->setParameter(c.index, plugins[c.changing]->getParameter(c.index) > 0.5f ? 0.0f : 1.0f);
        EXPECT_FALSE(frames[quiet]->getView(c.row - 1)->isDirty());
        idleBoth();
        EXPECT_EQ(onScreen(frames[quiet], whole), quietBefore);
        EXPECT_EQ(plugins[quiet]->getParameter(c.index), quietValue);
        const std::vector<unsigned long> changingAfter = onScreen(frames[c.changing], whole);
        ASSERT_EQ(changingAfter.size(), changingBefore.size());
        const CRect rect = frames[c.changing]->getView(c.row - 1)->getViewSize();
        bool inside = false, outside = false;
        for (int y = 0; y < 462; ++y)
            for (int x = 0; x < 769; ++x) {
                const size_t i = static_cast<size_t>(y * 769 + x);
                if (changingAfter[i] == changingBefore[i])
                    continue;
                (rect.pointInside(CPoint(x, y)) ? inside : outside) = true;
            }
        EXPECT_TRUE(inside);
        EXPECT_FALSE(outside);
    }
    other->dispatcher(effEditClose, 0, 0, nullptr, 0.0f);
    XDestroyWindow(display, otherParent);
}

TEST_F(EditorX11Test, AChangeIsOnScreenAfterTheNextIdleAtHostIdleRates) {
    openEditor();
    const CRect cutOff = row(6)->getViewSize();
    for (int rate : {15, 25, 50}) {
        for (int step = 0; step < 4; ++step) {
            SCOPED_TRACE(std::to_string(rate) + " idles a second, step " + std::to_string(step));
            std::this_thread::sleep_for(std::chrono::milliseconds(1000 / rate));
            dispatch(effEditIdle);
            const std::vector<unsigned long> before = onScreen(editor().getFrame(), cutOff);
            const float next = plugin->getParameter(46) > 0.5f ? 0.0f : 1.0f;
            std::thread automation([&] { plugin->setParameter(46, next); });
            automation.join();
            std::this_thread::sleep_for(std::chrono::milliseconds(1000 / rate));
            dispatch(effEditIdle);
            const std::vector<unsigned long> after = onScreen(editor().getFrame(), cutOff);
            EXPECT_NE(after, before);
            EXPECT_EQ(after, inBackBuffer(editor().getFrame(), cutOff));
        }
    }
}

TEST_F(EditorX11Test, AParentDestroyedBeforeCloseEndsNothingAndASecondOpenWorks) {
    // With Xlib's default handler an error of the editor's would end this test program.
    for (const bool hostHandler : {true, false}) {
        SCOPED_TRACE(hostHandler ? "the host's own error handler" : "Xlib's default error handler");
        std::optional<HostErrorHandler> handler;
        if (hostHandler)
            handler.emplace();
        const Window doomed = newParent();
        ASSERT_EQ(dispatch(effEditOpen, 0, 0, asParent(doomed)), 1);
        for (int i = 0; i < 5; ++i)
            dispatch(effEditIdle);
        XDestroyWindow(display, doomed);  // takes the editor's window with it
        XSync(display, False);
        // The host idles on for a while, and values keep changing, before it closes.
        for (int i = 0; i < 10; ++i) {
            plugin->setParameter(46, i % 2 ? 0.2f : 0.8f);
            plugin->setParameter(0, i % 2 ? 0.0f : 1.0f);
            dispatch(effEditIdle);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_FALSE(editor().getFrame()->isOpen());  // it knows its window is gone
        dispatch(effEditClose);
        EXPECT_FALSE(editor().hasFrame());

        openEditor();
        plugin->setParameter(46, 0.5f);
        expectOnScreen();
        dispatch(effEditClose);
        if (handler) {
            hostError();
            ASSERT_EQ(handler->all().size(), 1u);
            EXPECT_EQ(handler->all()[0].display, display);
        }
    }
}

TEST_F(EditorX11Test, IdleAfterAFailedOpenCloseTwiceAndOpenAgainAreHarmless) {
    HostErrorHandler handler;
    const Window gone = newParent();
    XDestroyWindow(display, gone);
    XSync(display, False);
    for (const Window bad : {gone, static_cast<Window>(0x3FFFFF0)}) {
        SCOPED_TRACE(bad == gone ? "a parent destroyed just before" : "a parent that never existed");
        EXPECT_EQ(dispatch(effEditOpen, 0, 0, asParent(bad)), 0);
        EXPECT_FALSE(editor().hasFrame());
        for (int i = 0; i < 3; ++i)
            dispatch(effEditIdle);
        dispatch(effEditClose);
        dispatch(effEditClose);
    }
    for (int cycle = 0; cycle < 3; ++cycle) {
        openEditor();
        expectOnScreen();
        dispatch(effEditClose);
        dispatch(effEditIdle);
        dispatch(effEditClose);
        EXPECT_FALSE(editor().hasFrame());
    }
    EXPECT_TRUE(handler.all().empty());
}

TEST_F(EditorX11Test, TheHostsHandlerGetsTheHostsOwnErrorsAndNoneOfTheEditors) {
    for (const bool installedFirst : {true, false}) {
        SCOPED_TRACE(installedFirst ? "handler installed before the editors opened" : "handler installed after");
        std::optional<HostErrorHandler> handler;
        if (installedFirst)
            handler.emplace();
        auto other = std::make_unique<SynthPluginEdit>(&FakeHost::callback);
        const Window otherParent = newParent(800, kParentY);
        const Window doomed = newParent();
        ASSERT_EQ(dispatch(effEditOpen, 0, 0, asParent(doomed)), 1);
        ASSERT_EQ(other->dispatcher(effEditOpen, 0, 0, asParent(otherParent), 0.0f), 1);
        if (!installedFirst)
            handler.emplace();
        auto idleBoth = [&] {
            for (int i = 0; i < 5; ++i) {
                dispatch(effEditIdle);
                other->dispatcher(effEditIdle, 0, 0, nullptr, 0.0f);
            }
        };
        idleBoth();
        hostError();
        XDestroyWindow(display, doomed);
        XSync(display, False);
        plugin->setParameter(46, 0.9f);
        other->setParameter(46, 0.9f);
        idleBoth();
        hostError();
        dispatch(effEditClose);  // the first opened closes first
        idleBoth();
        hostError();
        other->dispatcher(effEditClose, 0, 0, nullptr, 0.0f);
        hostError();
        ASSERT_EQ(handler->all().size(), 4u);
        EXPECT_EQ(handler->countOn(display), 4u);
        EXPECT_TRUE(HostErrorHandler::isInstalled());
        XDestroyWindow(display, otherParent);
    }
}

}  // namespace
}  // namespace vnx::test
