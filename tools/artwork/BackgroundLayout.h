// Where the background prints its sections and labels. Every label hangs on the rectangle of
// the control it names, taken from the panel's control table (resources/PanelLayout.h); the
// section frames enclose their controls with a 4 px gap between neighbours.
#pragma once

#include <array>

#include "resources/PanelLayout.h"

namespace vnx::artwork {

using Rect = PanelRect;

// A section frame is its box minus an optional notch cut from the box's bottom-left corner
// (AMP ENV wraps around OSC LFO that way).
struct Section {
    const char* title;
    Rect box;
    Rect notch{};
    constexpr bool contains(const Rect& r) const {
        const bool inNotch = !notch.empty() && r.right > notch.left && r.left < notch.right && r.bottom > notch.top &&
                             r.top < notch.bottom;
        return box.contains(r) && !inNotch;
    }
};

inline constexpr std::array kSections{
    Section{"OSCILLATORS", {44, 40, 262, 198}}, Section{"AMP ENV", {266, 40, 396, 198}, {266, 108, 354, 198}},
    Section{"OSC LFO", {266, 112, 350, 198}},   Section{"PATCH", {400, 40, 650, 122}},
    Section{"OUTPUT", {654, 40, 722, 122}},     Section{"GENERATOR", {400, 126, 722, 198}},
    Section{"PROCESSOR", {44, 206, 296, 340}},  Section{"MULTIMODE FILTER", {452, 206, 722, 340}},
    Section{"UNISON", {300, 306, 448, 366}},    Section{"DELAY 1", {44, 348, 152, 428}},
    Section{"DELAY 2", {156, 348, 262, 428}},   Section{"FLANGER", {478, 348, 636, 428}},
    Section{"CHORUS", {640, 348, 722, 428}},
};

// The plate between PROCESSOR and MULTIMODE FILTER that carries the maker's mark, and the
// speaker-like grille between the delays and the flanger.
constexpr Rect kMakerPlate{300, 206, 448, 302};
constexpr Rect kGrille{284, 380, 456, 420};

enum class Place { Above, Below, Left, Right, None };

// A control as the background sees it: the section that holds it, and the printed label with
// its side.
struct Marking {
    const char* section;
    PanelRow row;
    const char* label;
    Place place;
    int nudge = 0;  // px added to the label's baseline, to line up a row
    constexpr const Rect& rect() const { return panelControl(row).rect; }
    // A number display or the name field, which the kit draws as a black box: the background
    // sets it in a recessed well.
    constexpr bool well() const { return panelControl(row).bitmap == 0; }
};

inline constexpr auto kMarkings = [] {
    using enum PanelRow;
    return std::array{
        // OSCILLATORS: column heads over row 1, row numbers left of the shape selectors.
        Marking{"OSCILLATORS", Osc1Shape, "SHAPE", Place::Above},
        Marking{"OSCILLATORS", Osc1Semi, "SEMI", Place::Above},
        Marking{"OSCILLATORS", Osc1Fine, "FINE", Place::Above},
        Marking{"OSCILLATORS", Osc1Level, "LEVEL", Place::Above},
        Marking{"OSCILLATORS", Osc2Shape, "2", Place::Left},
        Marking{"OSCILLATORS", Osc2Semi, nullptr, Place::None},
        Marking{"OSCILLATORS", Osc2Fine, nullptr, Place::None},
        Marking{"OSCILLATORS", Osc2Level, nullptr, Place::None},
        Marking{"OSCILLATORS", Osc3Shape, "3", Place::Left},
        Marking{"OSCILLATORS", Osc3Semi, nullptr, Place::None},
        Marking{"OSCILLATORS", Osc3Fine, nullptr, Place::None},
        Marking{"OSCILLATORS", Osc3Level, nullptr, Place::None},
        // AMP ENV and OSC LFO
        Marking{"AMP ENV", AmpAttack, "A", Place::Below},
        Marking{"AMP ENV", AmpDecay, "D", Place::Below},
        Marking{"AMP ENV", AmpSustain, "S", Place::Below},
        Marking{"AMP ENV", AmpRelease, "R", Place::Below},
        Marking{"AMP ENV", AmpVelocity, "VEL", Place::Below},
        Marking{"OSC LFO", OscLfoRate, "RATE", Place::Below},
        Marking{"OSC LFO", OscLfoDepth, "DPTH", Place::Below},
        // PATCH: arrows, name and number fields, LOAD and SAVE columns; OUTPUT
        Marking{"PATCH", PreviousPatch, nullptr, Place::None},
        Marking{"PATCH", NextPatch, nullptr, Place::None},
        Marking{"PATCH", PatchName, "NAME", Place::Above},
        Marking{"PATCH", ProgramNumber, "NO.", Place::Above},
        Marking{"PATCH", PatchLoad, "LOAD", Place::Above},
        Marking{"PATCH", PatchSave, "SAVE", Place::Above},
        Marking{"PATCH", BankLoad, nullptr, Place::None},
        Marking{"PATCH", BankSave, nullptr, Place::None},
        Marking{"OUTPUT", Output, nullptr, Place::None},
        // GENERATOR: the buttons carry their captions and numbers themselves.
        Marking{"GENERATOR", AddToPool, nullptr, Place::None},
        Marking{"GENERATOR", Populate, nullptr, Place::None},
        Marking{"GENERATOR", PopulateMore, nullptr, Place::None},
        Marking{"GENERATOR", Generator1, nullptr, Place::None},
        Marking{"GENERATOR", Generator2, nullptr, Place::None},
        Marking{"GENERATOR", Generator3, nullptr, Place::None},
        Marking{"GENERATOR", Generator4, nullptr, Place::None},
        Marking{"GENERATOR", Generator5, nullptr, Place::None},
        Marking{"GENERATOR", Generator6, nullptr, Place::None},
        Marking{"GENERATOR", Generator7, nullptr, Place::None},
        Marking{"GENERATOR", Generator8, nullptr, Place::None},
        Marking{"GENERATOR", Generator9, nullptr, Place::None},
        Marking{"GENERATOR", Generator10, nullptr, Place::None},
        Marking{"GENERATOR", Generator11, nullptr, Place::None},
        Marking{"GENERATOR", Generator12, nullptr, Place::None},
        Marking{"GENERATOR", Generator13, nullptr, Place::None},
        Marking{"GENERATOR", Generator14, nullptr, Place::None},
        Marking{"GENERATOR", Generator15, nullptr, Place::None},
        Marking{"GENERATOR", Generator16, nullptr, Place::None},
        // PROCESSOR
        Marking{"PROCESSOR", ProcessorAttack, "A", Place::Above},
        Marking{"PROCESSOR", ProcessorDecay, "D", Place::Above},
        Marking{"PROCESSOR", ProcessorSustain, "S", Place::Above},
        Marking{"PROCESSOR", ProcessorRelease, "R", Place::Above},
        Marking{"PROCESSOR", ProcessorAmount, "AMT", Place::Above},
        Marking{"PROCESSOR", ProcessorGlide, "GLIDE", Place::Above},
        Marking{"PROCESSOR", ProcessorMode, "MODE", Place::Above, 4},
        Marking{"PROCESSOR", ProcessorFunction, nullptr, Place::None},
        Marking{"PROCESSOR", ProcessorFunctionName, "FUNCTION", Place::Left},
        // MULTIMODE FILTER
        Marking{"MULTIMODE FILTER", FilterAttack, "A", Place::Above},
        Marking{"MULTIMODE FILTER", FilterDecay, "D", Place::Above},
        Marking{"MULTIMODE FILTER", FilterSustain, "S", Place::Above},
        Marking{"MULTIMODE FILTER", FilterRelease, "R", Place::Above},
        Marking{"MULTIMODE FILTER", FilterAmount, "AMT", Place::Above},
        Marking{"MULTIMODE FILTER", FilterVelocity, "VEL", Place::Above},
        Marking{"MULTIMODE FILTER", FilterBypass, "BYPSS", Place::Right},
        Marking{"MULTIMODE FILTER", FilterType, "FILT TYPE", Place::Below, 5},
        Marking{"MULTIMODE FILTER", FilterCutOff, "CUT OFF", Place::Below},
        Marking{"MULTIMODE FILTER", FilterResonance, "RES", Place::Below},
        Marking{"MULTIMODE FILTER", FilterRate, "RATE", Place::Below},
        Marking{"MULTIMODE FILTER", FilterDepth, "DEPTH", Place::Below},
        // UNISON
        Marking{"UNISON", UnisonOscillators, "OSC/VOICE", Place::Above},
        Marking{"UNISON", UnisonDetune, "DETUNE", Place::Above},
        Marking{"UNISON", UnisonOscillatorsDisplay, nullptr, Place::None},
        Marking{"UNISON", UnisonDetuneDisplay, nullptr, Place::None},
        // DELAY 1 and DELAY 2: knobs, sync lamps, and a field under each knob
        Marking{"DELAY 1", Delay1Time, "TIME", Place::Above},
        Marking{"DELAY 1", Delay1Feedback, "FDBK", Place::Above},
        Marking{"DELAY 1", Delay1Mix, "MIX", Place::Above},
        Marking{"DELAY 1", Delay1Sync, "SYNC", Place::Below},
        Marking{"DELAY 1", Delay1TimeDisplay, nullptr, Place::None},
        Marking{"DELAY 1", Delay1FeedbackDisplay, nullptr, Place::None},
        Marking{"DELAY 1", Delay1MixDisplay, nullptr, Place::None},
        Marking{"DELAY 2", Delay2Time, "TIME", Place::Above},
        Marking{"DELAY 2", Delay2Feedback, "FDBK", Place::Above},
        Marking{"DELAY 2", Delay2Mix, "MIX", Place::Above},
        Marking{"DELAY 2", Delay2Sync, "SYNC", Place::Below},
        Marking{"DELAY 2", Delay2TimeDisplay, nullptr, Place::None},
        Marking{"DELAY 2", Delay2FeedbackDisplay, nullptr, Place::None},
        Marking{"DELAY 2", Delay2MixDisplay, nullptr, Place::None},
        // FLANGER and CHORUS
        Marking{"FLANGER", FlangerFreq, "FREQ", Place::Above},
        Marking{"FLANGER", FlangerFeedback, "FDBK", Place::Above},
        Marking{"FLANGER", FlangerDepth, "DPTH", Place::Above},
        Marking{"FLANGER", FlangerRate, "RATE", Place::Above},
        Marking{"FLANGER", FlangerAmount, "AMNT", Place::Above},
        Marking{"FLANGER", FlangerRandom, "RNDM", Place::Below},
        Marking{"CHORUS", ChorusRate, "RATE", Place::Above},
        Marking{"CHORUS", ChorusDepth, "DPTH", Place::Above},
        Marking{"CHORUS", ChorusAmount, "AMNT", Place::Above},
    };
}();

// Row 1 of the oscillators is numbered too; its selector carries the SHAPE column head.
inline constexpr Marking kOscillatorRow1{"OSCILLATORS", PanelRow::Osc1Shape, "1", Place::Left};

// Scale marks at the two ends of a knob's travel, printed under the knob: the oscillator columns
// have theirs under the third row.
struct ScaleMarks {
    PanelRow knob;
    const char* low;
    const char* high;
};

inline constexpr std::array kScales{
    ScaleMarks{PanelRow::Osc3Semi, "-12", "+12"},
    ScaleMarks{PanelRow::Osc3Fine, "-1", "+1"},
    ScaleMarks{PanelRow::Osc3Level, "0", "10"},
    ScaleMarks{PanelRow::Output, "0", "10"},
};

}  // namespace vnx::artwork
