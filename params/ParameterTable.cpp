#include "params/ParameterTable.h"

namespace vnx {

namespace {

using M = Mapping;
using E = EnvelopeId;
using F = EnvelopeField;

constexpr ParameterSpec env(int index, const char* name, const char* label, const char* key, float init,
                            EnvelopeId envelope, EnvelopeField field) {
    return {index, name, label, key, init, M::envelopeStage, envelope, field, -1};
}

constexpr ParameterSpec delay(int index, const char* name, const char* label, const char* key, float init,
                              int channel) {
    return {index, name, label, key, init, M::delayTime, E::none, F::attack, channel};
}

constexpr std::array<ParameterSpec, kNumParameters> kTable{{
    {0, "Wave1   ", " amount ", "osc1 shape", 0.0f, M::plain},
    {1, "Coarse1 ", " amount ", "osc1 coarse", 0.0f, M::plain},
    {2, "Fine1   ", " amount ", "osc1 fine", 0.0f, M::bipolarCurve},
    {3, "Vol1    ", " amount ", "osc1 vol", 0.0f, M::plain},
    {4, "Wave2   ", " amount ", "osc2 shape", 0.0f, M::plain},
    {5, "Coarse2 ", " amount ", "osc2 coarse", 0.0f, M::plain},
    {6, "Fine2   ", " amount ", "osc2 fine", 0.0f, M::bipolarCurve},
    {7, "Vol2    ", " amount ", "osc2 vol", 0.0f, M::plain},
    {8, "Wave3   ", " amount ", "osc3 shape", 0.0f, M::plain},
    {9, "Coarse3 ", " amount ", "osc3 coarse", 0.0f, M::plain},
    {10, "Fine3   ", " amount ", "osc3 fine", 0.0f, M::bipolarCurve},
    {11, "Vol3    ", " amount ", "osc3 vol", 0.0f, M::plain},
    {12, "PitcRate", " amount ", "pitch mod rate", 0.0f, M::plain},
    {13, "PitcDpth", " amount ", "pitch mod depth", 0.0f, M::bipolarCurve},
    env(14, "FltAttac", " amount ", "filt attack", 0.0f, E::filter, F::attack),
    env(15, "FltrDcay", " amount ", "filt decay", 0.0f, E::filter, F::decay),
    env(16, "FltrSstn", " amount ", "filt sustain", 0.5f, E::filter, F::sustain),
    env(17, "FltrRles", " amount ", "filt release", 0.5f, E::filter, F::release),
    env(18, "ProcAtac", " amount ", "proc attack", 0.5f, E::proc, F::attack),
    env(19, "ProcDecy", " amount ", "proc decay", 0.5f, E::proc, F::decay),
    env(20, "ProcSust", " amount ", "proc sustain", 0.5f, E::proc, F::sustain),
    env(21, "ProcRlse", " amount ", "proc release", 0.5f, E::proc, F::release),
    {22, "FlangMix", " amount ", "flang mix", 0.5f, M::plain},
    {23, "FltEnAmn", " amount ", "filt env amount", 0.5f, M::plain},
    {24, "Osci1pan", " amount ", "perf porta", 0.5f, M::plain},
    {25, "Osci2pan", " amount ", "not used", 0.5f, M::plain},
    {26, "Osci3pan", " amount ", "not used", 0.0f, M::plain},
    {27, "not used", " amount ", "not used", 0.0f, M::plain},
    {28, "TotNumOs", " num  ", "total num of osc", 0.5f, M::oscillatorCount},
    {29, "DetuneOs", "amount", "detune osc", 0.5f, M::detune},
    {30, "PrcInvrt", " on/off ", "proc invert", 0.0f, M::plain},
    {31, "ChrusMix", " amount ", "chor mix", 0.0f, M::half},
    {32, "FlLfoRat", " rate   ", "flang rate", 0.5f, M::bipolarCurveTenth},
    {33, "FlLfoDpt", " depth  ", "flang depth", 1.0f, M::plain},
    {34, "FlLfoFrq", " freq   ", "flang freq", 0.5f, M::plain},
    {35, "FlLfoFed", " feedb  ", "flang feed", 0.3f, M::sixTenths},
    {36, "FlLfoSnc", " on/off ", "flang sync", 0.0f, M::plain},
    {37, "AmpVelo", " amount ", "amp velo", 0.0f, M::plain},
    {38, "not used", "not used", "not used", 0.0f, M::plain},
    {39, "not used", "not used", "filt bypass", 0.0f, M::plain},
    {40, "ChorRate", "ch rate ", "chor rate", 0.0f, M::tenth},
    {41, "ChorDpth", "ch depth", "chor depth", 0.0f, M::plain},
    {42, "FiltRate", " rate   ", "filt lfo rate", 0.5f, M::curveTenth},
    {43, "FiltDpth", " depth  ", "filt lfo depth", 1.0f, M::plain},
    {44, "FiltSync", " on/off ", "filt lfo sync", 0.0f, M::plain},
    {45, "FiltVelo", " amount ", "filt velo", 0.0f, M::plain},
    {46, "FiltCut ", " freq   ", "filt cutoff", 0.5f, M::curve},
    {47, "FiltReso", " amount ", "filt resonance", 0.5f, M::plain},
    {48, "not used", "not used", "not used", 0.0f, M::plain},
    delay(49, "Ldelay  ", " time   ", "ldel time", 0.5f, 0),
    {50, "LdelMix ", " mix    ", "ldel mix", 0.5f, M::plain},
    {51, "LdelFdbk", "feedback", "ldel feed", 0.5f, M::plain},
    {52, "Sync    ", " on/off ", "ldel sync", 0.0f, M::plain},
    delay(53, "Rdelay  ", " time   ", "rdel time", 0.5f, 1),
    {54, "RdelMix ", " mix    ", "rdel mix", 0.5f, M::plain},
    {55, "RdelFdbk", "feedback", "rdel feed", 0.5f, M::plain},
    {56, "Sync    ", " on/off ", "rdel sync", 0.0f, M::plain},
    {57, "ProcFunct", "Func", "proc function", 0.0f, M::plain},
    {58, "ProcAmoun", " Amount ", "proc amount", 0.5f, M::plain},
    env(59, "Attack", " Min/Max", "amp attack", 0.0f, E::amplitude, F::attack),
    env(60, "Decay", " Min/Max", "amp decay", 0.5f, E::amplitude, F::decay),
    env(61, "Sustain", " Min/Max", "amp sustain", 0.5f, E::amplitude, F::sustain),
    env(62, "Releas", " Min/Max", "amp release", 0.5f, E::amplitude, F::release),
    {63, "Main Vol", " Min/Max", "volume", 0.5f, M::masterGain},
}};

// Rows are keyed by index: a row out of place stops the build.
constexpr bool rowsInOrder() {
    for (int i = 0; i < kNumParameters; ++i) {
        if (kTable[i].index != i) {
            return false;
        }
    }
    return true;
}
static_assert(rowsInOrder(), "parameter rows must stand at their index");

}  // namespace

const std::array<ParameterSpec, kNumParameters> parameterTable = kTable;

}  // namespace vnx
