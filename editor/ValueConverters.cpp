#include "editor/ValueConverters.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/ProcFunctions.h"
#include "instrument/EditorHost.h"
#include "params/ParameterTable.h"

namespace vnx {

namespace {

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
    const auto result = std::to_chars(text, text + kDisplayTextSize - 1, static_cast<double>(value),
                                      std::chars_format::fixed, decimals);
    *result.ptr = 0;
}

// trunc(x) as an integer, for any value (out-of-range values are limited, NaN gives the lowest).
long long truncated(double x) {
    if (!(x >= -1e15)) {
        return -1000000000000000LL;
    }
    return static_cast<long long>(x > 1e15 ? 1e15 : x);
}

const EditorHost& owner(void* plugin) {
    return *static_cast<const EditorHost*>(plugin);
}

}  // namespace

void delayTimeStringConvert(float value, char* text, void* plugin) {
    const float seconds = owner(plugin).echoSeconds(value);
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
    } kDivisions[] = {{0.875f, " 1"},  {0.75f, "/2"},  {0.625f, "/4"}, {0.5f, "/8"},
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
    for (int i = 0; i < EditorHost::kPrograms; ++i) {
        if (value == static_cast<float>(i) / EditorHost::kPrograms) {
            writeInt(text, i + 1);
            return;
        }
    }
}

void procFunctionStringConvert(float value, char* text, void* /*plugin*/) {
    const long long n = truncated(value * kProcSelectorScale);  // as the function selection computes it
    if (n >= 0 && n < kProcFunctions) {
        char line[64];
        std::snprintf(line, sizeof line, "%2lld %s", n + 1, kProcFunctionNames[static_cast<size_t>(n)]);
        writeText(text, line);
    }
}

void oscCountStringConvert(float value, char* text, void* plugin) {
    const EditorHost& instance = owner(plugin);
    int sounding = 0;
    for (int k = 0; k < 3; ++k) {
        sounding += instance.parameterValue(param::oscillatorLevel(k)) > 0.0f ? 1 : 0;
    }
    writeInt(text, sounding * (truncated(10.0f * value + 0.1f) + 1));
}

}  // namespace vnx
