#include "params/ParameterUnits.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

#include "common/CurveTable.h"
#include "common/ProcFunctions.h"
#include "common/SoundConstants.h"
#include "common/WaveSet.h"
#include "params/EngineInput.h"
#include "params/EnvelopeSteps.h"
#include "params/ParameterTable.h"

namespace vnx {

namespace {

constexpr double kRate = sound::kProcessingRate;  // Hz, the rate the voices and effects run at
constexpr double kStepSeconds = 0.01;             // one envelope step, one control tick
constexpr double kEchoCapacity = sound::kEchoCapacity;

// Locale-independent number with a fixed count of decimals.
std::string fixed(double value, int decimals) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    std::string out(text, result.ptr);
    if (out.find_first_not_of("-0.") == std::string::npos) {
        out.erase(0, out.front() == '-' ? 1 : 0);  // no "-0"
    }
    return out;
}

// With sign, and without a fractional part that is zero: "+6", "-4.5", "0".
std::string signedNumber(double value, int decimals) {
    std::string text = fixed(value, decimals);
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0') {
            text.pop_back();
        }
        if (text.back() == '.') {
            text.pop_back();
        }
    }
    if (text != "0" && text.front() != '-') {
        text.insert(0, "+");
    }
    return text;
}

// Three significant figures at most, kHz from 1000 Hz: "0.15 Hz", "4.34 Hz", "712 Hz", "3.8 kHz".
std::string hertz(double hz) {
    if (hz >= 1000.0) {
        return fixed(hz / 1000.0, hz >= 10000.0 ? 1 : 2) + " kHz";
    }
    return fixed(hz, hz >= 100.0 ? 0 : hz >= 10.0 ? 1 : 2) + " Hz";
}

// "0 ms", "380 ms", "1.8 s", "29.9 s", "147 min".
std::string duration(double seconds) {
    if (seconds < 1.0) {
        return fixed(seconds * 1000.0, 0) + " ms";
    }
    if (seconds >= 100.0) {
        return fixed(seconds / 60.0, 0) + " min";
    }
    return fixed(seconds, seconds >= 10.0 ? 1 : 2) + " s";
}

// The vibrato is worked out once per 10 ms tick: from 50 Hz on it no longer follows its rate.
constexpr double kFastestVibratoHz = 50.0;

std::string vibrato(double hz) {
    return hz >= kFastestVibratoHz ? "50 Hz or more" : hertz(hz);
}

// "a to b unit" when both ends are numbers in the same unit, else "a to b".
std::string span(const std::string& a, const std::string& b) {
    const size_t unitA = a.rfind(' ');
    const size_t unitB = b.rfind(' ');
    const auto numeric = [](const std::string& text) {
        return !text.empty() && (std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '+' || text[0] == '-');
    };
    if (unitA != std::string::npos && unitB != std::string::npos && a.find(' ') == unitA && b.find(' ') == unitB &&
        a.substr(unitA) == b.substr(unitB) && numeric(a) && numeric(b)) {
        return a.substr(0, unitA) + " to " + b;
    }
    return a + " to " + b;
}

std::string percent(double share) {
    return fixed(share * 100.0, 0) + " %";
}

double cents(double ratio) {
    return 1200.0 * std::log2(ratio);
}

const char* kWaveNames[] = {"sine", "pulse", "saw", "square"};

std::string text(const ParameterSpec& row, float v) {
    using namespace units;
    switch (row.unit) {
        case Unit::shape:
            return kWaveNames[waveSetOf(v)];
        case Unit::coarse: {
            const std::string n = signedNumber(coarseSemitones(v), 1);
            return n + (n == "+1" || n == "-1" ? " semitone" : " semitones");
        }
        case Unit::fine:
            return signedNumber(fineCents(v), 0) + " cents";
        case Unit::percent:
            return percent(v * row.percentScale);
        case Unit::pitchModRate:
            return "LFO " + hertz(pitchLfoHz(v)) + ", vibrato " + vibrato(vibratoHz(v));
        case Unit::pitchModDepth:
            return fixed(pitchDepthSemitones(v), 2) + " semitone";
        case Unit::envelopeTime:
            return duration(envelopeSeconds(v));
        case Unit::glide: {
            const double ms = glideMilliseconds(v);
            return std::isfinite(ms) ? "90 % in " + duration(ms / 1000.0) : "held (never moves)";
        }
        case Unit::noEffect:
            return "no effect";
        case Unit::copies: {
            const int n = detunedCopies(v);
            return n == 0 ? "no copies" : n == 1 ? "1 copy" : std::to_string(n) + " copies";
        }
        case Unit::detune: {
            // The first copy on the left runs fastest, the first on the right slowest.
            const double d = engineInputFor(Mapping::detune, v);
            return signedNumber(cents(1.0 + 0.4 * d), 1) + " / " + signedNumber(cents(1.0 - 0.2 * d), 1) + " cents";
        }
        case Unit::toggle:
            return v == 0.0f ? row.offText : row.onText;
        case Unit::flangeRate: {
            const double rho = engineInputFor(Mapping::bipolarCurveTenth, v);  // sweeps per second
            return "sweep " + duration(1.0 / rho) + ", random " + fixed(100.0 * rho, 1) + "/s";
        }
        case Unit::flangeDelay: {
            const double slots = sound::kFlangerTapDistance + 1 - std::floor(v * sound::kFlangerSweepSlots);
            const double samples = slots / 2.0;
            return fixed(samples / kRate * 1000.0, 2) + " ms";
        }
        case Unit::chorusRate:
            return hertz(engineInputFor(Mapping::tenth, v) * 10.0);
        case Unit::chorusDepth: {
            const double spread = sound::kChorusSpread * v;
            return signedNumber(cents(sound::kChorusRightRate + spread), 0) + " / " +
                   signedNumber(cents(sound::kChorusLeftRate - spread), 0) + " cents";
        }
        case Unit::filterLfoRate:
            return hertz(filterLfoHz(v));
        case Unit::cutoff:
            return hertz(cutoffHz(v));
        case Unit::echoTime:
            return duration(echoSeconds(v));
        case Unit::procFunction: {
            const int n = procFunctionFor(v);
            return std::to_string(n) + " " + kProcFunctionNames[static_cast<size_t>(n - 1)];
        }
        case Unit::volume: {
            const double db = masterGainDb(v);
            return std::isfinite(db) ? signedNumber(db, 1) + " dB" : "silent";
        }
    }
    return {};
}

}  // namespace

namespace units {

double cutoffHz(float v) {
    // The ladder's coefficient F is the fraction of the Nyquist frequency it passes:
    // F = curveOf(v) · 40000 / rate, at most 0.99.
    const double coefficient =
        std::min(static_cast<double>(curveOf(v)) * sound::kCutoffScale / kRate, static_cast<double>(sound::kCutoffCap));
    return coefficient * kRate / 2.0;
}

double envelopeSeconds(float v) {
    return envelopeSteps(v) * kStepSeconds;
}

double coarseSemitones(float v) {
    return (static_cast<double>(v) - 0.5) * 24.0;
}

double fineCents(float v) {
    return (static_cast<double>(v) - 0.5) * 200.0;
}

double pitchLfoHz(float v) {
    return 10.0 * v;
}

double vibratoHz(float v) {
    // One vibrato cycle lasts (1 − v) · rate / 1000 steps, v limited to 0.01..0.99.
    const double e = std::clamp(static_cast<double>(v), 0.01, 0.99);
    return 1.0 / ((1.0 - e) * kRate / 1000.0 * kStepSeconds);
}

double pitchDepthSemitones(float v) {
    return bipolarCurveOf(v);
}

double filterLfoHz(float v) {
    return engineInputFor(Mapping::curveTenth, v) * 100.0;  // the phase turns rate · 100 times a second
}

double echoSeconds(float v) {
    return std::trunc(kEchoCapacity * v) / kRate;
}

double masterGainDb(float v) {
    const double gain = engineInputFor(Mapping::masterGain, v);
    return gain > 0.0 ? 20.0 * std::log10(gain) : -std::numeric_limits<double>::infinity();
}

double glideMilliseconds(float v) {
    // Two one-pole stages, each moving by (1 − k) of the way per 10 ms tick; a key-zone step
    // from 0 to 1, counted until the second stage passes 0.9.
    const double k = v;
    double z1 = 0.0;
    double z2 = 0.0;
    for (int tick = 1; tick <= 100000; ++tick) {
        z1 = k * z1 + (1.0 - k);
        z2 = k * z2 + (1.0 - k) * z1;
        if (z2 >= 0.9) {
            return tick * kStepSeconds * 1000.0;
        }
    }
    return std::numeric_limits<double>::infinity();
}

int detunedCopies(float v) {
    return static_cast<int>((engineInputFor(Mapping::oscillatorCount, v) - 3.0f) / 3.0f);
}

std::string echoDivisionText(float v) {
    // The synced echo is one beat of the host tempo, halved while it exceeds the echo buffer,
    // then divided by 1 to 128.
    constexpr float kFrom[] = {0.875f, 0.75f, 0.625f, 0.5f, 0.375f, 0.25f, 0.125f};
    int divisor = 1;
    for (const float from : kFrom) {
        if (v >= from) {
            break;
        }
        divisor *= 2;
    }
    return divisor == 1 ? "1 beat" : "1/" + std::to_string(divisor) + " beat";
}

}  // namespace units

std::string parameterValueText(int index, float v) {
    if (!isParameterIndex(index)) {
        return {};
    }
    return text(parameterTable[static_cast<size_t>(index)], v);
}

std::string parameterRangeText(int index) {
    if (!isParameterIndex(index)) {
        return {};
    }
    const ParameterSpec& row = parameterTable[static_cast<size_t>(index)];
    switch (row.unit) {
        case Unit::shape:
            return "sine, pulse, saw or square";
        case Unit::noEffect:
            return "no effect";
        case Unit::toggle:
            return std::string(row.offText) + " (0) or " + row.onText + " (any other value)";
        case Unit::procFunction:
            return "functions 1 to " + std::to_string(kProcFunctions);
        case Unit::echoTime:
            return span(text(row, 0.0f), text(row, 1.0f)) + "; synced: " + units::echoDivisionText(0.0f) + " to " +
                   units::echoDivisionText(1.0f);
        case Unit::pitchModRate:
            return "LFO " + span(hertz(units::pitchLfoHz(0.0f)), hertz(units::pitchLfoHz(1.0f))) + "; vibrato " +
                   hertz(units::vibratoHz(0.0f)) + " to " + vibrato(units::vibratoHz(1.0f));
        case Unit::flangeRate: {
            const double slowest = engineInputFor(Mapping::bipolarCurveTenth, 0.0f);
            const double fastest = engineInputFor(Mapping::bipolarCurveTenth, 1.0f);
            return "sweeps of " + duration(1.0 / slowest) + " to " + duration(1.0 / fastest) + "; random " +
                   fixed(100.0 * slowest, 1) + " to " + fixed(100.0 * fastest, 1) + " steps/s";
        }
        default:
            return span(text(row, 0.0f), text(row, 1.0f));
    }
}

const char* parameterPurpose(int index) {
    return isParameterIndex(index) ? parameterTable[static_cast<size_t>(index)].purpose : "";
}

bool parameterHasScale(int index) {
    if (!isParameterIndex(index)) {
        return false;
    }
    const Unit kind = parameterTable[static_cast<size_t>(index)].unit;
    return kind != Unit::shape && kind != Unit::noEffect && kind != Unit::toggle;
}

}  // namespace vnx
