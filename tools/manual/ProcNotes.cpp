#include "ProcNotes.h"

namespace vnx::manual {

// "The modulation" is proc AMT times the proc envelope (upside down with MODE), times the
// key-zone value; oscillator 3 always passes by the function.
const std::array<const char*, kProcFunctions> kProcNotes = {
    "A short comb delay inside each voice whose delay the modulation moves: a hollow, jet-like "
    "flange. Each note starts dry and fades into the flange over its first tenth of a second.",
    "Bends oscillators 1 and 2 up by as much as four octaves (48 semitones) as the modulation rises; "
    "the tone itself is left as it is.",
    "The same bend over one octave (12 semitones).",
    "Multiplies the oscillators by a sine tied to oscillator 1's pitch, which climbs as the modulation "
    "rises: clangorous, bell-like sidebands.",
    "Three vowel formants that move from an open \"ah\" toward \"oh\".",
    "Three vowel formants that move from \"ee\" toward \"ah\".",
    "Three formants that sweep far upward: from a dark \"oo\" to a bright, whistling edge.",
    "Three narrow bands swept up from the bass to the treble, falling back a step every hundredth of "
    "the modulation: a stuttering, stepped sweep.",
    "The same three narrow bands swept smoothly: a resonant, whistling sweep.",
    "Crushes the sound to a few levels with a little noise, twice, through two bands that rise with the "
    "modulation: a rough, radio-like distortion.",
    "Cross-fades the oscillators into noise that follows the proc envelope: breath, air and hiss.",
    "Six formant bands that slide down together: a darker, vocoded voice.",
    "Six very narrow bands that close toward the bass: hollow and nasal.",
    "Six bands of which the low ones slide down and the high ones up: the spectrum spreads apart.",
    "Six narrow bands that spread upward: from a dull murmur to a bright, hollow buzz.",
    "Replaces part of the sound by a fourth oscillator whose pitch a chaotic sequence drives: "
    "unstable, growling tones.",
    "Oscillator 1 jumps to a new pitch every 10 ms, up to two octaves either way, as a chaotic "
    "sequence dictates.",
    "The same chaotic jumps for all three oscillators, each over its own range: jittering clusters.",
    "Folds the sound onto four levels: a square, buzzy tone at full modulation.",
    "Replaces the upper half of each wave by a fixed eight-step pattern: a gritty, 8-bit buzz.",
    "Six bands that move down and grow quieter: the tone darkens as the modulation rises.",
    "Six bands sweeping from the treble toward the bass: a falling, phasing sweep.",
    "Six bands that rise and grow louder: brighter and more nasal.",
    "Six bands that spread upward from a fixed bass band: from dark to hollow and bright.",
    "Two all-pass stages mixed with the dry sound; the modulation moves the notches: gentle phasing.",
    "The same phaser with strong feedback: sharper, resonant phasing.",
    "Fades from oscillator 2 to oscillator 1 as the modulation rises.",
    "Switches from oscillator 2 to oscillator 1 when the modulation passes one half.",
    "A resonant two-pole low-pass with bit-pattern distortion. The modulation feeds it and opens it, "
    "so it is silent at none; oscillators 1 and 2 set its level.",
    "The high-pass counterpart of LP Dist Filter A.",
    "The distortion low-pass with a steady, stronger resonance.",
    "The high-pass counterpart of LP Dist Filter B.",
    "The distortion low-pass whose cutoff jitters at random every sample: noisy and crackling.",
    "The high-pass counterpart of LP Dist Filter C.",
};

}  // namespace vnx::manual
