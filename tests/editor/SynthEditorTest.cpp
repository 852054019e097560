// The editor without any X server: creation with the plug-in, the panel built on a frame that
// only draws into its back buffer, and the values flowing between controls and parameters.
#include <gtest/gtest.h>

#include <functional>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "editor/EditorControls.h"
#include "editor/SynthEditor.h"
#include "editor/ValueConverters.h"
#include "engine/Oscillator.h"
#include "engine/WaveData.h"
#include "gui/Bitmap.h"
#include "tests/editor/EditorFixture.h"

namespace vnx::test {
namespace {

// Rows of the panel in the order the editor creates its controls (1 based).
enum Row {
    kFlangerFreq = 1,
    kCutOff = 6,
    kDetuneDisplay = 21,
    kDelay1TimeDisplay = 23,
    kDelay2TimeDisplay = 26,
    kDelay1Sync = 31,
    kDelay2Sync = 32,
    kOsc1Shape = 35,
    kFunctionSlider = 61,
    kFilterBypass = 62,
    kFunctionDisplay = 67,
    kPreviousPatch = 69,
    kProgramNumber = 75,
    kNameField = 76,
    kGenerator1 = 77,
};

class SynthEditorTest : public EditorPluginFixture {
protected:
    SynthEditor& editor() { return *plugin->synthEditor(); }
    CControl* row(int number) { return editor().control(number - 1); }
    std::string textOf(int number) { return static_cast<CParamDisplay*>(row(number))->getDisplayText(); }
    std::string converted(void (*convert)(float, char*, void*), float value) {
        char text[kDisplayTextSize] = {};
        convert(value, text, static_cast<EditorHost*>(&plugin->instrument()));
        return text;
    }
    // Draws everything that is dirty, so that later marks can be seen.
    void settle() {
        editor().idle();
        editor().getFrame()->redraw();
    }
    int automations(VstInt32 index) {
        int n = 0;
        for (const HostCall& c : host.calls)
            if (c.opcode == audioMasterAutomate && c.index == index)
                ++n;
        return n;
    }
};

TEST_F(SynthEditorTest, ThePluginMakesTheEditorWhichReportsThePanelSizeBeforeAnyOpen) {
    ASSERT_NE(plugin->synthEditor(), nullptr);
    EXPECT_NE(plugin->getEditor(), nullptr);
    EXPECT_FALSE(plugin->editorFailed());
    EXPECT_NE(plugin->getAeffect()->flags & effFlagsHasEditor, 0);
    ERect* rect = nullptr;
    EXPECT_EQ(dispatch(effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->top, 0);
    EXPECT_EQ(rect->left, 0);
    EXPECT_EQ(rect->right, 769);
    EXPECT_EQ(rect->bottom, 462);
    EXPECT_FALSE(editor().hasFrame());
}

TEST_F(SynthEditorTest, OpenWithoutDisplayAnswersZeroAndLeavesTheEditorClosed) {
    const char* old = std::getenv("DISPLAY");
    const std::string saved = old ? old : "";
    setenv("DISPLAY", ":9876", 1);  // no server there
    EXPECT_EQ(dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(0x1234)), 0);
    if (old)
        setenv("DISPLAY", saved.c_str(), 1);
    else
        unsetenv("DISPLAY");
    EXPECT_FALSE(editor().hasFrame());
    EXPECT_EQ(editor().control(0), nullptr);
}

TEST_F(SynthEditorTest, OpenBuildsTheControlsInTableOrderOnTheFrame) {
    editor().openWithoutWindow();
    CFrame* frame = editor().getFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->getNbViews(), SynthEditor::kControlCount);
    EXPECT_EQ(frame->getBackground(), editor().backgroundBitmap());
    for (int i = 0; i < SynthEditor::kControlCount; ++i) {
        const ControlLayout& layout = kControlLayout[static_cast<size_t>(i)];
        CControl* c = editor().control(i);
        SCOPED_TRACE("row " + std::to_string(i + 1));
        ASSERT_EQ(frame->getView(i), c);
        EXPECT_EQ(c->getViewSize(), layout.rect);
        EXPECT_EQ(c->getTag(), layout.tag);
        const CControlListener* expected = layout.kind == ControlKind::Display ? nullptr : &editor();
        EXPECT_EQ(c->getListener(), expected);
        if (layout.kind == ControlKind::Display || layout.kind == ControlKind::NameField)
            continue;
        // The artwork matches the table: frames of the stated height, buttons one frame high.
        ASSERT_NE(c->getBackground(), nullptr);
        if (layout.frames > 0) {
            EXPECT_EQ(c->getBackground()->getHeight(), layout.frames * layout.frameHeight);
            EXPECT_EQ(c->getBackground()->getResourceId(), layout.bitmap);
        }
        if (layout.kind == ControlKind::OnOffButton || layout.kind == ControlKind::ActionButton) {
            EXPECT_EQ(layout.rect.height(), layout.frameHeight);
        }
        if (layout.defaultValue != kNoDefault) {
            EXPECT_FLOAT_EQ(c->getDefaultValue(), layout.defaultValue);
        }
    }
}

TEST_F(SynthEditorTest, RowsCarryTheDesignedSettings) {
    editor().openWithoutWindow();
    const struct {
        int row;
        long tag;
        CRect rect;
        int bitmap;
        float defaultValue;
    } cases[] = {
        {kFlangerFreq, 34, {487, 375, 507, 395}, 241, 0.0f},
        {2, 35, {512, 375, 532, 395}, 241, 0.5f},
        {3, 33, {537, 375, 557, 395}, 241, 0.75f},
        {kCutOff, 46, {546, 288, 578, 320}, 240, 0.5f},
        {8, 42, {630, 288, 662, 320}, 242, 0.5f},
        {34, 23, {662, 250, 686, 274}, 245, 1.0f},
        {kOsc1Shape, 0, {69, 67, 136, 99}, 243, 0.0f},
        {43, 8, {69, 145, 136, 177}, 243, 0.0f},
        {52, 17, {589, 250, 613, 274}, 238, 0.05f},
        {58, 58, {194, 250, 218, 274}, 239, 0.5f},
        {kFunctionSlider, 57, {61, 298, 288, 318}, 246, 0.0f},
        {68, 63, {662, 72, 694, 104}, 244, 0.5f},
        {kPreviousPatch, 65, {414, 97, 429, 112}, 230, -1.0f},
        {kGenerator1, 74, {420, 152, 450, 164}, 264, -1.0f},
        {85, 82, {420, 169, 450, 181}, 265, -1.0f},
        {95, 92, {637, 134, 695, 145}, 249, -1.0f},
        {kDelay1Sync, 52, {133, 369, 145, 378}, 248, -1.0f},
        {60, 30, {255, 246, 281, 279}, 268, -1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("row " + std::to_string(c.row));
        CControl* control = row(c.row);
        EXPECT_EQ(control->getTag(), c.tag);
        EXPECT_EQ(control->getViewSize(), c.rect);
        EXPECT_EQ(control->getBackground()->getResourceId(), c.bitmap);
        if (c.defaultValue >= 0.0f) {
            EXPECT_FLOAT_EQ(control->getDefaultValue(), c.defaultValue);
        }
    }
    // Own classes and kit classes where the layout table puts them.
    EXPECT_NE(dynamic_cast<WaveformSwitch*>(row(kOsc1Shape)), nullptr);
    EXPECT_NE(dynamic_cast<ActionButton*>(row(kGenerator1)), nullptr);
    EXPECT_NE(dynamic_cast<NameField*>(row(kNameField)), nullptr);
    EXPECT_EQ(static_cast<CAnimKnob*>(row(kCutOff))->getSubPixmaps(), 80);
    auto* slider = static_cast<CHorizontalSlider*>(row(kFunctionSlider));
    EXPECT_FALSE(slider->getFreeClick());
    EXPECT_FLOAT_EQ(slider->valueForHandleLeft(61), 0.0f);
    EXPECT_FLOAT_EQ(slider->valueForHandleLeft(275), 1.0f);
    // The two PATCH and the two BANK buttons hold instances of their own.
    EXPECT_NE(row(71)->getBackground(), row(72)->getBackground());
    EXPECT_EQ(row(71)->getBackground()->getResourceId(), row(72)->getBackground()->getResourceId());
    EXPECT_NE(row(73)->getBackground(), row(74)->getBackground());
}

TEST_F(SynthEditorTest, DisplaysShowTheirTextsInGreyOnBlack) {
    plugin->setParameter(29, 0.29f);
    plugin->setParameter(50, 0.5f);
    plugin->setParameter(57, 0.5f);
    plugin->setParameter(52, 1.0f);
    plugin->setParameter(49, 0.5f);
    plugin->setParameter(53, 0.0f);
    plugin->setParameter(56, 0.0f);
    editor().openWithoutWindow();
    const struct {
        int row;
        std::string text;
        CFont font;
    } cases[] = {
        {kDetuneDisplay, "29", kNormalFontVerySmall},      {25, "50", kNormalFontVerySmall},
        {kDelay1TimeDisplay, "/8", kNormalFontVerySmall},  // synced from the start
        {kDelay2TimeDisplay, ".00", kNormalFontVerySmall}, {kFunctionDisplay, "17 Chaos (Osc 1)", kNormalFontVerySmall},
        {kProgramNumber, "1", kNormalFontSmaller},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("row " + std::to_string(c.row));
        auto* display = static_cast<CParamDisplay*>(row(c.row));
        EXPECT_EQ(display->getDisplayText(), c.text);
        EXPECT_EQ(display->getFont(), c.font);
        EXPECT_EQ(display->getFontColor(), CColor(148, 148, 148));
        EXPECT_EQ(display->getBackColor(), kBlackCColor);
        EXPECT_EQ(display->getFrameColor(), kBlackCColor);
        EXPECT_EQ(display->getHoriAlign(), kCenterText);
    }
    auto* name = static_cast<CTextEdit*>(row(kNameField));
    EXPECT_EQ(name->getText(), "Varnoxel 1");
    EXPECT_EQ(name->getFont(), kNormalFontSmaller);
}

TEST_F(SynthEditorTest, ControlsStartAtTheParameterValues) {
    const struct {
        int index;
        float value;
        int row;
    } cases[] = {{46, 0.8f, kCutOff},
                 {0, 2.0f / 3.0f, kOsc1Shape},
                 {57, 0.25f, kFunctionSlider},
                 {39, 1.0f, kFilterBypass},
                 {29, 0.4f, kDetuneDisplay}};
    for (const auto& c : cases)
        plugin->setParameter(c.index, c.value);
    editor().openWithoutWindow();
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(row(c.row)->getValue(), plugin->getParameter(c.index)) << c.index;
    EXPECT_FLOAT_EQ(row(kGenerator1)->getValue(), 0.0f);
}

TEST_F(SynthEditorTest, ParameterChangesRefreshEveryControlBoundToTheIndex) {
    editor().openWithoutWindow();
    const struct {
        int index;
        float value;
        std::vector<int> rows;
    } cases[] = {
        {34, 0.3f, {kFlangerFreq}},
        {46, 0.9f, {kCutOff}},
        {29, 0.6f, {20, kDetuneDisplay}},
        {28, 0.2f, {19, 22}},
        {49, 0.7f, {10, kDelay1TimeDisplay}},
        {54, 0.1f, {15, 28}},
        {4, 1.0f / 3.0f, {39}},
        {57, 0.75f, {kFunctionSlider, kFunctionDisplay}},
        {36, 1.0f, {29}},
    };
    for (const auto& c : cases) {
        plugin->setParameter(c.index, c.value);
        editor().idle();  // the panel follows at its next idle
        for (int r : c.rows)
            EXPECT_FLOAT_EQ(row(r)->getValue(), plugin->getParameter(c.index)) << c.index;
    }
}

TEST_F(SynthEditorTest, FunctionDisplayRedrawsEvenWhenTheValueStaysTheSame) {
    editor().openWithoutWindow();
    plugin->setParameter(57, 0.5f);
    settle();
    EXPECT_EQ(textOf(kFunctionDisplay), "17 Chaos (Osc 1)");
    // Paint over the display in the back buffer: only a redraw brings its black back.
    const CRect area = row(kFunctionDisplay)->getViewSize();
    CDrawContext* context = editor().getFrame()->getDrawContext();
    context->setFillColor(CColor(255, 0, 255));
    context->fillRect(area);
    ASSERT_EQ(editor().getFrame()->getBackBufferPixel(area.left + 1, area.top + 1), CColor(255, 0, 255));
    plugin->setParameter(57, 0.5f);
    settle();
    EXPECT_EQ(editor().getFrame()->getBackBufferPixel(area.left + 1, area.top + 1), kBlackCColor);
    EXPECT_EQ(textOf(kFunctionDisplay), "17 Chaos (Osc 1)");
}

TEST_F(SynthEditorTest, SyncSwitchesTheDelayTimeDisplayWithoutMovingTheKnob) {
    editor().openWithoutWindow();
    plugin->setParameter(49, 0.5f);
    plugin->setParameter(53, 0.25f);
    const struct {
        int sync;
        float value;
        int display;
        std::string text;
    } cases[] = {
        {52, 1.0f, kDelay1TimeDisplay, "/8"},
        {52, 0.0f, kDelay1TimeDisplay, converted(delayTimeStringConvert, 0.5f)},
        {56, 1.0f, kDelay2TimeDisplay, "/32"},
        {56, 0.0f, kDelay2TimeDisplay, converted(delayTimeStringConvert, 0.25f)},
    };
    for (const auto& c : cases) {
        settle();
        plugin->setParameter(c.sync, c.value);
        editor().idle();
        EXPECT_EQ(textOf(c.display), c.text) << c.sync << " = " << c.value;
    }
    EXPECT_FLOAT_EQ(row(10)->getValue(), 0.5f);
}

// Changes from another thread (the audio thread's MIDI program change, automation) touch nothing
// of the panel: its next idle takes them and draws.
TEST_F(SynthEditorTest, ChangesFromAnotherThreadWaitForTheNextIdle) {
    editor().openWithoutWindow();
    settle();
    CFrame* frame = editor().getFrame();
    auto knobPixels = [&] {
        std::vector<unsigned> pixels;
        for (int y = 288; y < 320; ++y)
            for (int x = 546; x < 578; ++x) {
                const CColor c = frame->getBackBufferPixel(x, y);
                pixels.push_back(static_cast<unsigned>(c.red << 16 | c.green << 8 | c.blue));
            }
        return pixels;
    };
    const std::vector<unsigned> before = knobPixels();
    const std::string oldName = static_cast<CTextEdit*>(row(kNameField))->getText();

    std::thread audio([&] { plugin->setProgram(3); });  // 64 values, like a MIDI program change
    audio.join();
    EXPECT_EQ(knobPixels(), before);
    settle();  // idle takes the changes and draws them
    const std::vector<unsigned> programPixels = knobPixels();
    static_cast<CTextEdit*>(row(kNameField))->setText(oldName.c_str());
    const float cutoff = plugin->getParameter(46) > 0.5f ? 0.0f : 1.0f;
    std::thread automation([&] {
        plugin->setProgram(3);
        plugin->setParameter(46, cutoff);
    });
    automation.join();

    EXPECT_FALSE(row(kCutOff)->isDirty());
    EXPECT_NE(row(kCutOff)->getValue(), cutoff);
    EXPECT_EQ(knobPixels(), programPixels);  // nothing drawn yet
    EXPECT_EQ(static_cast<CTextEdit*>(row(kNameField))->getText(), oldName);

    editor().idle();
    EXPECT_FLOAT_EQ(row(kCutOff)->getValue(), cutoff);
    EXPECT_FLOAT_EQ(row(kProgramNumber)->getValue(), 3.0f / 256.0f);
    EXPECT_NE(knobPixels(), programPixels);
    EXPECT_EQ(static_cast<CTextEdit*>(row(kNameField))->getText(), "Varnoxel 4");
    EXPECT_EQ(textOf(kProgramNumber), "4");
    EXPECT_FALSE(row(kCutOff)->isDirty());
}

TEST_F(SynthEditorTest, OpenWindowKeepsTheTableMappingOfParameters42And46) {
    const struct {
        int index;
        float value;
    } cases[] = {{42, 0.0f}, {42, 0.37f}, {42, 1.0f}, {46, 0.0f}, {46, 0.61f}, {46, 1.0f}};
    for (const auto& c : cases) {
        plugin->setParameter(c.index, c.value);
        const float closedInput = plugin->instrument().store().engineInput(c.index);
        const float closedValue = plugin->instrument().store().currentValue(c.index);
        plugin->setParameter(c.index, 0.5f);
        editor().openWithoutWindow();
        plugin->setParameter(c.index, c.value);
        EXPECT_EQ(plugin->instrument().store().engineInput(c.index), closedInput) << c.index << " = " << c.value;
        EXPECT_EQ(plugin->instrument().store().currentValue(c.index), closedValue);
        editor().close();
    }
}

// Every gesture on a control reaches the host as one: begin edit, the automated values, end edit,
// all for the control's parameter; the buttons reach it not at all.
TEST_F(SynthEditorTest, GesturesReachTheHostAsBeginAutomateEnd) {
    editor().openWithoutWindow();
    CFrame* frame = editor().getFrame();
    const CPoint cutoff(kControlLayout[5].rect.left + 10, kControlLayout[5].rect.top + 10);  // parameter 46
    ASSERT_EQ(kControlLayout[5].tag, 46);
    const struct {
        const char* what;
        std::function<void()> gesture;
    } cases[] = {
        {"a drag",
         [&] {
             frame->mouseDown(nullptr, cutoff, kLButton);
             frame->mouseMoved(nullptr, CPoint(cutoff.x, cutoff.y - 20), kLButton);
             frame->mouseMoved(nullptr, CPoint(cutoff.x, cutoff.y - 40), kLButton);
             frame->mouseUp(nullptr, CPoint(cutoff.x, cutoff.y - 40), kLButton);
         }},
        {"a wheel turn", [&] { frame->onWheel(nullptr, cutoff, 1.0f, 0); }},
        {"a reset to the default", [&] { frame->mouseDown(nullptr, cutoff, kLButton | kControl); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        plugin->setParameter(46, 0.2f);
        host.calls.clear();
        c.gesture();
        ASSERT_GE(host.calls.size(), 3u);
        EXPECT_EQ(host.calls.front().opcode, audioMasterBeginEdit);
        EXPECT_EQ(host.calls.back().opcode, audioMasterEndEdit);
        for (const HostCall& call : host.calls) {
            EXPECT_EQ(call.index, 46);
        }
        EXPECT_GE(automations(46), 1);
        EXPECT_EQ(host.count(audioMasterAutomate), automations(46));
        EXPECT_NE(plugin->getParameter(46), 0.2f);
        EXPECT_FLOAT_EQ(host.calls[host.calls.size() - 2].opt, plugin->getParameter(46));
    }
    // A generator button: no parameter, nothing for the host. The bypass lamp: one click, one value.
    host.calls.clear();
    frame->mouseDown(nullptr, CPoint(430, 158), kLButton);
    frame->mouseUp(nullptr, CPoint(430, 158), kLButton);
    EXPECT_TRUE(host.calls.empty());
    const float bypass = plugin->getParameter(39);
    frame->mouseDown(nullptr, CPoint(468, 283), kLButton);
    frame->mouseUp(nullptr, CPoint(468, 283), kLButton);
    EXPECT_EQ(automations(39), 1);
    EXPECT_FLOAT_EQ(plugin->getParameter(39), bypass > 0.5f ? 0.0f : 1.0f);
}

TEST_F(SynthEditorTest, EachControlDrawsItsValueInsideItsRectangleAndNowhereElse) {
    // A knob of each size, a waveform switch, two lamps and the slider.
    const int rows[] = {kFlangerFreq, 33, kCutOff, kOsc1Shape, kDelay1Sync, kFilterBypass, kFunctionSlider};
    auto setAll = [&](float value) {
        for (int r : rows)
            plugin->setParameter(static_cast<VstInt32>(kControlLayout[static_cast<size_t>(r - 1)].tag), value);
    };
    setAll(0.0f);
    editor().openWithoutWindow();
    settle();
    CFrame* frame = editor().getFrame();
    auto pixels = [&] {
        std::vector<CColor> p;
        for (int y = 0; y < 462; ++y)
            for (int x = 0; x < 769; ++x)
                p.push_back(frame->getBackBufferPixel(x, y));
        return p;
    };
    const std::vector<CColor> atZero = pixels();
    setAll(1.0f);
    editor().idle();
    const std::vector<CColor> atOne = pixels();
    auto changed = [&](int x, int y) {
        return atZero[static_cast<size_t>(y * 769 + x)] != atOne[static_cast<size_t>(y * 769 + x)];
    };

    for (int r : rows) {
        SCOPED_TRACE("row " + std::to_string(r));
        const CRect rect = row(r)->getViewSize();
        bool inside = false;
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x)
                inside = inside || changed(x, y);
        EXPECT_TRUE(inside);
        for (int x = rect.left - 1; x <= rect.right; ++x) {
            EXPECT_FALSE(changed(x, rect.top - 1)) << x;
            EXPECT_FALSE(changed(x, rect.bottom)) << x;
        }
        for (int y = rect.top; y < rect.bottom; ++y) {
            EXPECT_FALSE(changed(rect.left - 1, y)) << y;
            EXPECT_FALSE(changed(rect.right, y)) << y;
        }
    }
    // Nothing else on the panel moved but the displays of the changed parameters.
    std::vector<CRect> allowed;
    for (int r : rows)
        allowed.push_back(row(r)->getViewSize());
    allowed.push_back(row(kDelay1TimeDisplay)->getViewSize());
    allowed.push_back(row(kFunctionDisplay)->getViewSize());
    int strays = 0;
    for (int y = 0; y < 462; ++y)
        for (int x = 0; x < 769; ++x) {
            bool inAllowed = false;
            for (const CRect& a : allowed)
                inAllowed = inAllowed || a.pointInside(CPoint(x, y));
            if (!inAllowed && changed(x, y) && strays++ == 0)
                ADD_FAILURE() << "pixel " << x << ", " << y << " changed";
        }
    EXPECT_EQ(strays, 0);
}

TEST_F(SynthEditorTest, HundredOpenCloseCyclesLeaveNothingBehind) {
    // Leaks of the kit's or the editor's objects show under LeakSanitizer (ASan build), the
    // bitmaps' reference counts in every build.
    CBitmap* background = editor().backgroundBitmap();
    int verySmallKnobs = 0;
    for (const ControlLayout& layout : kControlLayout)
        verySmallKnobs += layout.bitmap == 241 ? 1 : 0;
    auto cycle = [&](int i) {
        editor().openWithoutWindow();
        plugin->setParameter(i % 64, (i % 3) / 2.0f);
        plugin->setParameter(52, static_cast<float>(i % 2));
        editor().idle();
        EXPECT_EQ(editor().controlBitmap(bitmapSlot(241, 0))->getNbReference(), 1 + verySmallKnobs);
        editor().close();
    };
    for (int i = 0; i < 100; ++i)
        cycle(i);
    EXPECT_FALSE(editor().hasFrame());
    EXPECT_EQ(background->getNbReference(), 1);
    for (size_t i = 0; i < kControlBitmaps.size(); ++i)
        EXPECT_EQ(editor().controlBitmap(static_cast<int>(i)), nullptr);
}

TEST_F(SynthEditorTest, CloseTakesEverythingDownAndTheHookThenDoesNothing) {
    editor().openWithoutWindow();
    editor().openWithoutWindow();  // a second open replaces the first panel
    EXPECT_EQ(editor().getFrame()->getNbViews(), SynthEditor::kControlCount);
    // One reference of the editor's, one for each of the fourteen knobs with the grey small ring.
    EXPECT_EQ(editor().controlBitmap(bitmapSlot(238, 0))->getNbReference(), 1 + 14);
    CBitmap* background = editor().backgroundBitmap();
    editor().close();
    EXPECT_FALSE(editor().hasFrame());
    for (int i = 0; i < SynthEditor::kControlCount; ++i)
        EXPECT_EQ(editor().control(i), nullptr);
    for (size_t i = 0; i < kControlBitmaps.size(); ++i)
        EXPECT_EQ(editor().controlBitmap(static_cast<int>(i)), nullptr);
    EXPECT_EQ(editor().backgroundBitmap(), background);
    EXPECT_EQ(background->getNbReference(), 1);
    plugin->setParameter(46, 0.3f);  // no frame: returns at once
    editor().idle();
}

TEST_F(SynthEditorTest, TheShapePictureNamesTheWaveSetTheOscillatorPlays) {
    // The wave set an oscillator set up with a value plays: the one whose recording it reads.
    const WaveBank bank({});  // silent recordings, each in its own place
    auto playedSet = [&](float shape) {
        Oscillator oscillator;
        oscillator.setup(bank, 60, {shape, 0.5f, 0.5f, 0.5f});
        for (int i = 0; i < kWaveSamples; ++i)
            if (oscillator.data == bank.sample(i).data)
                return i == 0 ? 0 : (i - 1) / 5 + 1;
        return -1;
    };
    editor().openWithoutWindow();
    auto* first = static_cast<WaveformSwitch*>(row(kOsc1Shape));
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case {
        float value;
        int set;  // 0 sine, 1 pulse, 2 saw, 3 square
    };
    std::vector<Case> cases = {{0.0f, 0},  {0.2f, 0},  {0.32f, 0}, {0.33f, 1}, {0.5f, 1},
                               {0.64f, 1}, {0.65f, 2}, {0.96f, 2}, {0.97f, 3}, {1.0f, 3},
                               {-0.5f, 0}, {1.5f, 3},  {-inf, 0},  {inf, 3},   {nan, 0}};
    for (int zone = 0; zone < WaveformSwitch::kPositions; ++zone)
        cases.push_back({first->valueOfPosition(zone), zone});
    const CBitmap* symbols = editor().controlBitmap(bitmapSlot(243, 0));
    for (const int shapeRow : {35, 39, 43}) {
        const int index = kControlLayout[static_cast<size_t>(shapeRow - 1)].tag;
        auto* shape = static_cast<WaveformSwitch*>(row(shapeRow));
        for (const Case& c : cases) {
            SCOPED_TRACE("parameter " + std::to_string(index) + " at " + std::to_string(c.value));
            plugin->setParameter(index, c.value);
            settle();
            EXPECT_EQ(playedSet(plugin->getParameter(index)), c.set);
            EXPECT_EQ(shape->getFrameIndex(), c.set);
            // The picture drawn is that frame of the symbol strip.
            const CRect rect = shape->getViewSize();
            int wrong = 0;
            for (int y = rect.top; y < rect.bottom; ++y)
                for (int x = rect.left; x < rect.right; ++x)
                    wrong += editor().getFrame()->getBackBufferPixel(x, y) !=
                             symbols->getPixel(x - rect.left, y - rect.top + c.set * 32);
            EXPECT_EQ(wrong, 0);
        }
    }
}

}  // namespace
}  // namespace vnx::test

namespace vnx::test {
namespace {

class DisplayInputsTest : public SynthEditorTest {
protected:
    std::vector<CColor> shown(int number) {
        const CRect area = row(number)->getViewSize();
        std::vector<CColor> pixels;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                pixels.push_back(editor().getFrame()->getBackBufferPixel(x, y));
        return pixels;
    }
};

// Every input of every display: the text follows at the next idle and is drawn as a panel
// opened afresh draws it.
TEST_F(DisplayInputsTest, EachInputOfEachDisplayRefreshesItsText) {
    const struct {
        int row;
        int input;
        float value;
        const char* text;
    } cases[] = {
        {22, 28, 0.0f, "3"},   {22, 3, 0.0f, "12"},
        {22, 7, 0.0f, "12"},   {22, 11, 0.0f, "12"},
        {21, 29, 0.29f, "29"}, {23, 49, 0.25f, ".27"},
        {23, 52, 1.0f, "/8"},  {26, 53, 0.25f, ".27"},
        {26, 56, 1.0f, "/8"},  {24, 51, 0.2f, "20"},
        {25, 50, 0.3f, "30"},  {27, 55, 0.75f, "75"},
        {28, 54, 0.25f, "25"}, {67, 57, 1.0f, "34 HP Dist Filter C"},
    };
    // Every input the layout names for a display has a case.
    for (int r = 0; r < SynthEditor::kControlCount; ++r) {
        const ControlLayout& layout = kControlLayout[static_cast<size_t>(r)];
        if (layout.kind != ControlKind::Display)
            continue;
        for (int index = 0; index < 64; ++index) {
            if (!(displayInputs(layout) & (uint64_t{1} << index)))
                continue;
            bool covered = false;
            for (const auto& c : cases)
                covered = covered || (c.row == r + 1 && c.input == index);
            EXPECT_TRUE(covered) << "row " << r + 1 << ", input " << index;
        }
    }
    for (const auto& c : cases) {
        SCOPED_TRACE("row " + std::to_string(c.row) + ", parameter " + std::to_string(c.input));
        // Three sounding oscillators, one copy each, half-second echoes, sync off.
        for (int index : {3, 7, 11, 28, 49, 53})
            plugin->setParameter(index, 0.5f);
        for (int index : {29, 50, 51, 52, 54, 55, 56, 57})
            plugin->setParameter(index, 0.0f);
        editor().openWithoutWindow(100);
        settle();
        const std::string before = textOf(c.row);
        plugin->setParameter(c.input, c.value);
        settle();
        EXPECT_NE(textOf(c.row), before);
        EXPECT_EQ(textOf(c.row), c.text);
        const std::vector<CColor> refreshed = shown(c.row);
        editor().close();
        editor().openWithoutWindow(100);
        settle();
        EXPECT_EQ(textOf(c.row), c.text);
        EXPECT_EQ(shown(c.row), refreshed) << "drawn as a panel opened afresh draws it";
        editor().close();
    }
}

TEST_F(SynthEditorTest, BitmapsAreDecodedAtTheFirstOpenNotWithThePlugin) {
    ASSERT_EQ(decodedBitmapCount(), 0) << "making the plug-in and its editor decodes nothing";
    auto second = std::make_unique<SynthPluginEdit>(&FakeHost::callback);
    EXPECT_EQ(decodedBitmapCount(), 0);
    editor().openWithoutWindow(100);
    std::set<int> ids(kControlBitmaps.begin(), kControlBitmaps.end());
    EXPECT_EQ(decodedBitmapCount(), static_cast<int>(ids.size()) + 1) << "each bitmap once, the background too";
    second->synthEditor()->openWithoutWindow(100);
    EXPECT_EQ(decodedBitmapCount(), static_cast<int>(ids.size()) + 1) << "shared by the second editor";
    second->synthEditor()->close();
    editor().close();
    EXPECT_EQ(decodedBitmapCount(), 1) << "the background (one image for both) stays with the editors";
    second.reset();
}

TEST_F(SynthEditorTest, TheScaleSettingSizesTheWindowAndThePanel) {
    unsetenv("DISPLAY");  // no screen to ask: scale 1 unless the setting says otherwise
    const struct {
        const char* setting;
        int width, height;
    } cases[] = {{"2", 1538, 924}, {"1.5", 1154, 693}, {"1", 769, 462}, {"3", 769, 462}, {"", 769, 462}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("EditorScale=") + c.setting);
        config_.writeSetting("EditorScale", c.setting);
        ERect* rect = nullptr;
        ASSERT_EQ(dispatch(effEditGetRect, 0, 0, &rect), 1);
        EXPECT_EQ(rect->right - rect->left, c.width);
        EXPECT_EQ(rect->bottom - rect->top, c.height);
        editor().openWithoutWindow();
        EXPECT_EQ(editor().getFrame()->getBackBuffer().width, c.width);
        EXPECT_EQ(editor().getFrame()->getBackBuffer().height, c.height);
        // Controls keep their panel rectangles at every scale.
        EXPECT_EQ(row(kCutOff)->getViewSize(), CRect(546, 288, 578, 320));
        editor().close();
    }
    EXPECT_EQ(scaleSetting("1.5"), 150);
    EXPECT_EQ(scaleSetting("1.25"), 0);
}

}  // namespace
}  // namespace vnx::test
