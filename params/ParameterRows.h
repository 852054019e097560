// The rows of the parameter table (params/ParameterTable.h), one per parameter, at their index.
// Everything the instrument knows of a parameter is in its row.
#pragma once

#include <array>
#include <cstddef>

#include "common/SoundConstants.h"
#include "params/ParameterTable.h"

namespace vnx {

namespace parameter_rows {

using M = Mapping;
using E = EnvelopeId;
using F = EnvelopeField;
using U = Unit;
using G = ParameterGroup;

constexpr ParameterSpec row(int index, const char* name, const char* label, const char* key, float init, Mapping m) {
    return {index, name, label, key, init, m};
}

constexpr ParameterSpec env(int index, const char* name, const char* label, const char* key, float init,
                            EnvelopeId envelope, EnvelopeField field) {
    return {index, name, label, key, init, M::envelopeStage, envelope, field};
}

constexpr ParameterSpec delay(int index, const char* name, const char* label, const char* key, float init,
                              int channel) {
    return {index, name, label, key, init, M::delayTime, E::none, F::attack, channel};
}

}  // namespace parameter_rows

inline constexpr std::array<ParameterSpec, kNumParameters> kParameterRows = [] {
    using namespace parameter_rows;
    return std::array<ParameterSpec, kNumParameters>{{
        row(0, "Wave1   ", " amount ", "osc1 shape", 0.0f, M::plain)
            .in(U::shape, "oscillator 1 wave")
            .reset(0.0f)
            .of(G::oscillator1),
        row(1, "Coarse1 ", " amount ", "osc1 coarse", 0.0f, M::plain)
            .in(U::coarse, "oscillator 1 coarse tuning")
            .reset(0.5f)
            .of(G::oscillator1),
        row(2, "Fine1   ", " amount ", "osc1 fine", 0.0f, M::bipolarCurve)
            .in(U::fine, "oscillator 1 fine tuning")
            .reset(0.5f)
            .of(G::oscillator1),
        row(3, "Vol1    ", " amount ", "osc1 vol", 0.0f, M::plain)
            .in(U::percent, "oscillator 1 level")
            .reset(0.5f)
            .of(G::oscillator1),
        row(4, "Wave2   ", " amount ", "osc2 shape", 0.0f, M::plain)
            .in(U::shape, "oscillator 2 wave")
            .reset(0.0f)
            .of(G::oscillator2),
        row(5, "Coarse2 ", " amount ", "osc2 coarse", 0.0f, M::plain)
            .in(U::coarse, "oscillator 2 coarse tuning")
            .reset(0.5f)
            .of(G::oscillator2),
        row(6, "Fine2   ", " amount ", "osc2 fine", 0.0f, M::bipolarCurve)
            .in(U::fine, "oscillator 2 fine tuning")
            .reset(0.5f)
            .of(G::oscillator2),
        row(7, "Vol2    ", " amount ", "osc2 vol", 0.0f, M::plain)
            .in(U::percent, "oscillator 2 level")
            .reset(0.5f)
            .of(G::oscillator2),
        row(8, "Wave3   ", " amount ", "osc3 shape", 0.0f, M::plain)
            .in(U::shape, "oscillator 3 wave")
            .reset(0.0f)
            .of(G::oscillator3),
        row(9, "Coarse3 ", " amount ", "osc3 coarse", 0.0f, M::plain)
            .in(U::coarse, "oscillator 3 coarse tuning")
            .reset(0.5f)
            .of(G::oscillator3),
        row(10, "Fine3   ", " amount ", "osc3 fine", 0.0f, M::bipolarCurve)
            .in(U::fine, "oscillator 3 fine tuning")
            .reset(0.5f)
            .of(G::oscillator3),
        row(11, "Vol3    ", " amount ", "osc3 vol", 0.0f, M::plain)
            .in(U::percent, "oscillator 3 level")
            .reset(0.5f)
            .of(G::oscillator3),
        row(12, "PitcRate", " amount ", "pitch mod rate", 0.0f, M::plain)
            .in(U::pitchModRate, "pitch LFO rate and mod wheel vibrato rate")
            .reset(0.5f)
            .of(G::pitch),
        row(13, "PitcDpth", " amount ", "pitch mod depth", 0.0f, M::bipolarCurve)
            .in(U::pitchModDepth, "pitch LFO depth (upward only)")
            .reset(0.5f)
            .of(G::pitch),
        env(14, "FltAttac", " amount ", "filt attack", 0.0f, E::filter, F::attack)
            .in(U::envelopeTime, "filter envelope attack time")
            .reset(0.5f)
            .of(G::filterEnvelope),
        env(15, "FltrDcay", " amount ", "filt decay", 0.0f, E::filter, F::decay)
            .in(U::envelopeTime, "filter envelope decay time")
            .reset(0.5f)
            .of(G::filterEnvelope),
        env(16, "FltrSstn", " amount ", "filt sustain", 0.5f, E::filter, F::sustain)
            .in(U::percent, "filter envelope sustain level")
            .reset(0.5f)
            .of(G::filterEnvelope),
        env(17, "FltrRles", " amount ", "filt release", 0.5f, E::filter, F::release)
            .in(U::envelopeTime, "filter envelope release time")
            .reset(0.05f)
            .of(G::filterEnvelope),
        env(18, "ProcAtac", " amount ", "proc attack", 0.5f, E::proc, F::attack)
            .in(U::envelopeTime, "proc envelope attack time")
            .reset(1.0f)
            .of(G::procEnvelope),
        env(19, "ProcDecy", " amount ", "proc decay", 0.5f, E::proc, F::decay)
            .in(U::envelopeTime, "proc envelope decay time")
            .reset(0.0f)
            .of(G::procEnvelope),
        env(20, "ProcSust", " amount ", "proc sustain", 0.5f, E::proc, F::sustain)
            .in(U::percent, "proc envelope sustain level")
            .reset(0.5f)
            .of(G::procEnvelope),
        env(21, "ProcRlse", " amount ", "proc release", 0.5f, E::proc, F::release)
            .in(U::envelopeTime, "proc envelope release time")
            .reset(0.5f)
            .of(G::procEnvelope),
        row(22, "FlangMix", " amount ", "flang mix", 0.5f, M::plain)
            .in(U::percent, "flanger mix")
            .reset(0.05f)
            .of(G::flanger),
        row(23, "FltEnAmn", " amount ", "filt env amount", 0.5f, M::plain)
            .in(U::percent, "how far the filter envelope opens the filter")
            .reset(1.0f)
            .of(G::filterEnvelope),
        row(24, "Osci1pan", " amount ", "perf porta", 0.5f, M::plain)
            .in(U::glide, "glide of the key-zone value (notes at or below the split key)")
            .reset(1.0f)
            .of(G::proc),
        row(25, "Osci2pan", " amount ", "not used", 0.5f, M::plain).in(U::noEffect, "nothing").of(G::none),
        row(26, "Osci3pan", " amount ", "not used", 0.0f, M::plain).in(U::noEffect, "nothing").of(G::none),
        row(27, "not used", " amount ", "not used", 0.0f, M::plain).in(U::noEffect, "nothing").of(G::none),
        row(28, "TotNumOs", " num  ", "total num of osc", 0.5f, M::oscillatorCount)
            .in(U::copies, "detuned copies of the whole sound (unison)")
            .reset(0.5f)
            .of(G::unison),
        row(29, "DetuneOs", "amount", "detune osc", 0.5f, M::detune)
            .in(U::detune, "detune between the copies")
            .reset(0.5f)
            .of(G::unison),
        row(30, "PrcInvrt", " on/off ", "proc invert", 0.0f, M::plain)
            .toggle("turns the proc modulation upside down", "off", "inverted")
            .of(G::proc),
        row(31, "ChrusMix", " amount ", "chor mix", 0.0f, M::half)
            .in(U::percent, "chorus mix", 0.5)
            .reset(0.5f)
            .of(G::chorus),
        row(32, "FlLfoRat", " rate   ", "flang rate", 0.5f, M::bipolarCurveTenth)
            .in(U::flangeRate, "flanger sweep rate")
            .reset(0.5f)
            .of(G::flanger),
        row(33, "FlLfoDpt", " depth  ", "flang depth", 1.0f, M::plain)
            .in(U::percent, "flanger sweep depth")
            .reset(0.75f)
            .of(G::flanger),
        row(34, "FlLfoFrq", " freq   ", "flang freq", 0.5f, M::plain)
            .in(U::flangeDelay, "flanger delay (the comb's pitch)")
            .reset(0.0f)
            .of(G::flanger),
        row(35, "FlLfoFed", " feedb  ", "flang feed", 0.3f, M::sixTenths)
            .in(U::percent, "flanger feedback", 0.6)
            .reset(0.5f)
            .of(G::flanger),
        row(36, "FlLfoSnc", " on/off ", "flang sync", 0.0f, M::plain)
            .toggle("flanger modulation", "sweep", "random steps")
            .of(G::flanger),
        row(37, "AmpVelo", " amount ", "amp velo", 0.0f, M::plain)
            .in(U::percent, "how much velocity sets the level")
            .reset(0.0f)
            .of(G::amplitude),
        row(38, "not used", "not used", "not used", 0.0f, M::plain).in(U::noEffect, "nothing").of(G::none),
        row(39, "not used", "not used", "filt bypass", 0.0f, M::plain)
            .toggle("filter bypass", "filter on", "bypassed")
            .of(G::filter),
        row(40, "ChorRate", "ch rate ", "chor rate", 0.0f, M::tenth)
            .in(U::chorusRate, "chorus sweep rate")
            .reset(0.5f)
            .of(G::chorus),
        row(41, "ChorDpth", "ch depth", "chor depth", 0.0f, M::plain)
            .in(U::chorusDepth, "chorus detune depth")
            .reset(0.5f)
            .of(G::chorus),
        row(42, "FiltRate", " rate   ", "filt lfo rate", 0.5f, M::curveTenth)
            .in(U::filterLfoRate, "filter LFO rate")
            .reset(0.5f)
            .of(G::filter),
        row(43, "FiltDpth", " depth  ", "filt lfo depth", 1.0f, M::plain)
            .in(U::percent, "filter LFO depth")
            .reset(0.5f)
            .of(G::filter),
        row(44, "FiltSync", " on/off ", "filt lfo sync", 0.0f, M::plain)
            .toggle("filter type", "low-pass", "high-pass")
            .of(G::filter),
        row(45, "FiltVelo", " amount ", "filt velo", 0.0f, M::plain)
            .in(U::percent, "how much velocity opens the filter envelope")
            .reset(0.0f)
            .of(G::filterEnvelope),
        row(46, "FiltCut ", " freq   ", "filt cutoff", 0.5f, M::curve)
            .in(U::cutoff, "filter cutoff")
            .reset(0.5f)
            .of(G::filter),
        row(47, "FiltReso", " amount ", "filt resonance", 0.5f, M::plain)
            .in(U::percent, "filter resonance", sound::kResonanceScale)
            .reset(0.5f)
            .of(G::filter),
        row(48, "not used", "not used", "not used", 0.0f, M::plain).in(U::noEffect, "nothing").of(G::none),
        delay(49, "Ldelay  ", " time   ", "ldel time", 0.5f, 0)
            .in(U::echoTime, "left echo time")
            .reset(0.5f)
            .of(G::echoes),
        row(50, "LdelMix ", " mix    ", "ldel mix", 0.5f, M::plain)
            .in(U::percent, "left echo mix")
            .reset(0.5f)
            .of(G::echoes),
        row(51, "LdelFdbk", "feedback", "ldel feed", 0.5f, M::plain)
            .in(U::percent, "left echo feedback", sound::kEchoFeedbackScale)
            .reset(0.5f)
            .of(G::echoes),
        row(52, "Sync    ", " on/off ", "ldel sync", 0.0f, M::plain)
            .toggle("left echo time follows the host tempo", "free", "synced")
            .of(G::echoes),
        delay(53, "Rdelay  ", " time   ", "rdel time", 0.5f, 1)
            .in(U::echoTime, "right echo time")
            .reset(0.5f)
            .of(G::echoes),
        row(54, "RdelMix ", " mix    ", "rdel mix", 0.5f, M::plain)
            .in(U::percent, "right echo mix")
            .reset(0.5f)
            .of(G::echoes),
        row(55, "RdelFdbk", "feedback", "rdel feed", 0.5f, M::plain)
            .in(U::percent, "right echo feedback", sound::kEchoFeedbackScale)
            .reset(0.5f)
            .of(G::echoes),
        row(56, "Sync    ", " on/off ", "rdel sync", 0.0f, M::plain)
            .toggle("right echo time follows the host tempo", "free", "synced")
            .of(G::echoes),
        row(57, "ProcFunct", "Func", "proc function", 0.0f, M::plain)
            .in(U::procFunction, "proc function")
            .reset(0.0f)
            .of(G::proc),
        row(58, "ProcAmoun", " Amount ", "proc amount", 0.5f, M::plain)
            .in(U::percent, "proc amount: how far the proc envelope drives the function")
            .reset(0.5f)
            .of(G::proc),
        env(59, "Attack", " Min/Max", "amp attack", 0.0f, E::amplitude, F::attack)
            .in(U::envelopeTime, "amplitude envelope attack time")
            .reset(0.0f)
            .of(G::amplitude),
        env(60, "Decay", " Min/Max", "amp decay", 0.5f, E::amplitude, F::decay)
            .in(U::envelopeTime, "amplitude envelope decay time")
            .reset(1.0f)
            .of(G::amplitude),
        env(61, "Sustain", " Min/Max", "amp sustain", 0.5f, E::amplitude, F::sustain)
            .in(U::percent, "amplitude envelope sustain level")
            .reset(1.0f)
            .of(G::amplitude),
        env(62, "Releas", " Min/Max", "amp release", 0.5f, E::amplitude, F::release)
            .in(U::envelopeTime, "amplitude envelope release time")
            .reset(0.0f)
            .of(G::amplitude),
        row(63, "Main Vol", " Min/Max", "volume", 0.5f, M::masterGain)
            .in(U::volume, "main volume")
            .reset(0.5f)
            .of(G::output),
    }};
}();

// Rows are keyed by index: a row out of place stops the build.
constexpr bool parameterRowsInOrder() {
    for (int i = 0; i < kNumParameters; ++i) {
        if (kParameterRows[static_cast<size_t>(i)].index != i) {
            return false;
        }
    }
    return true;
}
static_assert(parameterRowsInOrder(), "parameter rows must stand at their index");

}  // namespace vnx
