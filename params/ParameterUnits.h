// What a parameter value does, in the units a musician reads: hertz, milliseconds, semitones,
// decibels, percent, a wave or a function name. Worked out from the same laws the sound uses, at
// the 44.1 kHz the voices and effects run at whatever the host's rate. For the manual and for a
// value read-out on the panel. Texts are English and never depend on the locale; no shared state,
// any thread (they allocate: not for the audio thread).
#pragma once

#include <string>

namespace vnx {

// Value v (0..1) of parameter `index` as text with its unit: "712 Hz", "380 ms",
// "+6 semitones", "-12.2 dB", "saw", "12 Vocoder Style 1". Empty for an index outside 0..63.
std::string parameterValueText(int index, float v);

// The range of parameter `index` in words: "0 Hz to 20.0 kHz", "sine, pulse, saw or square",
// "off or on"; "no effect" for the parameters that do nothing. Empty outside 0..63.
std::string parameterRangeText(int index);

// What the parameter does, in a few words ("filter cutoff"); empty outside 0..63.
const char* parameterPurpose(int index);

// Whether the text of the parameter depends on the value at all (false for the switches' and
// shapes' steps and for the parameters without effect: their range says everything).
bool parameterHasScale(int index);

// The quantities behind the texts, for value v of the parameter named.
namespace units {
double cutoffHz(float v);               // 46 "filt cutoff": the ladder's cutoff
double envelopeSeconds(float v);        // envelope attack, decay and release times
double coarseSemitones(float v);        // oscillator coarse tuning, -12..+12
double fineCents(float v);              // oscillator fine tuning, -100..+100
double pitchLfoHz(float v);             // 12 "pitch mod rate": the pitch LFO
double vibratoHz(float v);              // 12 "pitch mod rate": the mod wheel's vibrato
double pitchDepthSemitones(float v);    // 13 "pitch mod depth": how far the LFO bends up
double filterLfoHz(float v);            // 42 "filt lfo rate"
double echoSeconds(float v);            // 49 / 53 delay time when not synced
double masterGainDb(float v);           // 63 "volume"; -infinity at 0
double glideMilliseconds(float v);      // 24 "perf porta": time to 90 % of a key-zone step
int detunedCopies(float v);             // 28 "total num of osc"
std::string echoDivisionText(float v);  // 49 / 53 delay time when synced: "1/8 beat"
}  // namespace units

}  // namespace vnx
