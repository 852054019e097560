// Value logic of the controls, driven by direct mouse and key calls (no frame, no X).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>

#include "tests/gui/GuiTestSupport.h"

namespace {

CBitmap* strip(int frames, int width = 10, int height = 10) {
    return makeFrameStrip(width, height, std::vector<CColor>(static_cast<size_t>(frames), CColor()));
}

}  // namespace

TEST(CControlTest, SetValueClampsAndMarksDirtyOnlyOnChange) {
    CControl control(CRect(0, 0, 10, 10));
    struct Case {
        float in;
        float stored;
    };
    const Case cases[] = {{0.25f, 0.25f}, {-1.0f, 0.0f}, {2.0f, 1.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                          {1.0f, 1.0f},   {0.0f, 0.0f}};
    for (const Case& c : cases) {
        control.setValue(c.in);
        EXPECT_EQ(control.getValue(), c.stored) << c.in;
    }
    control.setValue(0.5f);
    EXPECT_TRUE(control.takeDirty());
    control.setValue(0.5f);
    EXPECT_FALSE(control.isDirty()) << "the same value again is no change";
    control.setValue(0.75f);
    EXPECT_TRUE(control.isDirty());
}

TEST(CAnimKnobTest, FrameIndexIsValueTimesLastFrameRounded) {
    struct Case {
        int frames;
        float value;
        int frame;
    };
    const Case cases[] = {{80, 0.0f, 0}, {80, 0.5f, 40}, {80, 1.0f, 79}, {80, 0.006f, 0}, {80, 0.007f, 1},
                          {3, 0.5f, 1},  {3, 0.24f, 0},  {3, 0.26f, 1},  {1, 1.0f, 0}};
    for (const Case& c : cases) {
        BitmapRef bitmap(strip(c.frames));
        CAnimKnob knob(CRect(0, 0, 10, 10), nullptr, 0, c.frames, 10, bitmap.get());
        knob.setValue(c.value);
        EXPECT_EQ(knob.getFrameIndex(), c.frame) << c.frames << " frames, value " << c.value;
    }
}

TEST(CAnimKnobTest, VerticalDragCovers200PixelsAndShiftIsTenTimesFiner) {
    struct Case {
        float start;
        int dy;  // pointer movement, negative = up
        long modifiers;
        float expected;
    };
    const Case cases[] = {{0.0f, -100, 0, 0.5f}, {0.0f, -200, 0, 1.0f},       {0.5f, 100, 0, 0.0f},
                          {0.0f, -400, 0, 1.0f}, {0.5f, -100, kShift, 0.55f}, {0.5f, 20, kShift, 0.49f},
                          {1.0f, -30, 0, 1.0f}};
    for (const Case& c : cases) {
        RecordingListener listener;
        BitmapRef bitmap(strip(80));
        CAnimKnob knob(CRect(0, 0, 24, 24), &listener, 7, 80, 10, bitmap.get());
        knob.setValue(c.start);
        knob.mouseDown(nullptr, CPoint(10, 10), kLButton | c.modifiers);
        // In steps of 10 pixels, as a real pointer would move.
        const int steps = std::abs(c.dy) / 10;
        for (int i = 1; i <= steps; ++i)
            knob.mouseMoved(nullptr, CPoint(10, 10 + (c.dy < 0 ? -10 : 10) * i), kLButton | c.modifiers);
        knob.mouseUp(nullptr, CPoint(10, 10 + c.dy), c.modifiers);
        EXPECT_NEAR(knob.getValue(), c.expected, 1e-5) << "start " << c.start << " dy " << c.dy;
        if (c.expected != c.start)
            ASSERT_FALSE(listener.calls.empty());
        else
            EXPECT_TRUE(listener.calls.empty()) << "no change, no notification";
        for (const auto& call : listener.calls)
            EXPECT_EQ(call.tag, 7);
    }
}

TEST(CAnimKnobTest, WheelStepsByTheIncrementAndShiftByATenth) {
    CAnimKnob knob(CRect(0, 0, 24, 24), nullptr, 0, 80, 10, nullptr);
    knob.setValue(0.5f);
    knob.onWheel(nullptr, CPoint(), 1.0f, 0);
    EXPECT_NEAR(knob.getValue(), 0.6f, 1e-6);
    knob.onWheel(nullptr, CPoint(), -2.0f, 0);
    EXPECT_NEAR(knob.getValue(), 0.4f, 1e-6);
    knob.onWheel(nullptr, CPoint(), 1.0f, kShift);
    EXPECT_NEAR(knob.getValue(), 0.41f, 1e-6);
    knob.onWheel(nullptr, CPoint(), -20.0f, 0);
    EXPECT_EQ(knob.getValue(), 0.0f);
}

TEST(CControlTest, CtrlLeftClickRestoresTheDefaultOnKnobSwitchAndSlider) {
    BitmapRef knobBitmap(strip(80));
    BitmapRef switchBitmap(strip(4));
    BitmapRef handle(strip(1, 13, 20));
    RecordingListener listener;
    std::vector<std::unique_ptr<CControl>> controls;
    controls.push_back(std::make_unique<CAnimKnob>(CRect(0, 0, 24, 24), &listener, 1, 80, 10, knobBitmap.get()));
    controls.push_back(
        std::make_unique<CHorizontalSwitch>(CRect(0, 0, 67, 32), &listener, 2, 4, 10, 4, switchBitmap.get()));
    controls.push_back(
        std::make_unique<CHorizontalSlider>(CRect(0, 0, 227, 20), &listener, 3, 0, 214, handle.get(), nullptr));
    for (auto& control : controls) {
        listener.calls.clear();
        control->setDefaultValue(0.25f);
        control->setValue(0.9f);
        control->mouseDown(nullptr, CPoint(60, 5), kLButton | kControl);
        control->mouseUp(nullptr, CPoint(60, 5), 0);
        EXPECT_EQ(control->getValue(), 0.25f) << "tag " << control->getTag();
        ASSERT_EQ(listener.calls.size(), 1u) << "tag " << control->getTag();
        // Ctrl with the right button is no default request.
        control->setValue(0.9f);
        control->mouseDown(nullptr, CPoint(60, 5), kRButton | kControl);
        EXPECT_EQ(control->getValue(), 0.9f) << "tag " << control->getTag();
    }
}

TEST(CHorizontalSwitchTest, ClickXGivesExactPositionValues) {
    // The SHAPE selectors: 67 pixels wide, four positions.
    RecordingListener listener;
    BitmapRef bitmap(strip(4, 67, 32));
    CHorizontalSwitch sw(CRect(69, 67, 136, 99), &listener, 0, 4, 32, 4, bitmap.get());
    struct Case {
        int x;
        float value;
    };
    const Case cases[] = {{69, 0.0f},         {85, 0.0f},         {86, 1.0f / 3.0f}, {102, 1.0f / 3.0f},
                          {103, 2.0f / 3.0f}, {119, 2.0f / 3.0f}, {120, 1.0f},       {135, 1.0f}};
    for (const Case& c : cases) {
        sw.setValue(c.value == 0.0f ? 1.0f : 0.0f);
        sw.mouseDown(nullptr, CPoint(c.x, 80), kLButton);
        sw.mouseUp(nullptr, CPoint(c.x, 80), 0);
        EXPECT_EQ(sw.getValue(), c.value) << "x " << c.x;
        EXPECT_EQ(sw.getFrameIndex(), sw.positionAt(c.x));
    }
    // Dragging across reports each change once and clamps outside the rectangle.
    listener.calls.clear();
    sw.setValue(0.0f);
    sw.mouseDown(nullptr, CPoint(70, 80), kLButton);
    for (int x = 70; x <= 200; x += 5)
        sw.mouseMoved(nullptr, CPoint(x, 80), kLButton);
    sw.mouseUp(nullptr, CPoint(200, 80), 0);
    EXPECT_EQ(listener.values(), (std::vector<float>{1.0f / 3.0f, 2.0f / 3.0f, 1.0f}));
}

TEST(CHorizontalSliderTest, ValueFromHandlePositionClickAndDrag) {
    // The FUNCTION slider: rectangle 61..288, handle left edge 61..275, handle 13 wide.
    BitmapRef handle(strip(1, 13, 20));
    BitmapRef track(strip(1, 227, 20));
    RecordingListener listener;
    CHorizontalSlider slider(CRect(61, 298, 288, 318), &listener, 57, 61, 275, handle.get(), track.get());
    slider.setOffsetHandle(CPoint(0, 0));
    slider.setFreeClick(false);

    const struct {
        float value;
        int handleLeft;
    } positions[] = {{0.0f, 61}, {1.0f, 275}, {0.5f, 168}};
    for (const auto& p : positions) {
        slider.setValue(p.value);
        EXPECT_EQ(slider.getHandleLeft(), p.handleLeft);
        EXPECT_EQ(slider.valueForHandleLeft(p.handleLeft), p.value);
    }

    struct Case {
        float start;
        int downX;
        int moveX;
        float expected;
    };
    const Case cases[] = {
        {0.0f, 67, 67, 0.0f},                       // on the handle: no jump
        {0.0f, 65, 65 + 107, 0.5f},                 // grabbed at its 4th pixel, dragged by half the span
        {0.0f, 181, 181, (181 - 6 - 61) / 214.0f},  // on the track: the handle's middle jumps under the pointer
        {0.5f, 62, 62, 0.0f},                       // track left of the handle, clamped at the left end
        {0.0f, 287, 287, 1.0f},                     // right end
        {1.0f, 280, 10, 0.0f},                      // dragged far beyond the left end
    };
    for (const Case& c : cases) {
        slider.setValue(c.start);
        slider.mouseDown(nullptr, CPoint(c.downX, 305), kLButton);
        slider.mouseMoved(nullptr, CPoint(c.moveX, 305), kLButton);
        slider.mouseUp(nullptr, CPoint(c.moveX, 305), 0);
        EXPECT_NEAR(slider.getValue(), c.expected, 1e-6) << "start " << c.start << " down " << c.downX;
    }

    // Free click: relative drag, no jump.
    slider.setFreeClick(true);
    slider.setValue(0.5f);
    slider.mouseDown(nullptr, CPoint(70, 305), kLButton);
    EXPECT_EQ(slider.getValue(), 0.5f);
    slider.mouseMoved(nullptr, CPoint(70 + 107, 305), kLButton);
    EXPECT_NEAR(slider.getValue(), 1.0f, 1e-6);
}

TEST(COnOffButtonTest, EachLeftClickToggles) {
    RecordingListener listener;
    BitmapRef bitmap(strip(2, 12, 9));
    COnOffButton button(CRect(0, 0, 12, 9), &listener, 36, bitmap.get());
    for (int i = 0; i < 3; ++i) {
        button.mouseDown(nullptr, CPoint(3, 3), kLButton);
        button.mouseUp(nullptr, CPoint(3, 3), 0);
    }
    button.mouseDown(nullptr, CPoint(3, 3), kRButton);
    EXPECT_EQ(listener.values(), (std::vector<float>{1.0f, 0.0f, 1.0f}));
}

TEST(CKickButtonTest, PressLeaveReenterRelease) {
    RecordingListener listener;
    BitmapRef bitmap(strip(2, 15, 15));
    CKickButton button(CRect(414, 97, 429, 112), &listener, 65, 15, bitmap.get());
    button.mouseDown(nullptr, CPoint(420, 100), kLButton);
    EXPECT_EQ(button.getValue(), 1.0f);
    button.mouseMoved(nullptr, CPoint(421, 101), kLButton);  // still inside: nothing new
    button.mouseMoved(nullptr, CPoint(440, 101), kLButton);  // leaves
    EXPECT_EQ(button.getValue(), 0.0f);
    button.mouseMoved(nullptr, CPoint(450, 101), kLButton);
    button.mouseMoved(nullptr, CPoint(428, 111), kLButton);  // back in
    EXPECT_EQ(button.getValue(), 1.0f);
    button.mouseUp(nullptr, CPoint(428, 111), 0);
    EXPECT_EQ(button.getValue(), 0.0f);
    EXPECT_EQ(listener.values(), (std::vector<float>{1.0f, 0.0f, 1.0f, 0.0f}));

    // Released outside: the release sends nothing more, the leave already did.
    listener.calls.clear();
    button.mouseDown(nullptr, CPoint(420, 100), kLButton);
    button.mouseMoved(nullptr, CPoint(500, 100), kLButton);
    button.mouseUp(nullptr, CPoint(500, 100), 0);
    EXPECT_EQ(listener.values(), (std::vector<float>{1.0f, 0.0f}));
}

namespace {

void halfConverter(float value, char* text) {
    std::snprintf(text, 256, "%d", static_cast<int>(value * 200));
}
void prefixConverter(float value, char* text, void* user) {
    std::snprintf(text, 256, "%s%.1f", static_cast<const char*>(user), static_cast<double>(value));
}
void silentConverter(float, char*) {}

}  // namespace

TEST(CParamDisplayTest, TextComesFromTheConverterOrTwoDecimals) {
    CParamDisplay display(CRect(0, 0, 20, 10));
    display.setValue(0.25f);
    EXPECT_EQ(display.getDisplayText(), "0.25");
    display.setStringConvert(halfConverter);
    EXPECT_EQ(display.getDisplayText(), "50");
    static char prefix[] = "v=";
    display.setStringConvert(prefixConverter, prefix);
    EXPECT_EQ(display.getDisplayText(), "v=0.2");
    display.setStringConvert(silentConverter);
    EXPECT_EQ(display.getDisplayText(), "") << "the buffer is cleared before each call";
}

TEST(CTextEditTest, RenameKeys) {
    // After the click that starts editing (the whole name selected), the keys, then Return
    // (or whatever the keys ended with). Modifiers: S = Shift, C = Ctrl.
    struct Key {
        int character;
        int virtualKey;
        long modifiers;
    };
    constexpr long S = kShift, C = kControl;
    const Key end{0, kVKeyEnd, 0}, home{0, kVKeyHome, 0}, left{0, kVKeyLeft, 0}, right{0, kVKeyRight, 0},
        back{0, kVKeyBack, 0}, del{0, kVKeyDelete, 0}, escape{0, kVKeyEscape, 0};
    const struct {
        const char* name;
        std::vector<Key> keys;
        const char* editText;  // before confirming
        int caret;
        int selectionStart, selectionEnd;
        const char* stored;  // after Return (Escape: the text stays)
    } cases[] = {
        {"typing replaces the selected name", {{'B', 0, 0}, {'a', 0, 0}}, "Ba", 2, 2, 2, "Ba"},
        {"End, then type", {end, {'x', 0, 0}}, "Initx", 5, 5, 5, "Initx"},
        {"Home, then Delete", {home, del}, "nit", 0, 0, 0, "nit"},
        {"Left collapses to the start", {left, {'X', 0, 0}}, "XInit", 1, 1, 1, "XInit"},
        {"Right collapses to the end", {right, {'X', 0, 0}}, "InitX", 5, 5, 5, "InitX"},
        {"Shift+Left selects", {end, {0, kVKeyLeft, S}, {0, kVKeyLeft, S}}, "Init", 2, 2, 4, "Init"},
        {"typing over a selection", {end, {0, kVKeyLeft, S}, {0, kVKeyLeft, S}, {'Z', 0, 0}}, "InZ", 3, 3, 3, "InZ"},
        {"Shift+Home selects to the start", {end, left, {0, kVKeyHome, S}}, "Init", 0, 0, 3, "Init"},
        {"Ctrl+A selects all again", {end, {'a', 0, C}, {'Q', 0, 0}}, "Q", 1, 1, 1, "Q"},
        {"Ctrl+A as a control character", {end, {1, 0, 0}}, "Init", 4, 0, 4, "Init"},
        {"Backspace before the caret", {end, left, back}, "Int", 2, 2, 2, "Int"},
        {"Backspace and Delete take a selection",
         {home, {0, kVKeyRight, S}, del, {0, kVKeyRight, S}, back},
         "it",
         0,
         0,
         0,
         "it"},
        {"Delete at the end and Backspace at the start do nothing", {end, del, home, back}, "Init", 0, 0, 0, "Init"},
        {"Up and Down go to the ends",
         {{0, kVKeyUp, 0}, {'a', 0, 0}, {0, kVKeyDown, 0}, {'z', 0, 0}},
         "aInitz",
         6,
         6,
         6,
         "aInitz"},
        {"Ctrl with another key types nothing", {end, {'b', 0, C}, {'c', 0, C | S}}, "Init", 4, 4, 4, "Init"},
        {"Space and control characters",
         {end, {0, kVKeySpace, 0}, {0x7F, 0, 0}, {0x1B, 0, 0}},
         "Init ",
         5,
         5,
         5,
         "Init "},
        {"Escape cancels", {{'x', 0, 0}, escape}, "", 0, 0, 0, "Init"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingListener listener;
        CTextEdit field(CRect(434, 98, 513, 110), &listener, 72, "Init");
        EXPECT_FALSE(field.onKeyDown('x', 0, 0)) << "keys are not taken unless editing";
        field.mouseDown(nullptr, CPoint(440, 100), kLButton);
        field.mouseUp(nullptr, CPoint(440, 100), kLButton);
        ASSERT_TRUE(field.isEditing());
        EXPECT_EQ(field.getSelectedText(), "Init") << "the whole name selected";
        for (const Key& k : c.keys)
            EXPECT_TRUE(field.onKeyDown(k.character, k.virtualKey, k.modifiers));
        EXPECT_EQ(field.getEditText(), c.editText);
        EXPECT_EQ(field.getCaret(), c.caret);
        EXPECT_EQ(field.selectionStart(), c.selectionStart);
        EXPECT_EQ(field.selectionEnd(), c.selectionEnd);
        const bool cancelled = !field.isEditing();
        if (!cancelled) {
            EXPECT_TRUE(field.onKeyDown(0, kVKeyReturn, 0));
        }
        EXPECT_FALSE(field.isEditing());
        EXPECT_EQ(field.getText(), c.stored);
        EXPECT_EQ(listener.calls.size(), cancelled ? 0u : 1u);
        for (const auto& call : listener.calls)
            EXPECT_EQ(call.tag, 72);
    }
}

TEST(CTextEditTest, SetTextCutsToMaxLengthAndMarksDirtyOnlyOnChange) {
    CTextEdit field(CRect(0, 0, 80, 12), nullptr, 72, nullptr);
    EXPECT_EQ(field.getText(), "");
    field.takeDirty();
    field.setText("");
    EXPECT_FALSE(field.isDirty());
    field.setText("Bass");
    EXPECT_TRUE(field.takeDirty());
    field.setText("Bass");
    EXPECT_FALSE(field.isDirty());

    const std::string longText(300, 'q');
    field.setText(longText.c_str());
    EXPECT_EQ(field.getText().size(), 255u);
    char copy[CParamDisplay::kTextSize];
    field.getText(copy);
    EXPECT_EQ(std::string(copy), std::string(255, 'q'));

    field.setMaxLength(5);
    EXPECT_EQ(field.getText(), "qqqqq");
    field.setText("");
    field.takeFocus();
    for (char ch : std::string("abcdefg"))
        field.onKeyDown(ch, 0, 0);
    EXPECT_EQ(field.getEditText(), "abcde");
    field.onKeyDown(0, kVKeyHome, 0);
    field.onKeyDown('z', 0, 0);
    EXPECT_EQ(field.getEditText(), "abcde") << "full: nothing goes in";
    field.onKeyDown(0, kVKeyReturn, 0);
    EXPECT_EQ(field.getText(), "abcde");
}
