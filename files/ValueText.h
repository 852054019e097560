// Number text in bank and patch files. Hosts may run with a decimal comma, and the files must
// read the same everywhere, so neither direction goes through the C library's locale.
#pragma once

#include <cstddef>

namespace vnx {

// Enough for any float in fixed notation ("-340282346638528859811704183484516925440.000", or the
// 45 decimals of the smallest denormal).
constexpr size_t kValueTextCapacity = 64;

// The value in fixed notation with the fewest digits that read back (valueFromText) as the same
// float, and at least minDecimals decimals ("0.500", "0.1208", "0.300000000" for 9): files keep
// the look of the three-decimal form they always had, and every value comes back as it was
// saved. "nan" and "inf" for the non-finite. text holds kValueTextCapacity bytes; returns the
// length written (the text is terminated).
size_t formatValue(float value, int minDecimals, char* text);

// The reader's conversion, like atof in the "C" locale: leading white space, a sign, digits
// with at most one point, an exponent; it stops at the first other character and gives 0 when
// no digit comes. Hex, "inf" and "nan" are not numbers here (0). Too large a number gives ±inf,
// as atof's HUGE_VAL stored as a float does.
float valueFromText(const char* text);

}  // namespace vnx
