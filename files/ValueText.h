// Number text in bank and patch files. Hosts may run with a decimal comma, and the files must
// read the same everywhere, so neither direction goes through the C library's locale.
#pragma once

#include <cstddef>

namespace vnx {

// Enough for any float in fixed notation with nine decimals ("-340282346638528859811704183484516925440.000000000").
constexpr size_t kValueTextCapacity = 64;

// The value as "%3.3f" (decimals 3) or "%9.9f" (decimals 9) prints it in the "C" locale:
// correctly rounded, a point, "nan"/"inf" padded to the width for the non-finite. text holds kValueTextCapacity
// bytes; returns the length written (the text is terminated).
size_t formatValue(float value, int decimals, char* text);

// The reader's conversion, like atof in the "C" locale: leading white space, a sign, digits
// with at most one point, an exponent; it stops at the first other character and gives 0 when
// no digit comes. Hex, "inf" and "nan" are not numbers here (0). Too large a number gives ±inf,
// as atof's HUGE_VAL stored as a float does.
float valueFromText(const char* text);

}  // namespace vnx
