// Where the background prints its sections and labels. Every label hangs on the rectangle of
// the control it names (frame pixels: left, top, right, bottom, as in the editor's control
// table); the section frames enclose their controls with a 4 px gap between neighbours.
#pragma once

#include <array>

namespace vnx::artwork {

struct Rect {
    int left, top, right, bottom;
    constexpr int width() const { return right - left; }
    constexpr int height() const { return bottom - top; }
    constexpr double centreX() const { return (left + right) / 2.0; }
    constexpr double centreY() const { return (top + bottom) / 2.0; }
    constexpr bool contains(const Rect& r) const {
        return r.left >= left && r.top >= top && r.right <= right && r.bottom <= bottom;
    }
    constexpr bool empty() const { return right <= left || bottom <= top; }
};

constexpr int kPanelWidth = 769;
constexpr int kPanelHeight = 462;

// A section frame is its box minus an optional notch cut from the box's bottom-left corner
// (AMP ENV wraps around OSC LFO that way).
struct Section {
    const char* title;
    Rect box;
    Rect notch{};
    constexpr bool contains(const Rect& r) const {
        const bool inNotch = !notch.empty() && r.right > notch.left && r.left < notch.right &&
                             r.bottom > notch.top && r.top < notch.bottom;
        return box.contains(r) && !inNotch;
    }
};

inline constexpr std::array kSections{
    Section{"OSCILLATORS", {44, 40, 262, 198}},
    Section{"AMP ENV", {266, 40, 396, 198}, {266, 108, 354, 198}},
    Section{"OSC LFO", {266, 112, 350, 198}},
    Section{"PATCH", {400, 40, 650, 122}},
    Section{"OUTPUT", {654, 40, 722, 122}},
    Section{"GENERATOR", {400, 126, 722, 198}},
    Section{"PROCESSOR", {44, 206, 296, 340}},
    Section{"MULTIMODE FILTER", {452, 206, 722, 340}},
    Section{"UNISON", {300, 306, 448, 366}},
    Section{"DELAY 1", {44, 348, 152, 428}},
    Section{"DELAY 2", {156, 348, 262, 428}},
    Section{"FLANGER", {478, 348, 636, 428}},
    Section{"CHORUS", {640, 348, 722, 428}},
};

// The plate between PROCESSOR and MULTIMODE FILTER that carries the maker's mark, and the
// speaker-like grille between the delays and the flanger.
constexpr Rect kMakerPlate{300, 206, 448, 302};
constexpr Rect kGrille{284, 380, 456, 420};

enum class Place { Above, Below, Left, Right, None };

// A control as the background sees it: its rectangle, the section that holds it, and the
// printed label with its side. `well` asks for a recessed well around a kit-drawn black box.
struct PanelControl {
    const char* section;
    Rect rect;
    int bitmap;             // resource id; 0 for a kit-drawn display or the name field
    const char* label;
    Place place;
    int nudge = 0;          // px added to the label's baseline, to line up a row
    bool well = false;      // a number display or the name field
};

inline constexpr std::array kControls{
    // OSCILLATORS: column heads over row 1, row numbers left of the shape selectors.
    PanelControl{"OSCILLATORS", {69, 67, 136, 99}, 243, "SHAPE", Place::Above},
    PanelControl{"OSCILLATORS", {138, 67, 170, 99}, 244, "SEMI", Place::Above},
    PanelControl{"OSCILLATORS", {181, 67, 213, 99}, 244, "FINE", Place::Above},
    PanelControl{"OSCILLATORS", {224, 67, 256, 99}, 244, "LEVEL", Place::Above},
    PanelControl{"OSCILLATORS", {69, 106, 136, 138}, 243, "2", Place::Left},
    PanelControl{"OSCILLATORS", {138, 106, 170, 138}, 244, nullptr, Place::None},
    PanelControl{"OSCILLATORS", {181, 106, 213, 138}, 244, nullptr, Place::None},
    PanelControl{"OSCILLATORS", {224, 106, 256, 138}, 244, nullptr, Place::None},
    PanelControl{"OSCILLATORS", {69, 145, 136, 177}, 243, "3", Place::Left},
    PanelControl{"OSCILLATORS", {138, 144, 170, 176}, 244, nullptr, Place::None},
    PanelControl{"OSCILLATORS", {181, 144, 213, 176}, 244, nullptr, Place::None},
    PanelControl{"OSCILLATORS", {224, 144, 256, 176}, 244, nullptr, Place::None},
    // AMP ENV and OSC LFO
    PanelControl{"AMP ENV", {273, 71, 297, 95}, 238, "A", Place::Below},
    PanelControl{"AMP ENV", {303, 71, 327, 95}, 238, "D", Place::Below},
    PanelControl{"AMP ENV", {333, 71, 357, 95}, 238, "S", Place::Below},
    PanelControl{"AMP ENV", {363, 71, 387, 95}, 238, "R", Place::Below},
    PanelControl{"AMP ENV", {364, 113, 388, 137}, 245, "VEL", Place::Below},
    PanelControl{"OSC LFO", {276, 140, 300, 164}, 245, "RATE", Place::Below},
    PanelControl{"OSC LFO", {310, 140, 334, 164}, 245, "DPTH", Place::Below},
    // PATCH: arrows, name and number fields, LOAD and SAVE columns; OUTPUT
    PanelControl{"PATCH", {414, 97, 429, 112}, 230, nullptr, Place::None},
    PanelControl{"PATCH", {548, 97, 563, 112}, 231, nullptr, Place::None},
    PanelControl{"PATCH", {434, 98, 513, 110}, 0, "NAME", Place::Above, 0, true},
    PanelControl{"PATCH", {522, 98, 542, 110}, 0, "NO.", Place::Above, 0, true},
    PanelControl{"PATCH", {573, 81, 604, 96}, 232, "LOAD", Place::Above},
    PanelControl{"PATCH", {614, 81, 645, 96}, 232, "SAVE", Place::Above},
    PanelControl{"PATCH", {573, 99, 604, 114}, 235, nullptr, Place::None},
    PanelControl{"PATCH", {614, 99, 645, 114}, 235, nullptr, Place::None},
    PanelControl{"OUTPUT", {662, 72, 694, 104}, 244, nullptr, Place::None},
    // GENERATOR: the buttons carry their captions and numbers themselves.
    PanelControl{"GENERATOR", {510, 134, 567, 145}, 266, nullptr, Place::None},
    PanelControl{"GENERATOR", {573, 134, 631, 145}, 267, nullptr, Place::None},
    PanelControl{"GENERATOR", {637, 134, 695, 145}, 249, nullptr, Place::None},
    PanelControl{"GENERATOR", {420, 152, 450, 164}, 264, nullptr, Place::None},
    PanelControl{"GENERATOR", {455, 152, 485, 164}, 257, nullptr, Place::None},
    PanelControl{"GENERATOR", {490, 152, 520, 164}, 258, nullptr, Place::None},
    PanelControl{"GENERATOR", {525, 152, 555, 164}, 259, nullptr, Place::None},
    PanelControl{"GENERATOR", {560, 152, 590, 164}, 260, nullptr, Place::None},
    PanelControl{"GENERATOR", {595, 152, 625, 164}, 261, nullptr, Place::None},
    PanelControl{"GENERATOR", {630, 152, 660, 164}, 262, nullptr, Place::None},
    PanelControl{"GENERATOR", {665, 152, 695, 164}, 263, nullptr, Place::None},
    PanelControl{"GENERATOR", {420, 169, 450, 181}, 265, nullptr, Place::None},
    PanelControl{"GENERATOR", {455, 169, 485, 181}, 250, nullptr, Place::None},
    PanelControl{"GENERATOR", {490, 169, 520, 181}, 251, nullptr, Place::None},
    PanelControl{"GENERATOR", {525, 169, 555, 181}, 252, nullptr, Place::None},
    PanelControl{"GENERATOR", {560, 169, 590, 181}, 253, nullptr, Place::None},
    PanelControl{"GENERATOR", {595, 169, 625, 181}, 254, nullptr, Place::None},
    PanelControl{"GENERATOR", {630, 169, 660, 181}, 255, nullptr, Place::None},
    PanelControl{"GENERATOR", {665, 169, 695, 181}, 256, nullptr, Place::None},
    // PROCESSOR
    PanelControl{"PROCESSOR", {66, 250, 90, 274}, 238, "A", Place::Above},
    PanelControl{"PROCESSOR", {98, 250, 122, 274}, 238, "D", Place::Above},
    PanelControl{"PROCESSOR", {130, 250, 154, 274}, 238, "S", Place::Above},
    PanelControl{"PROCESSOR", {162, 250, 186, 274}, 238, "R", Place::Above},
    PanelControl{"PROCESSOR", {194, 250, 218, 274}, 239, "AMT", Place::Above},
    PanelControl{"PROCESSOR", {224, 250, 248, 274}, 239, "GLIDE", Place::Above},
    PanelControl{"PROCESSOR", {255, 246, 281, 279}, 268, "MODE", Place::Above, 4},
    PanelControl{"PROCESSOR", {61, 298, 288, 318}, 247, nullptr, Place::None},
    PanelControl{"PROCESSOR", {125, 321, 222, 331}, 0, "FUNCTION", Place::Left, 0, true},
    // MULTIMODE FILTER
    PanelControl{"MULTIMODE FILTER", {493, 250, 517, 274}, 238, "A", Place::Above},
    PanelControl{"MULTIMODE FILTER", {525, 250, 549, 274}, 238, "D", Place::Above},
    PanelControl{"MULTIMODE FILTER", {557, 250, 581, 274}, 238, "S", Place::Above},
    PanelControl{"MULTIMODE FILTER", {589, 250, 613, 274}, 238, "R", Place::Above},
    PanelControl{"MULTIMODE FILTER", {621, 250, 645, 274}, 245, "AMT", Place::Above},
    PanelControl{"MULTIMODE FILTER", {662, 250, 686, 274}, 245, "VEL", Place::Above},
    PanelControl{"MULTIMODE FILTER", {462, 278, 474, 288}, 270, "BYPSS", Place::Right},
    PanelControl{"MULTIMODE FILTER", {484, 303, 534, 315}, 269, "FILT TYPE", Place::Below, 5},
    PanelControl{"MULTIMODE FILTER", {546, 288, 578, 320}, 240, "CUT OFF", Place::Below},
    PanelControl{"MULTIMODE FILTER", {588, 288, 620, 320}, 240, "RES", Place::Below},
    PanelControl{"MULTIMODE FILTER", {630, 288, 662, 320}, 242, "RATE", Place::Below},
    PanelControl{"MULTIMODE FILTER", {672, 288, 704, 320}, 242, "DEPTH", Place::Below},
    // UNISON
    PanelControl{"UNISON", {321, 333, 345, 357}, 238, "OSC/VOICE", Place::Above},
    PanelControl{"UNISON", {386, 333, 410, 357}, 238, "DETUNE", Place::Above},
    PanelControl{"UNISON", {360, 342, 376, 350}, 0, nullptr, Place::None, 0, true},
    PanelControl{"UNISON", {425, 342, 441, 350}, 0, nullptr, Place::None, 0, true},
    // DELAY 1 and DELAY 2: knobs, sync lamps, and a field under each knob
    PanelControl{"DELAY 1", {52, 375, 72, 395}, 241, "TIME", Place::Above},
    PanelControl{"DELAY 1", {76, 375, 96, 395}, 241, "FDBK", Place::Above},
    PanelControl{"DELAY 1", {99, 375, 119, 395}, 241, "MIX", Place::Above},
    PanelControl{"DELAY 1", {133, 369, 145, 378}, 248, "SYNC", Place::Below},
    PanelControl{"DELAY 1", {52, 410, 70, 419}, 0, nullptr, Place::None, 0, true},
    PanelControl{"DELAY 1", {77, 410, 94, 419}, 0, nullptr, Place::None, 0, true},
    PanelControl{"DELAY 1", {102, 410, 119, 419}, 0, nullptr, Place::None, 0, true},
    PanelControl{"DELAY 2", {163, 375, 183, 395}, 241, "TIME", Place::Above},
    PanelControl{"DELAY 2", {187, 375, 207, 395}, 241, "FDBK", Place::Above},
    PanelControl{"DELAY 2", {211, 375, 231, 395}, 241, "MIX", Place::Above},
    PanelControl{"DELAY 2", {243, 369, 255, 378}, 248, "SYNC", Place::Below},
    PanelControl{"DELAY 2", {162, 410, 180, 419}, 0, nullptr, Place::None, 0, true},
    PanelControl{"DELAY 2", {186, 410, 203, 419}, 0, nullptr, Place::None, 0, true},
    PanelControl{"DELAY 2", {211, 410, 228, 419}, 0, nullptr, Place::None, 0, true},
    // FLANGER and CHORUS
    PanelControl{"FLANGER", {487, 375, 507, 395}, 241, "FREQ", Place::Above},
    PanelControl{"FLANGER", {512, 375, 532, 395}, 241, "FDBK", Place::Above},
    PanelControl{"FLANGER", {537, 375, 557, 395}, 241, "DPTH", Place::Above},
    PanelControl{"FLANGER", {562, 375, 582, 395}, 241, "RATE", Place::Above},
    PanelControl{"FLANGER", {587, 375, 607, 395}, 241, "AMNT", Place::Above},
    PanelControl{"FLANGER", {618, 369, 630, 378}, 248, "RNDM", Place::Below},
    PanelControl{"CHORUS", {646, 375, 666, 395}, 241, "RATE", Place::Above},
    PanelControl{"CHORUS", {670, 375, 690, 395}, 241, "DPTH", Place::Above},
    PanelControl{"CHORUS", {694, 375, 714, 395}, 241, "AMNT", Place::Above},
};

// Row 1 of the oscillators is numbered too; its selector carries the SHAPE column head.
inline constexpr PanelControl kOscillatorRow1{"OSCILLATORS", {69, 67, 136, 99}, 243, "1", Place::Left};

// Scale marks at the two ends of a knob's travel, printed under the knob.
struct ScaleMarks {
    Rect knob;
    const char* low;
    const char* high;
};

inline constexpr std::array kScales{
    ScaleMarks{{138, 144, 170, 176}, "-12", "+12"},  // SEMI, under the column
    ScaleMarks{{181, 144, 213, 176}, "-1", "+1"},    // FINE
    ScaleMarks{{224, 144, 256, 176}, "0", "10"},     // LEVEL
    ScaleMarks{{662, 72, 694, 104}, "0", "10"},      // OUTPUT
};

}  // namespace vnx::artwork
