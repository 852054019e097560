// A frame without a window: event routing, focus, ownership and drawing into the back buffer.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

#include "gui/ValueTip.h"
#include "tests/gui/GuiTestSupport.h"

namespace {

constexpr CColor kGrey(50, 50, 50);
constexpr CColor kRed(255, 0, 0);
constexpr CColor kGreen(0, 255, 0);
constexpr CColor kBlue(0, 0, 255);

// Records what reaches it; counts its destruction.
struct ProbeView : CView {
    std::vector<std::string>* log;
    std::string name;
    int* destroyed;
    ProbeView(const CRect& r, std::vector<std::string>* log, std::string name, int* destroyed = nullptr)
        : CView(r), log(log), name(std::move(name)), destroyed(destroyed) {}
    ~ProbeView() override {
        if (destroyed)
            ++*destroyed;
    }
    void mouseDown(CDrawContext*, const CPoint& p, long) override { log->push_back(name + " down " + str(p)); }
    void mouseMoved(CDrawContext*, const CPoint& p, long) override { log->push_back(name + " moved " + str(p)); }
    void mouseUp(CDrawContext*, const CPoint& p, long) override { log->push_back(name + " up " + str(p)); }
    bool onWheel(CDrawContext*, const CPoint&, float distance, long) override {
        log->push_back(name + " wheel " + std::to_string(static_cast<int>(distance)));
        return true;
    }
    static std::string str(const CPoint& p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
};

}  // namespace

TEST(CFrameHeadlessTest, PressGoesToTopmostViewWhichKeepsTheMouseUntilRelease) {
    std::vector<std::string> log;
    CFrame frame(CRect(0, 0, 100, 100), nullptr, nullptr);
    EXPECT_FALSE(frame.isOpen());
    frame.addView(new ProbeView(CRect(0, 0, 50, 50), &log, "a"));
    frame.addView(new ProbeView(CRect(40, 40, 90, 90), &log, "b"));  // on top of a where they overlap

    frame.mouseDown(nullptr, CPoint(45, 45), kLButton);
    frame.mouseMoved(nullptr, CPoint(10, 10), kLButton);
    frame.mouseUp(nullptr, CPoint(10, 10), kLButton);
    frame.mouseMoved(nullptr, CPoint(10, 10), 0);  // no press: nobody
    frame.mouseDown(nullptr, CPoint(5, 5), kLButton);
    frame.mouseUp(nullptr, CPoint(5, 5), kLButton);
    frame.mouseDown(nullptr, CPoint(95, 95), kLButton);  // empty space
    frame.mouseUp(nullptr, CPoint(95, 95), kLButton);
    frame.onWheel(nullptr, CPoint(60, 60), -1.0f, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"b down 45,45", "b moved 10,10", "b up 10,10", "a down 5,5", "a up 5,5",
                                             "b wheel -1"}));
}

TEST(CFrameHeadlessTest, RemoveViewWithoutForgetDetachesAndTheFrameDeletesTheRest) {
    std::vector<std::string> log;
    int destroyed = 0;
    auto* kept = new ProbeView(CRect(0, 0, 10, 10), &log, "kept", &destroyed);
    {
        CFrame frame(CRect(0, 0, 100, 100), nullptr, nullptr);
        frame.addView(kept);
        frame.addView(new ProbeView(CRect(0, 0, 10, 10), &log, "owned", &destroyed));
        frame.addView(new ProbeView(CRect(0, 0, 10, 10), &log, "removed", &destroyed));
        EXPECT_EQ(kept->getFrame(), &frame);
        EXPECT_FALSE(frame.addView(kept)) << "added once only";
        EXPECT_TRUE(frame.removeView(kept, false));
        EXPECT_EQ(kept->getFrame(), nullptr);
        EXPECT_FALSE(frame.isChild(kept));
        EXPECT_TRUE(frame.removeView(frame.getView(1)));
        EXPECT_EQ(destroyed, 1);
        EXPECT_EQ(frame.getNbViews(), 1);
    }
    EXPECT_EQ(destroyed, 2) << "the frame deletes the view still added";
    delete kept;
    EXPECT_EQ(destroyed, 3);
}

TEST(CFrameHeadlessTest, AClickElsewhereConfirmsTheFieldBeingEdited) {
    RecordingListener listener;
    CFrame frame(CRect(0, 0, 200, 100), nullptr, nullptr);
    auto* field = new CTextEdit(CRect(10, 10, 90, 22), &listener, 72, "Init");
    auto* button = new COnOffButton(CRect(100, 10, 112, 19), &listener, 36, nullptr);
    frame.addView(field);
    frame.addView(button);

    frame.mouseDown(nullptr, CPoint(20, 15), kLButton);
    frame.mouseUp(nullptr, CPoint(20, 15), kLButton);
    EXPECT_EQ(frame.getFocusView(), field);
    EXPECT_TRUE(frame.onKeyDown(0, kVKeyEnd, 0));  // after the name, which starts selected
    EXPECT_TRUE(frame.onKeyDown('2', 0, 0));
    frame.mouseDown(nullptr, CPoint(105, 12), kLButton);
    EXPECT_EQ(frame.getFocusView(), nullptr);
    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(field->getText(), "Init2");
    ASSERT_EQ(listener.calls.size(), 2u);
    EXPECT_EQ(listener.calls[0].tag, 72);
    EXPECT_EQ(listener.calls[1].tag, 36);
    EXPECT_FALSE(frame.onKeyDown('3', 0, 0)) << "no focus view, no key";
}

TEST(CFrameHeadlessTest, DirtyViewsAreDrawnOverTheBackground) {
    BitmapRef background(makeFrameStrip(100, 60, {kGrey}));
    BitmapRef knobStrip(makeFrameStrip(20, 20, {kRed, kGreen, kBlue}));
    CFrame frame(CRect(0, 0, 100, 60), nullptr, nullptr);
    frame.setBackground(background.get());
    auto* knob = new CAnimKnob(CRect(30, 20, 50, 40), nullptr, 1, 3, 20, knobStrip.get());
    knob->setValue(0.5f);
    frame.addView(knob);
    frame.redraw();
    EXPECT_EQ(frame.getBackBufferPixel(30, 20), kGreen);
    EXPECT_EQ(frame.getBackBufferPixel(49, 39), kGreen);
    EXPECT_EQ(frame.getBackBufferPixel(50, 39), kGrey);
    EXPECT_EQ(frame.getBackBufferPixel(29, 20), kGrey);
    EXPECT_FALSE(knob->isDirty());

    // Values set from another thread (as by a MIDI program change) show at the next redraw.
    std::thread audio([knob] {
        for (int i = 0; i <= 1000; ++i)
            knob->setValue(static_cast<float>(i % 3) / 2.0f);
        knob->setValue(1.0f);
    });
    for (int i = 0; i < 200; ++i)
        frame.redraw();
    audio.join();
    frame.redraw();
    EXPECT_EQ(frame.getBackBufferPixel(40, 30), kBlue);
}

TEST(CFrameHeadlessTest, ParamDisplayFillsItsBoxAndDrawsTextInTheFontColour) {
    registerBoxFont();
    CFrame frame(CRect(0, 0, 120, 40), nullptr, nullptr);
    auto* display = new CParamDisplay(CRect(10, 10, 110, 30));
    display->setFont(kNormalFontSmaller);
    display->setFontColor(CColor(148, 148, 148));
    display->setBackColor(CColor(0, 0, 80));
    display->setFrameColor(CColor(200, 0, 0));
    display->setStringConvert([](float, char* text) { std::snprintf(text, 256, "%s", "88888"); });
    frame.addView(display);
    frame.redraw();
    EXPECT_EQ(frame.getBackBufferPixel(10, 10), CColor(200, 0, 0)) << "frame line";
    EXPECT_EQ(frame.getBackBufferPixel(12, 12), CColor(0, 0, 80)) << "box";
    int textPixels = 0;
    for (int y = 11; y < 29; ++y)
        for (int x = 11; x < 109; ++x)
            if (frame.getBackBufferPixel(x, y) != CColor(0, 0, 80))
                ++textPixels;
    EXPECT_GT(textPixels, 20) << "some glyph pixels";
}

TEST(CFrameHeadlessTest, ControlGesturesReachTheEditor) {
    RecordingEditor editor;
    CFrame frame(CRect(0, 0, 100, 100), nullptr, &editor);
    auto* knob = new CAnimKnob(CRect(0, 0, 24, 24), nullptr, 5, 80, 24, nullptr);
    auto* kick = new CKickButton(CRect(30, 0, 45, 15), nullptr, 66, 15, nullptr);
    frame.addView(knob);
    frame.addView(kick);
    frame.mouseDown(nullptr, CPoint(10, 10), kLButton);
    frame.mouseMoved(nullptr, CPoint(10, 0), kLButton);
    frame.mouseUp(nullptr, CPoint(10, 0), kLButton);
    frame.mouseDown(nullptr, CPoint(35, 5), kLButton);
    frame.mouseUp(nullptr, CPoint(35, 5), kLButton);
    frame.onWheel(nullptr, CPoint(10, 10), 1.0f, 0);
    EXPECT_EQ(editor.gestures, (std::vector<int>{5, -1005, 66, -1066, 5, -1005}));
}

TEST(CFrameHeadlessTest, PressesWheelAndKeysReachTheEditorBeforeAnyViewWhichItMayRemove) {
    // An editor that takes a view away on the user's input, as a notice is taken away.
    struct RemovingEditor : GuiEditor {
        CView* removable = nullptr;
        int inputs = 0;
        RemovingEditor() : GuiEditor() { frame = new CFrame(CRect(0, 0, 100, 100), nullptr, this); }
        void onUserInput() override {
            ++inputs;
            if (removable && frame)
                frame->removeView(removable);
            removable = nullptr;
        }
    } editor;
    std::vector<std::string> log;
    int destroyed = 0;
    CFrame* frame = editor.getFrame();
    frame->addView(new ProbeView(CRect(0, 0, 50, 50), &log, "below"));
    editor.removable = new ProbeView(CRect(0, 0, 50, 50), &log, "on top", &destroyed);
    frame->addView(editor.removable);

    frame->mouseDown(nullptr, CPoint(10, 10), kLButton);  // the view on top is gone first
    frame->mouseUp(nullptr, CPoint(10, 10), kLButton);
    frame->onWheel(nullptr, CPoint(10, 10), 1.0f, 0);
    frame->onKeyDown('a', 0, 0);
    frame->onKeyUp('a', 0, 0);    // a release is no new input
    editor.onKeyDown('b', 0, 0);  // a key the host forwards
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"below down 10,10", "below up 10,10", "below wheel 1"}));
    EXPECT_EQ(editor.inputs, 4);
    editor.close();
}

TEST(CFrameHeadlessTest, ALabelTooNarrowForItsTextShowsTheTextsBeginning) {
    registerBoxFont();
    constexpr CColor kBack(0, 0, 80);
    CFrame frame(CRect(0, 0, 200, 40), nullptr, nullptr);
    auto* fits = new CTextLabel(CRect(0, 0, 200, 20), "Short");
    auto* narrow = new CTextLabel(CRect(0, 20, 60, 40), "A notice far longer than its box");
    for (CTextLabel* label : {fits, narrow}) {
        label->setBackColor(kBack);
        label->setFrameColor(kBack);
        label->setFontColor(kWhiteCColor);
        label->setHoriAlign(kCenterText);
        frame.addView(label);
    }
    frame.redraw();
    // The first column with a glyph pixel in each label's box.
    auto firstText = [&](const CRect& box) {
        for (int x = box.left; x < box.right; ++x)
            for (int y = box.top; y < box.bottom; ++y)
                if (frame.getBackBufferPixel(x, y) != kBack)
                    return x - box.left;
        return -1;
    };
    EXPECT_GT(firstText(fits->getViewSize()), 70) << "centred";
    EXPECT_GE(firstText(narrow->getViewSize()), 2);
    EXPECT_LE(firstText(narrow->getViewSize()), 5) << "from the left edge";
    fits->setText("Short");
    EXPECT_FALSE(fits->isDirty());
    fits->setText("Other");
    EXPECT_TRUE(fits->isDirty());
}

TEST(CFrameHeadlessTest, AValueTipShowsOverTheViewsNearItsAnchorAndLeavesNoTrace) {
    registerBoxFont();
    BitmapRef background(makeFrameStrip(200, 100, {kGrey}));
    BitmapRef knobStrip(makeFrameStrip(20, 20, {kRed, kGreen, kBlue}));
    CFrame frame(CRect(0, 0, 200, 100), nullptr, nullptr);
    frame.setBackground(background.get());
    auto* knob = new CAnimKnob(CRect(90, 60, 110, 80), nullptr, 1, 3, 20, knobStrip.get());
    auto* neighbour = new CAnimKnob(CRect(90, 30, 110, 50), nullptr, 2, 3, 20, knobStrip.get());
    frame.addView(knob);
    frame.addView(neighbour);
    frame.idle();
    const std::vector<std::uint32_t> before = frame.getBackBuffer().pixels;

    const struct {
        CRect anchor;
        bool above;
    } cases[] = {{CRect(90, 60, 110, 80), true}, {CRect(10, 2, 30, 12), false}};
    for (const auto& c : cases) {
        frame.showValueTip(c.anchor, "Cutoff", "712 Hz");
        frame.idle();
        ASSERT_NE(frame.getValueTip(), nullptr);
        const CRect tip = frame.getValueTip()->getViewSize();
        if (c.above) {
            EXPECT_EQ(tip.bottom, c.anchor.top - CValueTip::kGap);
        } else {
            EXPECT_EQ(tip.top, c.anchor.bottom + CValueTip::kGap);
        }
        EXPECT_TRUE(CRect(0, 0, 200, 100).intersection(tip) == tip) << "inside the frame";
        // Over the neighbour, and redrawn over it when the neighbour redraws.
        neighbour->setValue(1.0f);
        frame.idle();
        int changedOutside = 0, changedInside = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x) {
                const bool differs = frame.getBackBuffer().row(y)[x] != before[static_cast<size_t>(y * 200 + x)];
                const bool inTip = tip.pointInside(CPoint(x, y));
                const bool inNeighbour = neighbour->getViewSize().pointInside(CPoint(x, y));
                changedInside += differs && inTip ? 1 : 0;
                changedOutside += differs && !inTip && !inNeighbour ? 1 : 0;
            }
        EXPECT_GT(changedInside, 100);
        EXPECT_EQ(changedOutside, 0);
        neighbour->setValue(0.0f);
        frame.hideValueTip(std::chrono::milliseconds(40));
        frame.idle();
        EXPECT_NE(frame.getValueTip(), nullptr) << "still there right after the gesture";
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        frame.idle();
        EXPECT_EQ(frame.getValueTip(), nullptr);
        EXPECT_EQ(frame.getBackBuffer().pixels, before);
    }
}

TEST(CFrameHeadlessTest, WhileEditingClicksPlaceTheCaretAndDragsSelect) {
    registerBoxFont();
    CFrame frame(CRect(0, 0, 200, 40), nullptr, nullptr);
    auto* field = new CTextEdit(CRect(10, 10, 110, 22), nullptr, 72, "abcdef");
    frame.addView(field);
    auto press = [&](int x, long modifiers = 0) {
        frame.mouseDown(nullptr, CPoint(x, 15), kLButton | modifiers);
        frame.mouseUp(nullptr, CPoint(x, 15), kLButton | modifiers);
    };
    press(50);
    ASSERT_TRUE(field->isEditing());
    EXPECT_EQ(field->getSelectedText(), "abcdef");
    // The text starts at 10 + the inset; boundaries every 6 pixels: 12, 18, 24, ...
    press(25);
    EXPECT_EQ(field->getCaret(), 2);
    EXPECT_EQ(field->getSelectedText(), "");
    press(37, kShift);
    EXPECT_EQ(field->getCaret(), 4);
    EXPECT_EQ(field->getSelectedText(), "cd");
    frame.mouseDown(nullptr, CPoint(13, 15), kLButton);
    frame.mouseMoved(nullptr, CPoint(31, 15), kLButton);
    frame.mouseUp(nullptr, CPoint(31, 15), kLButton);
    EXPECT_EQ(field->getSelectedText(), "abc");
    frame.onKeyDown('X', 0, 0);
    EXPECT_EQ(field->getEditText(), "Xdef");
    press(500);  // outside the field: confirms
    EXPECT_EQ(field->getText(), "Xdef");
}

// An editor whose open builds a window-less frame, to exercise the kit's editor side without X.
struct HeadlessEditor : GuiEditor {
    CTextEdit* field = nullptr;
    HeadlessEditor() : GuiEditor() { rect = CRect(0, 0, 769, 462); }
    void build() {
        frame = new CFrame(CRect(0, 0, 769, 462), nullptr, this);
        field = new CTextEdit(CRect(434, 98, 513, 110), nullptr, 72, "Init");
        frame->addView(field);
    }
};

TEST(GuiEditorTest, SizeBeforeOpenIdleWhileClosedAndForwardedKeys) {
    unsetenv("DISPLAY");
    HeadlessEditor editor;
    EXPECT_EQ(editor.size(), CRect(0, 0, 769, 462));
    editor.idle();  // before any open: nothing
    EXPECT_FALSE(editor.open(nullptr));
    EXPECT_FALSE(editor.isOpen());
    EXPECT_FALSE(editor.open(reinterpret_cast<void*>(0x400001))) << "no X display";
    EXPECT_FALSE(editor.onKeyDown('a', 0, 0));

    editor.build();
    EXPECT_FALSE(editor.onKeyDown('a', 0, 0)) << "no field is being edited";
    editor.field->takeFocus();
    EXPECT_TRUE(editor.onKeyDown(0, kVKeyEnd, 0));
    EXPECT_TRUE(editor.onKeyDown('a', 0, 0));
    EXPECT_TRUE(editor.onKeyUp('a', 0, 0));
    EXPECT_TRUE(editor.onKeyDown(0, kVKeyReturn, 0));
    EXPECT_EQ(editor.field->getText(), "Inita");
    EXPECT_FALSE(editor.onKeyDown('b', 0, 0));

    std::thread other([&] { editor.postUpdate(); });
    other.join();
    EXPECT_TRUE(editor.isUpdatePosted());
    editor.close();
    EXPECT_EQ(editor.getFrame(), nullptr);
    editor.idle();  // after close: nothing
}
