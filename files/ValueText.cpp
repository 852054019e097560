#include "files/ValueText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace vnx {

size_t formatValue(float value, int minDecimals, char* text) {
    char* const last = text + kValueTextCapacity - 1;
    // to_chars without a precision gives the shortest text that converts back to the same float.
    const auto [end, error] = std::to_chars(text, last, value, std::chars_format::fixed);
    if (error != std::errc{}) {
        // Cannot happen for a float in this capacity; a short number beats a cut one.
        std::memcpy(text, "0.0", 4);
        return 3;
    }
    char* p = end;
    if (std::isfinite(value)) {
        const char* point = std::find(text, end, '.');
        if (point == end && minDecimals > 0) {
            *p++ = '.';
        }
        const long decimals = point == end ? 0 : end - point - 1;
        for (long k = decimals; k < minDecimals && p < last; ++k) {
            *p++ = '0';
        }
    }
    *p = 0;
    return static_cast<size_t>(p - text);
}

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The white space of isspace in the "C" locale.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

float valueFromText(const char* text) {
    const char* p = text;
    while (isSpace(*p)) {
        ++p;
    }
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    // Find the longest prefix that is a number, then let from_chars convert exactly that span:
    // from_chars alone would also take "inf" and "nan", and it never takes a sign of '+'.
    const char* const start = p;
    int digits = 0;
    int exponentOfFirstDigit = 0;  // decimal exponent of the leading nonzero digit, less the 'e' part
    bool seenNonzero = false;
    bool afterPoint = false;
    for (;; ++p) {
        if (isDigit(*p)) {
            ++digits;
            if (*p != '0' && !seenNonzero) {
                seenNonzero = true;
            }
            if (seenNonzero && !afterPoint) {
                ++exponentOfFirstDigit;
            } else if (!seenNonzero && afterPoint) {
                --exponentOfFirstDigit;
            }
        } else if (*p == '.' && !afterPoint) {
            afterPoint = true;
        } else {
            break;
        }
    }
    if (digits == 0) {
        return 0.0f;
    }
    long exponent = 0;
    if (*p == 'e' || *p == 'E') {
        const char* q = p + 1;
        bool exponentNegative = false;
        if (*q == '+' || *q == '-') {
            exponentNegative = *q == '-';
            ++q;
        }
        if (isDigit(*q)) {
            while (isDigit(*q)) {
                if (exponent < 100000) {
                    exponent = exponent * 10 + (*q - '0');
                }
                ++q;
            }
            if (exponentNegative) {
                exponent = -exponent;
            }
            p = q;
        }
    }
    double magnitude = 0.0;
    const auto [end, error] = std::from_chars(start, p, magnitude, std::chars_format::general);
    if (error == std::errc::result_out_of_range) {
        // from_chars leaves the value alone when it is out of range; atof gives HUGE_VAL or 0.
        const bool tooLarge = seenNonzero && exponentOfFirstDigit + exponent > 0;
        magnitude = tooLarge ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (error != std::errc{} || end != p) {
        return 0.0f;  // not expected: the span is a number by construction
    }
    return static_cast<float>(negative ? -magnitude : magnitude);
}

}  // namespace vnx
