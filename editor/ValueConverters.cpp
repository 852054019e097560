#include "editor/ValueConverters.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "plugin/SynthPlugin.h"

namespace vnx {

namespace {

constexpr const char* kProcFunctionNames[] = {
    " 1 Flanging",        " 2 PitchMod Hi",       " 3 PitchMod Lo",       " 4 Ring Mod",
    " 5 Vox A",           " 6 Vox B",             " 7 Vox C",             " 8 BP Mod",
    " 9 BP Crazy",        "10 BP Dist",           "11 Noise",             "12 Vocoder Style 1",
    "13 Vocoder Style 2", "14 Vocoder Style 3",   "15 Vocoder Style 4",   "16 Chaos (4th Osc)",
    "17 Chaos (Osc 1)",   "18 Chaos (All Osc)",   "19 Waveshaping 1",     "20 Waveshaping 2",
    "21 Filter Bank 1",   "22 Filter Bank 2",     "23 Filter Bank 3",     "24 Filter Bank 4",
    "25 Phaser 1",        "26 Phaser 2",          "27 Mix Osc 1+2 Contns", "28 Mix Osc 1+2 Binary",
    "29 LP Dist Filter A", "30 HP Dist Filter A", "31 LP Dist Filter B",  "32 HP Dist Filter B",
    "33 LP Dist Filter C", "34 HP Dist Filter C",
};

void writeText(char* text, const char* value) {
    std::strncpy(text, value, kDisplayTextSize - 1);
    text[kDisplayTextSize - 1] = 0;
}

void writeInt(char* text, long long value) {
    const auto result = std::to_chars(text, text + kDisplayTextSize - 1, value);
    *result.ptr = 0;
}

// value with a fixed number of decimals, rounded as printf's "%1.Nf" rounds.
void writeFixed(char* text, float value, int decimals) {
    const auto result =
        std::to_chars(text, text + kDisplayTextSize - 1, static_cast<double>(value), std::chars_format::fixed, decimals);
    *result.ptr = 0;
}

// trunc(x) as an integer, for any value (out-of-range values are limited, NaN gives the lowest).
long long truncated(double x) {
    if (!(x >= -1e15)) {
        return -1000000000000000LL;
    }
    return static_cast<long long>(x > 1e15 ? 1e15 : x);
}

const SynthPlugin& owner(void* plugin) {
    return *static_cast<const SynthPlugin*>(plugin);
}

}  // namespace

void delayTimeStringConvert(float value, char* text, void* /*plugin*/) {
    // The echoes run at the processing rate whatever the host's rate.
    constexpr float k = 48000.0f / SynthPlugin::kProcessingRate;
    const float seconds = k * value;
    writeFixed(text, seconds, 2);
    if (std::strncmp(text, "0.", 2) == 0) {
        std::memmove(text, text + 1, std::strlen(text));  // ".50": no leading zero
    } else {
        writeFixed(text, seconds, 1);
    }
}

void syncDivisionStringConvert(float value, char* text, void* /*plugin*/) {
    constexpr struct {
        float from;
        const char* text;
    } kDivisions[] = {{0.875f, " 1"}, {0.75f, "/2"},  {0.625f, "/4"},  {0.5f, "/8"},
                      {0.375f, "/16"}, {0.25f, "/32"}, {0.125f, "/64"}};
    for (const auto& division : kDivisions) {
        if (value >= division.from) {
            writeText(text, division.text);
            return;
        }
    }
    writeText(text, "/128");
}

// Percentages are worked out in double precision, as the displays always showed them: 0.29
// (stored as 0.28999999…) shows 28.
void percentStringConvert(float value, char* text, void* /*plugin*/) {
    writeInt(text, truncated(static_cast<double>(value) * 100.0));
}

void percentRoundStringConvert(float value, char* text, void* /*plugin*/) {
    writeInt(text, truncated(static_cast<double>(value) * 100.0 + 0.1));
}

void programNumberStringConvert(float value, char* text, void* /*plugin*/) {
    for (int i = 0; i < kNumPrograms; ++i) {
        if (value == static_cast<float>(i) / kNumPrograms) {
            writeInt(text, i + 1);
            return;
        }
    }
}

void procFunctionStringConvert(float value, char* text, void* /*plugin*/) {
    const long long n = truncated(value * 33.1f);  // as the function selection computes it
    if (n >= 0 && n <= 33) {
        writeText(text, kProcFunctionNames[n]);
    }
}

void oscCountStringConvert(float value, char* text, void* plugin) {
    const SynthPlugin& instance = owner(plugin);
    int sounding = 0;
    for (int k = 0; k < 3; ++k) {
        sounding += instance.currentValue(param::oscillatorLevel(k)) > 0.0f ? 1 : 0;
    }
    writeInt(text, sounding * (truncated(10.0f * value + 0.1f) + 1));
}

}  // namespace vnx
