// The editor panel's controls as plain data, for the editor that builds them and for the artwork
// tool that prints the background around them: each control's rectangle and bitmap, one row per
// control in the order the editor creates (and draws) them.
#pragma once

#include <array>
#include <cstddef>

namespace vnx {

// The panel background: its resource id and its size in pixels, which is the editor window's.
constexpr int kBackgroundBitmap = 213;
constexpr int kPanelWidth = 769;
constexpr int kPanelHeight = 462;

// Frame pixels: left, top, right, bottom; a rectangle holds left <= x < right, top <= y < bottom.
struct PanelRect {
    int left, top, right, bottom;
    constexpr int width() const { return right - left; }
    constexpr int height() const { return bottom - top; }
    constexpr double centreX() const { return (left + right) / 2.0; }
    constexpr double centreY() const { return (top + bottom) / 2.0; }
    constexpr bool contains(const PanelRect& r) const {
        return r.left >= left && r.top >= top && r.right <= right && r.bottom <= bottom;
    }
    constexpr bool overlaps(const PanelRect& r) const {
        return left < r.right && r.left < right && top < r.bottom && r.top < bottom;
    }
    constexpr bool empty() const { return right <= left || bottom <= top; }
};

// The controls in creation order, which the editor's rows follow; comments count them from 1.
enum class PanelRow {
    FlangerFreq,
    FlangerFeedback,
    FlangerDepth,
    FlangerRate,
    FlangerAmount,  // 1-5
    FilterCutOff,
    FilterResonance,
    FilterRate,
    FilterDepth,  // 6-9
    Delay1Time,
    Delay1Feedback,
    Delay1Mix,
    Delay2Time,
    Delay2Feedback,
    Delay2Mix,  // 10-15
    ChorusRate,
    ChorusDepth,
    ChorusAmount,  // 16-18
    UnisonOscillators,
    UnisonDetune,
    UnisonDetuneDisplay,
    UnisonOscillatorsDisplay,  // 19-22
    Delay1TimeDisplay,
    Delay1FeedbackDisplay,
    Delay1MixDisplay,  // 23-25
    Delay2TimeDisplay,
    Delay2FeedbackDisplay,
    Delay2MixDisplay,  // 26-28
    FlangerRandom,
    FilterType,
    Delay1Sync,
    Delay2Sync,  // 29-32
    AmpVelocity,
    FilterVelocity,  // 33-34
    Osc1Shape,
    Osc1Semi,
    Osc1Fine,
    Osc1Level,  // 35-38
    Osc2Shape,
    Osc2Semi,
    Osc2Fine,
    Osc2Level,  // 39-42
    Osc3Shape,
    Osc3Semi,
    Osc3Fine,
    Osc3Level,  // 43-46
    OscLfoRate,
    OscLfoDepth,  // 47-48
    FilterAttack,
    FilterDecay,
    FilterSustain,
    FilterRelease,
    FilterAmount,  // 49-53
    ProcessorAttack,
    ProcessorDecay,
    ProcessorSustain,
    ProcessorRelease,
    ProcessorAmount,
    ProcessorGlide,  // 54-59
    ProcessorMode,
    ProcessorFunction,  // 60-61
    FilterBypass,       // 62
    AmpAttack,
    AmpDecay,
    AmpSustain,
    AmpRelease,             // 63-66
    ProcessorFunctionName,  // 67
    Output,                 // 68
    PreviousPatch,
    NextPatch,
    PatchLoad,
    PatchSave,
    BankLoad,
    BankSave,
    ProgramNumber,
    PatchName,  // 69-76
    Generator1,
    Generator2,
    Generator3,
    Generator4,
    Generator5,
    Generator6,
    Generator7,
    Generator8,  // 77-84
    Generator9,
    Generator10,
    Generator11,
    Generator12,
    Generator13,
    Generator14,
    Generator15,
    Generator16,  // 85-92
    AddToPool,
    Populate,
    PopulateMore,  // 93-95
};
constexpr std::size_t kPanelRowCount = static_cast<std::size_t>(PanelRow::PopulateMore) + 1;

struct PanelControl {
    PanelRow row;
    PanelRect rect;
    int bitmap;           // resource id (the handle for the slider); 0 for a number display or the name field
    int trackBitmap = 0;  // the slider's track, drawn under the handle across the whole rectangle
};

inline constexpr std::array<PanelControl, kPanelRowCount> kPanelControls = [] {
    using enum PanelRow;
    return std::array<PanelControl, kPanelRowCount>{{
        {FlangerFreq, {487, 375, 507, 395}, 241},
        {FlangerFeedback, {512, 375, 532, 395}, 241},
        {FlangerDepth, {537, 375, 557, 395}, 241},
        {FlangerRate, {562, 375, 582, 395}, 241},
        {FlangerAmount, {587, 375, 607, 395}, 241},
        {FilterCutOff, {546, 288, 578, 320}, 240},
        {FilterResonance, {588, 288, 620, 320}, 240},
        {FilterRate, {630, 288, 662, 320}, 242},
        {FilterDepth, {672, 288, 704, 320}, 242},
        {Delay1Time, {52, 375, 72, 395}, 241},
        {Delay1Feedback, {76, 375, 96, 395}, 241},
        {Delay1Mix, {99, 375, 119, 395}, 241},
        {Delay2Time, {163, 375, 183, 395}, 241},
        {Delay2Feedback, {187, 375, 207, 395}, 241},
        {Delay2Mix, {211, 375, 231, 395}, 241},
        {ChorusRate, {646, 375, 666, 395}, 241},
        {ChorusDepth, {670, 375, 690, 395}, 241},
        {ChorusAmount, {694, 375, 714, 395}, 241},
        {UnisonOscillators, {321, 333, 345, 357}, 238},
        {UnisonDetune, {386, 333, 410, 357}, 238},
        {UnisonDetuneDisplay, {425, 342, 441, 350}, 0},
        {UnisonOscillatorsDisplay, {360, 342, 376, 350}, 0},
        {Delay1TimeDisplay, {52, 410, 70, 419}, 0},
        {Delay1FeedbackDisplay, {77, 410, 94, 419}, 0},
        {Delay1MixDisplay, {102, 410, 119, 419}, 0},
        {Delay2TimeDisplay, {162, 410, 180, 419}, 0},
        {Delay2FeedbackDisplay, {186, 410, 203, 419}, 0},
        {Delay2MixDisplay, {211, 410, 228, 419}, 0},
        {FlangerRandom, {618, 369, 630, 378}, 248},
        {FilterType, {484, 303, 534, 315}, 269},
        {Delay1Sync, {133, 369, 145, 378}, 248},
        {Delay2Sync, {243, 369, 255, 378}, 248},
        {AmpVelocity, {364, 113, 388, 137}, 245},
        {FilterVelocity, {662, 250, 686, 274}, 245},
        {Osc1Shape, {69, 67, 136, 99}, 243},
        {Osc1Semi, {138, 67, 170, 99}, 244},
        {Osc1Fine, {181, 67, 213, 99}, 244},
        {Osc1Level, {224, 67, 256, 99}, 244},
        {Osc2Shape, {69, 106, 136, 138}, 243},
        {Osc2Semi, {138, 106, 170, 138}, 244},
        {Osc2Fine, {181, 106, 213, 138}, 244},
        {Osc2Level, {224, 106, 256, 138}, 244},
        {Osc3Shape, {69, 145, 136, 177}, 243},
        {Osc3Semi, {138, 144, 170, 176}, 244},
        {Osc3Fine, {181, 144, 213, 176}, 244},
        {Osc3Level, {224, 144, 256, 176}, 244},
        {OscLfoRate, {276, 140, 300, 164}, 245},
        {OscLfoDepth, {310, 140, 334, 164}, 245},
        {FilterAttack, {493, 250, 517, 274}, 238},
        {FilterDecay, {525, 250, 549, 274}, 238},
        {FilterSustain, {557, 250, 581, 274}, 238},
        {FilterRelease, {589, 250, 613, 274}, 238},
        {FilterAmount, {621, 250, 645, 274}, 245},
        {ProcessorAttack, {66, 250, 90, 274}, 238},
        {ProcessorDecay, {98, 250, 122, 274}, 238},
        {ProcessorSustain, {130, 250, 154, 274}, 238},
        {ProcessorRelease, {162, 250, 186, 274}, 238},
        {ProcessorAmount, {194, 250, 218, 274}, 239},
        {ProcessorGlide, {224, 250, 248, 274}, 239},
        {ProcessorMode, {255, 246, 281, 279}, 268},
        {ProcessorFunction, {61, 298, 288, 318}, 247, 246},
        {FilterBypass, {462, 278, 474, 288}, 270},
        {AmpAttack, {273, 71, 297, 95}, 238},
        {AmpDecay, {303, 71, 327, 95}, 238},
        {AmpSustain, {333, 71, 357, 95}, 238},
        {AmpRelease, {363, 71, 387, 95}, 238},
        {ProcessorFunctionName, {125, 321, 222, 331}, 0},
        {Output, {662, 72, 694, 104}, 244},
        {PreviousPatch, {414, 97, 429, 112}, 230},
        {NextPatch, {548, 97, 563, 112}, 231},
        {PatchLoad, {573, 81, 604, 96}, 232},
        {PatchSave, {614, 81, 645, 96}, 232},
        {BankLoad, {573, 99, 604, 114}, 235},
        {BankSave, {614, 99, 645, 114}, 235},
        {ProgramNumber, {522, 98, 542, 110}, 0},
        {PatchName, {434, 98, 513, 110}, 0},
        {Generator1, {420, 152, 450, 164}, 264},
        {Generator2, {455, 152, 485, 164}, 257},
        {Generator3, {490, 152, 520, 164}, 258},
        {Generator4, {525, 152, 555, 164}, 259},
        {Generator5, {560, 152, 590, 164}, 260},
        {Generator6, {595, 152, 625, 164}, 261},
        {Generator7, {630, 152, 660, 164}, 262},
        {Generator8, {665, 152, 695, 164}, 263},
        {Generator9, {420, 169, 450, 181}, 265},
        {Generator10, {455, 169, 485, 181}, 250},
        {Generator11, {490, 169, 520, 181}, 251},
        {Generator12, {525, 169, 555, 181}, 252},
        {Generator13, {560, 169, 590, 181}, 253},
        {Generator14, {595, 169, 625, 181}, 254},
        {Generator15, {630, 169, 660, 181}, 255},
        {Generator16, {665, 169, 695, 181}, 256},
        {AddToPool, {510, 134, 567, 145}, 266},
        {Populate, {573, 134, 631, 145}, 267},
        {PopulateMore, {637, 134, 695, 145}, 249},
    }};
}();

constexpr const PanelControl& panelControl(PanelRow row) {
    return kPanelControls[static_cast<std::size_t>(row)];
}

constexpr bool rowsInOrder() {
    for (std::size_t i = 0; i < kPanelRowCount; ++i) {
        if (static_cast<std::size_t>(kPanelControls[i].row) != i) {
            return false;
        }
    }
    return true;
}
static_assert(rowsInOrder(), "every row of kPanelControls sits at the position of its PanelRow");

}  // namespace vnx
