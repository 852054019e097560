#include <cmath>
#include <cstring>

#include "vst/AudioEffect.h"

// Eight characters: an optional sign, the integer digits, a point, then fraction digits cut
// (not rounded) so that the text is eight characters long. Built digit by digit, so no locale
// can turn the point into a comma.
void AudioEffect::float2string(float value, char* text, VstInt32 maxLen) {
    if (!text || maxLen <= 0) {
        return;
    }
    constexpr int kWidth = 8;
    char out[32];
    int length = 0;
    double v = value;
    if (std::isnan(v)) {
        std::memcpy(out, "NaN", 4);
        length = 3;
    } else {
        if (v < 0.0) {
            out[length++] = '-';
            v = -v;
        }
        if (v > 9999999.0 || std::isinf(v)) {
            std::memcpy(out, "Huge!", 6);
            length = 5;
        } else {
            const double integral = std::floor(v);
            char digits[16];
            int digitCount = 0;
            double rest = integral;
            do {
                digits[digitCount++] = static_cast<char>('0' + static_cast<int>(std::fmod(rest, 10.0)));
                rest = std::floor(rest / 10.0);
            } while (rest >= 1.0 && digitCount < 15);
            while (digitCount > 0) {
                out[length++] = digits[--digitCount];
            }
            out[length++] = '.';
            const int fractionDigits = kWidth - length;
            if (fractionDigits > 0) {
                const double scaled = std::floor((v - integral) * std::pow(10.0, fractionDigits));
                double fraction = scaled;
                for (int i = fractionDigits - 1; i >= 0; --i) {
                    out[length + i] = static_cast<char>('0' + static_cast<int>(std::fmod(fraction, 10.0)));
                    fraction = std::floor(fraction / 10.0);
                }
                length += fractionDigits;
            }
        }
    }
    const int copied = length < maxLen ? length : maxLen - 1;
    std::memcpy(text, out, static_cast<size_t>(copied));
    text[copied] = 0;
}
