// The editor panel as data: the bitmaps it loads and its 95 controls in creation (and drawing)
// order, with tag, frames and, for the number displays, font and text converter; rectangles and
// bitmaps come from the panel's control table, which the artwork shares, and a control's reset
// value from its parameter's row. The
// action tags and the parameters without a control are named here too. SynthEditor builds the
// window from these tables alone.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "gui/Vstgui.h"
#include "params/ParameterRows.h"
#include "resources/PanelLayout.h"

namespace vnx {

// Tags 65 to 92 are the editor's own actions, not parameters: the buttons' and the name field's.
// No control has 71 or 73.
constexpr int kActionPreviousPatch = 65;
constexpr int kActionNextPatch = 66;
constexpr int kActionPatchLoad = 67;
constexpr int kActionPatchSave = 68;
constexpr int kActionBankLoad = 69;
constexpr int kActionBankSave = 70;
constexpr int kActionRename = 72;          // the name field; acts on any value
constexpr int kActionFirstGenerator = 74;  // child slot 0; slot i is kActionFirstGenerator + i
constexpr int kActionLastGenerator = 89;   // child slot 15
constexpr int kActionAddToPool = 90;
constexpr int kActionPopulate = 91;      // a new generation, mild mutation
constexpr int kActionPopulateMore = 92;  // a new generation, strong mutation
constexpr int kFirstAction = kActionPreviousPatch;
constexpr int kLastAction = kActionPopulateMore;

// Parameters that no control shows (and that change nothing audible).
constexpr std::array<int, 5> kParametersWithoutControl = {25, 26, 27, 38, 48};

constexpr bool hasNoControl(int index) {
    for (int unused : kParametersWithoutControl) {
        if (index == unused) {
            return true;
        }
    }
    return false;
}

// Every control bitmap the editor holds while open, one loaded instance per entry. 232 (PATCH)
// and 235 (BANK) appear twice: each of their two buttons has an instance of its own.
constexpr std::array<int, 39> kControlBitmaps = {238, 239, 240, 241, 242, 243, 244, 245, 246, 247, 248, 268, 269,
                                                 270, 230, 231, 232, 232, 235, 235, 266, 267, 249, 264, 257, 258,
                                                 259, 260, 261, 262, 263, 265, 250, 251, 252, 253, 254, 255, 256};

enum class ControlKind { Knob, WaveformSwitch, OnOffButton, Slider, Display, ActionButton, NameField };

// Which text a number display shows (the converters of editor/ValueConverters.h).
enum class DisplayText { NoText, DelayTime, Percent, PercentRound, ProgramNumber, ProcFunction, OscCount };

constexpr int kNoTag = -1;
constexpr int kShowsProgram = -2;  // the program number display shows programSelector
constexpr float kNoDefault = kNoReset;

// The FUNCTION slider's handle runs with its left edge from x 61 to x 275.
constexpr int kSliderMinPos = 61;
constexpr int kSliderMaxPos = 275;

struct ControlLayout {
    PanelRow row;  // the panel row it sits on (resources/PanelLayout.h)
    ControlKind kind;
    int tag;                                 // parameter 0..63, action 65..92, or kNoTag for displays
    int shows;                               // the parameter the control shows (the tag for controls), or kShowsProgram
    CRect rect;                              // the row's rectangle, frame pixels: left, top, right, bottom
    int bitmap;                              // the row's resource id (the handle for the slider), 0 for none
    int trackBitmap;                         // the row's slider track, 0 otherwise
    int bitmapCopy = 0;                      // which instance of a bitmap listed twice in kControlBitmaps
    int frames = 0;                          // frames in the bitmap, 0 for none
    int frameHeight = 0;                     // pixels of one frame
    float defaultValue = kNoDefault;         // setDefaultValue, or kNoDefault
    DisplayText text = DisplayText::NoText;  // displays only
    int syncedBy = -1;                       // delay time displays: the sync parameter that switches their converter
    CFont font = kSystemFont;                // displays and the name field
};

// Rows of the table, by kind; the panel row gives rectangle and bitmap.
constexpr ControlLayout placed(PanelRow row, ControlKind kind, int tag, int shows) {
    const PanelControl& panel = panelControl(row);
    const CRect rect(panel.rect.left, panel.rect.top, panel.rect.right, panel.rect.bottom);
    return {row, kind, tag, shows, rect, panel.bitmap, panel.trackBitmap};
}
// Knobs, the waveform switches and the slider reset to their parameter's reset value.
constexpr ControlLayout knob(PanelRow row, int tag, int frameHeight) {
    ControlLayout c = placed(row, ControlKind::Knob, tag, tag);
    c.frames = 80;
    c.frameHeight = frameHeight;
    c.defaultValue = kParameterRows[static_cast<size_t>(tag)].resetValue;
    return c;
}
constexpr ControlLayout waveformSwitch(PanelRow row, int tag) {
    ControlLayout c = placed(row, ControlKind::WaveformSwitch, tag, tag);
    c.frames = 4;
    c.frameHeight = 32;
    c.defaultValue = kParameterRows[static_cast<size_t>(tag)].resetValue;
    return c;
}
constexpr ControlLayout lamp(PanelRow row, int tag, int frameHeight) {
    ControlLayout c = placed(row, ControlKind::OnOffButton, tag, tag);
    c.frames = 2;
    c.frameHeight = frameHeight;
    return c;
}
constexpr ControlLayout slider(PanelRow row, int tag) {
    ControlLayout c = placed(row, ControlKind::Slider, tag, tag);
    c.defaultValue = kParameterRows[static_cast<size_t>(tag)].resetValue;
    return c;
}
constexpr ControlLayout display(PanelRow row, int shows, DisplayText text, CFont font = kNormalFontVerySmall,
                                int syncedBy = -1) {
    ControlLayout c = placed(row, ControlKind::Display, kNoTag, shows);
    c.text = text;
    c.syncedBy = syncedBy;
    c.font = font;
    return c;
}
constexpr ControlLayout action(PanelRow row, int tag, int frameHeight, int copy = 0) {
    ControlLayout c = placed(row, ControlKind::ActionButton, tag, tag);
    c.bitmapCopy = copy;
    c.frames = 2;
    c.frameHeight = frameHeight;
    return c;
}
constexpr ControlLayout nameField(PanelRow row, int tag, CFont font) {
    ControlLayout c = placed(row, ControlKind::NameField, tag, kNoTag);
    c.font = font;
    return c;
}

constexpr std::array<ControlLayout, kPanelRowCount> kControlLayout = [] {
    using enum PanelRow;
    return std::array<ControlLayout, kPanelRowCount>{{
        knob(FlangerFreq, 34, 20),
        knob(FlangerFeedback, 35, 20),
        knob(FlangerDepth, 33, 20),
        knob(FlangerRate, 32, 20),
        knob(FlangerAmount, 22, 20),
        knob(FilterCutOff, 46, 32),
        knob(FilterResonance, 47, 32),
        knob(FilterRate, 42, 32),
        knob(FilterDepth, 43, 32),
        knob(Delay1Time, 49, 20),
        knob(Delay1Feedback, 51, 20),
        knob(Delay1Mix, 50, 20),
        knob(Delay2Time, 53, 20),
        knob(Delay2Feedback, 55, 20),
        knob(Delay2Mix, 54, 20),
        knob(ChorusRate, 40, 20),
        knob(ChorusDepth, 41, 20),
        knob(ChorusAmount, 31, 20),
        knob(UnisonOscillators, 28, 24),
        knob(UnisonDetune, 29, 24),
        display(UnisonDetuneDisplay, 29, DisplayText::PercentRound),
        display(UnisonOscillatorsDisplay, 28, DisplayText::OscCount),
        display(Delay1TimeDisplay, 49, DisplayText::DelayTime, kNormalFontVerySmall, 52),
        display(Delay1FeedbackDisplay, 51, DisplayText::Percent),
        display(Delay1MixDisplay, 50, DisplayText::Percent),
        display(Delay2TimeDisplay, 53, DisplayText::DelayTime, kNormalFontVerySmall, 56),
        display(Delay2FeedbackDisplay, 55, DisplayText::Percent),
        display(Delay2MixDisplay, 54, DisplayText::Percent),
        lamp(FlangerRandom, 36, 9),
        lamp(FilterType, 44, 12),
        lamp(Delay1Sync, 52, 9),
        lamp(Delay2Sync, 56, 9),
        knob(AmpVelocity, 37, 24),
        knob(FilterVelocity, 23, 24),
        waveformSwitch(Osc1Shape, 0),
        knob(Osc1Semi, 1, 32),
        knob(Osc1Fine, 2, 32),
        knob(Osc1Level, 3, 32),
        waveformSwitch(Osc2Shape, 4),
        knob(Osc2Semi, 5, 32),
        knob(Osc2Fine, 6, 32),
        knob(Osc2Level, 7, 32),
        waveformSwitch(Osc3Shape, 8),
        knob(Osc3Semi, 9, 32),
        knob(Osc3Fine, 10, 32),
        knob(Osc3Level, 11, 32),
        knob(OscLfoRate, 12, 24),
        knob(OscLfoDepth, 13, 24),
        knob(FilterAttack, 14, 24),
        knob(FilterDecay, 15, 24),
        knob(FilterSustain, 16, 24),
        knob(FilterRelease, 17, 24),
        knob(FilterAmount, 45, 24),
        knob(ProcessorAttack, 18, 24),
        knob(ProcessorDecay, 19, 24),
        knob(ProcessorSustain, 20, 24),
        knob(ProcessorRelease, 21, 24),
        knob(ProcessorAmount, 58, 24),
        knob(ProcessorGlide, 24, 24),
        lamp(ProcessorMode, 30, 33),
        slider(ProcessorFunction, 57),
        lamp(FilterBypass, 39, 10),
        knob(AmpAttack, 59, 24),
        knob(AmpDecay, 60, 24),
        knob(AmpSustain, 61, 24),
        knob(AmpRelease, 62, 24),
        display(ProcessorFunctionName, 57, DisplayText::ProcFunction),
        knob(Output, 63, 32),
        action(PreviousPatch, kActionPreviousPatch, 15),
        action(NextPatch, kActionNextPatch, 15),
        action(PatchLoad, kActionPatchLoad, 15, 0),
        action(PatchSave, kActionPatchSave, 15, 1),
        action(BankLoad, kActionBankLoad, 15, 0),
        action(BankSave, kActionBankSave, 15, 1),
        display(ProgramNumber, kShowsProgram, DisplayText::ProgramNumber, kNormalFontSmaller),
        nameField(PatchName, kActionRename, kNormalFontSmaller),
        action(Generator1, kActionFirstGenerator + 0, 12),
        action(Generator2, kActionFirstGenerator + 1, 12),
        action(Generator3, kActionFirstGenerator + 2, 12),
        action(Generator4, kActionFirstGenerator + 3, 12),
        action(Generator5, kActionFirstGenerator + 4, 12),
        action(Generator6, kActionFirstGenerator + 5, 12),
        action(Generator7, kActionFirstGenerator + 6, 12),
        action(Generator8, kActionFirstGenerator + 7, 12),
        action(Generator9, kActionFirstGenerator + 8, 12),
        action(Generator10, kActionFirstGenerator + 9, 12),
        action(Generator11, kActionFirstGenerator + 10, 12),
        action(Generator12, kActionFirstGenerator + 11, 12),
        action(Generator13, kActionFirstGenerator + 12, 12),
        action(Generator14, kActionFirstGenerator + 13, 12),
        action(Generator15, kActionFirstGenerator + 14, 12),
        action(Generator16, kActionFirstGenerator + 15, 12),
        action(AddToPool, kActionAddToPool, 11),
        action(Populate, kActionPopulate, 11),
        action(PopulateMore, kActionPopulateMore, 11),
    }};
}();

// Where the notice of a failed file operation shows: a strip of the header between the
// subtitle and "VST 2 INSTRUMENT", over printed background only.
constexpr CRect kNoticeRect{302, 11, 626, 29};

constexpr bool coversNoControl(const CRect& rect) {
    for (const ControlLayout& layout : kControlLayout) {
        if (!rect.intersection(layout.rect).isEmpty()) {
            return false;
        }
    }
    return true;
}
static_assert(coversNoControl(kNoticeRect), "the notice must leave every control visible");

// The parameters a display's text depends on, one bit per index: the one it shows, the sync
// switch that chooses its converter, and what the converter reads besides its value (the
// oscillator count counts the oscillators whose level is above 0).
constexpr uint64_t displayInputs(const ControlLayout& layout) {
    uint64_t inputs = 0;
    if (layout.shows >= 0 && layout.shows < kNumParameters) {
        inputs |= uint64_t{1} << layout.shows;
    }
    if (layout.syncedBy >= 0) {
        inputs |= uint64_t{1} << layout.syncedBy;
    }
    if (layout.text == DisplayText::OscCount) {
        for (int k = 0; k < 3; ++k) {
            inputs |= uint64_t{1} << param::oscillatorLevel(k);
        }
    }
    return inputs;
}

// The position in kControlBitmaps of the instance a control uses, or -1.
constexpr int bitmapSlot(int id, int copy) {
    for (int i = 0; i < static_cast<int>(kControlBitmaps.size()); ++i) {
        if (kControlBitmaps[static_cast<size_t>(i)] == id && copy-- == 0) {
            return i;
        }
    }
    return -1;
}

// Row i of the editor is row i of the panel, and every bitmap a row shows is loaded.
constexpr bool rowsMatchThePanel() {
    for (std::size_t i = 0; i < kControlLayout.size(); ++i) {
        const ControlLayout& layout = kControlLayout[i];
        if (static_cast<std::size_t>(layout.row) != i) {
            return false;
        }
        if (layout.bitmap != 0 && bitmapSlot(layout.bitmap, layout.bitmapCopy) < 0) {
            return false;
        }
        if (layout.trackBitmap != 0 && bitmapSlot(layout.trackBitmap, 0) < 0) {
            return false;
        }
    }
    return true;
}
static_assert(rowsMatchThePanel(), "kControlLayout follows the panel's rows and loads their bitmaps");

// Each parameter has exactly one control, except those of kParametersWithoutControl, which have none.
constexpr bool oneControlPerParameter() {
    for (int index = 0; index < kNumParameters; ++index) {
        int controls = 0;
        for (const ControlLayout& layout : kControlLayout) {
            controls += layout.kind != ControlKind::Display && layout.tag == index ? 1 : 0;
        }
        if (controls != (hasNoControl(index) ? 0 : 1)) {
            return false;
        }
    }
    return true;
}
static_assert(oneControlPerParameter(), "a parameter without a control must be listed as such");

}  // namespace vnx
