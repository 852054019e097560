// The editor panel as data: the bitmaps it loads and its 95 controls in creation (and drawing)
// order, with tag, rectangle, bitmap, frames, default value and, for the number displays, font
// and text converter. SynthEditor builds the window from these tables alone.
#pragma once

#include <array>

#include "gui/Vstgui.h"

namespace vnx {

// The panel background and the size of the editor window.
constexpr int kBackgroundBitmap = 213;
constexpr int kEditorWidth = 769;
constexpr int kEditorHeight = 462;

// Every control bitmap the editor holds while open, one loaded instance per entry. 232 (PATCH)
// and 235 (BANK) appear twice: each of their two buttons has an instance of its own.
constexpr std::array<int, 39> kControlBitmaps = {
    238, 239, 240, 241, 242, 243, 244, 245, 246, 247, 248, 268, 269, 270, 230, 231, 232, 232, 235, 235,
    266, 267, 249, 264, 257, 258, 259, 260, 261, 262, 263, 265, 250, 251, 252, 253, 254, 255, 256};

enum class ControlKind { Knob, WaveformSwitch, OnOffButton, Slider, Display, ActionButton, NameField };

// Which text a number display shows (the converters of editor/ValueConverters.h).
enum class DisplayText { NoText, DelayTime, Percent, PercentRound, ProgramNumber, ProcFunction, OscCount };

constexpr int kNoTag = -1;
constexpr int kShowsProgram = -2;   // the program number display shows programSelector
constexpr float kNoDefault = -1.0f;

// The FUNCTION slider's handle runs with its left edge from x 61 to x 275.
constexpr int kSliderMinPos = 61;
constexpr int kSliderMaxPos = 275;

struct ControlLayout {
    ControlKind kind;
    int tag;              // parameter 0..63, action 65..92, or kNoTag for displays
    int shows;            // the parameter the control shows (the tag for controls), or kShowsProgram
    CRect rect;           // frame pixels: left, top, right, bottom
    int bitmap;           // resource id (the handle for the slider), 0 for none
    int bitmapCopy;       // which instance of a bitmap listed twice in kControlBitmaps
    int trackBitmap;      // the slider's track, 0 otherwise
    int frames;           // frames in the bitmap, 0 for none
    int frameHeight;      // pixels of one frame
    float defaultValue;   // setDefaultValue, or kNoDefault
    DisplayText text;     // displays only
    int syncedBy;         // delay time displays: the sync parameter that switches their converter
    CFont font;           // displays and the name field
};

// Rows of the table, by kind.
constexpr ControlLayout knob(int tag, CRect rect, int bitmap, int frameHeight, float defaultValue) {
    return {ControlKind::Knob, tag, tag, rect, bitmap, 0, 0, 80, frameHeight, defaultValue, DisplayText::NoText, -1,
            kSystemFont};
}
constexpr ControlLayout waveformSwitch(int tag, CRect rect) {
    return {ControlKind::WaveformSwitch, tag, tag, rect, 243, 0, 0, 4, 32, 0.0f, DisplayText::NoText, -1, kSystemFont};
}
constexpr ControlLayout lamp(int tag, CRect rect, int bitmap, int frameHeight) {
    return {ControlKind::OnOffButton, tag, tag, rect, bitmap, 0, 0, 2, frameHeight, kNoDefault, DisplayText::NoText, -1,
            kSystemFont};
}
constexpr ControlLayout display(int shows, CRect rect, DisplayText text, CFont font = kNormalFontVerySmall,
                                int syncedBy = -1) {
    return {ControlKind::Display, kNoTag, shows, rect, 0, 0, 0, 0, 0, kNoDefault, text, syncedBy, font};
}
constexpr ControlLayout action(int tag, CRect rect, int bitmap, int frameHeight, int copy = 0) {
    return {ControlKind::ActionButton, tag, tag, rect, bitmap, copy, 0, 2, frameHeight, kNoDefault,
            DisplayText::NoText, -1, kSystemFont};
}

constexpr std::array<ControlLayout, 95> kControlLayout = {{
    knob(34, {487, 375, 507, 395}, 241, 20, 0.0f),      // 1 FLANGER: FREQ
    knob(35, {512, 375, 532, 395}, 241, 20, 0.5f),      // 2 FLANGER: FDBK
    knob(33, {537, 375, 557, 395}, 241, 20, 0.75f),     // 3 FLANGER: DPTH
    knob(32, {562, 375, 582, 395}, 241, 20, 0.5f),      // 4 FLANGER: RATE
    knob(22, {587, 375, 607, 395}, 241, 20, 0.05f),     // 5 FLANGER: AMNT
    knob(46, {546, 288, 578, 320}, 240, 32, 0.5f),      // 6 FILTER: CUT OFF
    knob(47, {588, 288, 620, 320}, 240, 32, 0.5f),      // 7 FILTER: RES
    knob(42, {630, 288, 662, 320}, 242, 32, 0.5f),      // 8 FILTER: RATE
    knob(43, {672, 288, 704, 320}, 242, 32, 0.5f),      // 9 FILTER: DEPTH
    knob(49, {52, 375, 72, 395}, 241, 20, 0.5f),        // 10 DELAY 1: TIME
    knob(51, {76, 375, 96, 395}, 241, 20, 0.5f),        // 11 DELAY 1: FDBK
    knob(50, {99, 375, 119, 395}, 241, 20, 0.5f),       // 12 DELAY 1: MIX
    knob(53, {163, 375, 183, 395}, 241, 20, 0.5f),      // 13 DELAY 2: TIME
    knob(55, {187, 375, 207, 395}, 241, 20, 0.5f),      // 14 DELAY 2: FDBK
    knob(54, {211, 375, 231, 395}, 241, 20, 0.5f),      // 15 DELAY 2: MIX
    knob(40, {646, 375, 666, 395}, 241, 20, 0.5f),      // 16 CHORUS: RATE
    knob(41, {670, 375, 690, 395}, 241, 20, 0.5f),      // 17 CHORUS: DPTH
    knob(31, {694, 375, 714, 395}, 241, 20, 0.5f),      // 18 CHORUS: AMNT
    knob(28, {321, 333, 345, 357}, 238, 24, 0.5f),      // 19 UNISON: OSC/VOICE
    knob(29, {386, 333, 410, 357}, 238, 24, 0.5f),      // 20 UNISON: DETUNE
    display(29, {425, 342, 441, 350}, DisplayText::PercentRound),                    // 21
    display(28, {360, 342, 376, 350}, DisplayText::OscCount),                        // 22
    display(49, {52, 410, 70, 419}, DisplayText::DelayTime, kNormalFontVerySmall, 52),   // 23
    display(51, {77, 410, 94, 419}, DisplayText::Percent),                           // 24
    display(50, {102, 410, 119, 419}, DisplayText::Percent),                         // 25
    display(53, {162, 410, 180, 419}, DisplayText::DelayTime, kNormalFontVerySmall, 56),  // 26
    display(55, {186, 410, 203, 419}, DisplayText::Percent),                         // 27
    display(54, {211, 410, 228, 419}, DisplayText::Percent),                         // 28
    lamp(36, {618, 369, 630, 378}, 248, 9),             // 29 FLANGER: RNDM
    lamp(44, {484, 303, 534, 315}, 269, 12),            // 30 FILTER: FILT TYPE
    lamp(52, {133, 369, 145, 378}, 248, 9),             // 31 DELAY 1: SYNC
    lamp(56, {243, 369, 255, 378}, 248, 9),             // 32 DELAY 2: SYNC
    knob(37, {364, 113, 388, 137}, 245, 24, 0.0f),      // 33 AMP ENV: VEL
    knob(23, {662, 250, 686, 274}, 245, 24, 1.0f),      // 34 FILTER: VEL
    waveformSwitch(0, {69, 67, 136, 99}),               // 35 OSC 1: SHAPE
    knob(1, {138, 67, 170, 99}, 244, 32, 0.5f),         // 36
    knob(2, {181, 67, 213, 99}, 244, 32, 0.5f),         // 37
    knob(3, {224, 67, 256, 99}, 244, 32, 0.5f),         // 38
    waveformSwitch(4, {69, 106, 136, 138}),             // 39 OSC 2: SHAPE
    knob(5, {138, 106, 170, 138}, 244, 32, 0.5f),       // 40
    knob(6, {181, 106, 213, 138}, 244, 32, 0.5f),       // 41
    knob(7, {224, 106, 256, 138}, 244, 32, 0.5f),       // 42
    waveformSwitch(8, {69, 145, 136, 177}),             // 43 OSC 3: SHAPE
    knob(9, {138, 144, 170, 176}, 244, 32, 0.5f),       // 44
    knob(10, {181, 144, 213, 176}, 244, 32, 0.5f),      // 45
    knob(11, {224, 144, 256, 176}, 244, 32, 0.5f),      // 46
    knob(12, {276, 140, 300, 164}, 245, 24, 0.5f),      // 47 OSC LFO: RATE
    knob(13, {310, 140, 334, 164}, 245, 24, 0.5f),      // 48 OSC LFO: DPTH
    knob(14, {493, 250, 517, 274}, 238, 24, 0.5f),      // 49 FILTER: A
    knob(15, {525, 250, 549, 274}, 238, 24, 0.5f),      // 50 FILTER: D
    knob(16, {557, 250, 581, 274}, 238, 24, 0.5f),      // 51 FILTER: S
    knob(17, {589, 250, 613, 274}, 238, 24, 0.05f),     // 52 FILTER: R
    knob(45, {621, 250, 645, 274}, 245, 24, 0.0f),      // 53 FILTER: AMT
    knob(18, {66, 250, 90, 274}, 238, 24, 1.0f),        // 54 PROCESSOR: A
    knob(19, {98, 250, 122, 274}, 238, 24, 0.0f),       // 55 PROCESSOR: D
    knob(20, {130, 250, 154, 274}, 238, 24, 0.5f),      // 56 PROCESSOR: S
    knob(21, {162, 250, 186, 274}, 238, 24, 0.5f),      // 57 PROCESSOR: R
    knob(58, {194, 250, 218, 274}, 239, 24, 0.5f),      // 58 PROCESSOR: AMT
    knob(24, {224, 250, 248, 274}, 239, 24, 1.0f),      // 59 PROCESSOR: GLIDE
    lamp(30, {255, 246, 281, 279}, 268, 33),            // 60 PROCESSOR: MODE
    {ControlKind::Slider, 57, 57, {61, 298, 288, 318}, 247, 0, 246, 0, 0, 0.0f, DisplayText::NoText, -1,
     kSystemFont},                                      // 61 PROCESSOR: FUNCTION
    lamp(39, {462, 278, 474, 288}, 270, 10),            // 62 FILTER: BYPSS
    knob(59, {273, 71, 297, 95}, 238, 24, 0.0f),        // 63 AMP ENV: A
    knob(60, {303, 71, 327, 95}, 238, 24, 1.0f),        // 64 AMP ENV: D
    knob(61, {333, 71, 357, 95}, 238, 24, 1.0f),        // 65 AMP ENV: S
    knob(62, {363, 71, 387, 95}, 238, 24, 0.0f),        // 66 AMP ENV: R
    display(57, {125, 321, 222, 331}, DisplayText::ProcFunction),  // 67 FUNCTION name
    knob(63, {662, 72, 694, 104}, 244, 32, 0.5f),       // 68 OUTPUT
    action(65, {414, 97, 429, 112}, 230, 15),           // 69 PATCH: previous
    action(66, {548, 97, 563, 112}, 231, 15),           // 70 PATCH: next
    action(67, {573, 81, 604, 96}, 232, 15, 0),         // 71 PATCH LOAD
    action(68, {614, 81, 645, 96}, 232, 15, 1),         // 72 PATCH SAVE
    action(69, {573, 99, 604, 114}, 235, 15, 0),        // 73 BANK LOAD
    action(70, {614, 99, 645, 114}, 235, 15, 1),        // 74 BANK SAVE
    display(kShowsProgram, {522, 98, 542, 110}, DisplayText::ProgramNumber, kNormalFontSmaller),  // 75
    {ControlKind::NameField, 72, kNoTag, {434, 98, 513, 110}, 0, 0, 0, 0, 0, kNoDefault, DisplayText::NoText, -1,
     kNormalFontSmaller},                               // 76 PATCH: name
    action(74, {420, 152, 450, 164}, 264, 12),          // 77 GENERATOR 1
    action(75, {455, 152, 485, 164}, 257, 12),          // 78
    action(76, {490, 152, 520, 164}, 258, 12),          // 79
    action(77, {525, 152, 555, 164}, 259, 12),          // 80
    action(78, {560, 152, 590, 164}, 260, 12),          // 81
    action(79, {595, 152, 625, 164}, 261, 12),          // 82
    action(80, {630, 152, 660, 164}, 262, 12),          // 83
    action(81, {665, 152, 695, 164}, 263, 12),          // 84 GENERATOR 8
    action(82, {420, 169, 450, 181}, 265, 12),          // 85 GENERATOR 9
    action(83, {455, 169, 485, 181}, 250, 12),          // 86
    action(84, {490, 169, 520, 181}, 251, 12),          // 87
    action(85, {525, 169, 555, 181}, 252, 12),          // 88
    action(86, {560, 169, 590, 181}, 253, 12),          // 89
    action(87, {595, 169, 625, 181}, 254, 12),          // 90
    action(88, {630, 169, 660, 181}, 255, 12),          // 91
    action(89, {665, 169, 695, 181}, 256, 12),          // 92 GENERATOR 16
    action(90, {510, 134, 567, 145}, 266, 11),          // 93 ADD
    action(91, {573, 134, 631, 145}, 267, 11),          // 94 POPUL8
    action(92, {637, 134, 695, 145}, 249, 11),          // 95 xPOPUL8
}};

// Where the notice of a failed file operation shows: a strip of the header between the
// subtitle and "VST 2 INSTRUMENT", over printed background only.
constexpr CRect kNoticeRect{302, 11, 626, 29};

constexpr bool coversNoControl(const CRect& rect) {
    for (const ControlLayout& layout : kControlLayout)
        if (!rect.intersection(layout.rect).isEmpty()) return false;
    return true;
}
static_assert(coversNoControl(kNoticeRect), "the notice must leave every control visible");

// The position in kControlBitmaps of the instance a control uses, or -1.
constexpr int bitmapSlot(int id, int copy) {
    for (int i = 0; i < static_cast<int>(kControlBitmaps.size()); ++i)
        if (kControlBitmaps[static_cast<size_t>(i)] == id && copy-- == 0) return i;
    return -1;
}

}  // namespace vnx
