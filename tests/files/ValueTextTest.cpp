// Number text of bank and patch files: printf's "%3.3f"/"%9.9f" and atof of the "C" locale,
// whatever locale the host runs in.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "files/ValueText.h"
#include "tests/support/CommaLocale.h"

namespace vnx::test {
namespace {

std::string formatted(float value, int decimals) {
    char text[kValueTextCapacity];
    const size_t length = formatValue(value, decimals, text);
    EXPECT_EQ(length, std::strlen(text));
    return text;
}

// The C library in the "C" locale is the reference (the tests start in it).
std::string printed(float value, int decimals) {
    char text[128];
    std::snprintf(text, sizeof text, decimals == 3 ? "%3.3f" : "%9.9f", static_cast<double>(value));
    return text;
}

TEST(ValueText, FormatsAsPrintfInTheCLocale) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    std::vector<float> values = {0.0f,
                                 -0.0f,
                                 0.5f,
                                 1.0f,
                                 -0.25f,
                                 0.0625f,
                                 0.0005f,
                                 0.0015f,
                                 0.9995f,
                                 0.1234567f,
                                 1e-9f,
                                 -1e-4f,
                                 1e30f,
                                 -3.4028235e38f,
                                 inf,
                                 -inf,
                                 std::numeric_limits<float>::quiet_NaN(),
                                 12345.678f};
    std::mt19937 random(7);
    std::uniform_real_distribution<float> nominal(-0.1f, 1.1f);
    for (int i = 0; i < 20000; ++i) {
        values.push_back(nominal(random));
    }
    for (float v : values) {
        ASSERT_EQ(formatted(v, 3), printed(v, 3)) << v;
        ASSERT_EQ(formatted(v, 9), printed(v, 9)) << v;
    }
    EXPECT_EQ(formatted(0.5f, 3), "0.500");
    EXPECT_EQ(formatted(0.5f, 9), "0.500000000");
    EXPECT_EQ(formatted(-0.25f, 3), "-0.250");
}

TEST(ValueText, ReadsLikeAtof) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    const struct {
        const char* text;
        float value;
    } cases[] = {
        {"0.5", 0.5f},
        {" \t\r\n0.25", 0.25f},
        {"-0.125", -0.125f},
        {"+.75", 0.75f},
        {"1.", 1.0f},
        {"2.5e-1", 0.25f},
        {"1E2", 100.0f},
        {"3e+1x", 30.0f},
        {"5e", 5.0f},
        {"5e+", 5.0f},
        {"1.5.2", 1.5f},
        {"0,75", 0.0f},
        {"12abc", 12.0f},
        {"0.1", 0.1f},
        {"", 0.0f},
        {"-", 0.0f},
        {".", 0.0f},
        {"e5", 0.0f},
        {"abc", 0.0f},
        {"inf", 0.0f},
        {"nan", 0.0f},
        {"0x10", 0.0f},
        {"1e999", inf},
        {"-1e999", -inf},
        {"1e-999", 0.0f},
        {"0.000000000000000000000000000000000000000000001e400", inf},
        {"1e39", inf},
        {"1e-46", 0.0f},
        {"3.4028235e38", 3.4028235e38f},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(valueFromText(c.text), c.value) << '"' << c.text << '"';
    }
}

TEST(ValueText, IgnoresADecimalCommaLocale) {
    CommaLocale comma;
    ASSERT_TRUE(comma.active()) << "no locale with a decimal comma could be made";
    EXPECT_EQ(std::atof("0.5"), 0.0);  // the C library now stops at the point
    EXPECT_EQ(formatted(0.5f, 3), "0.500");
    EXPECT_EQ(formatted(0.123456789f, 9), "0.123456791");
    EXPECT_EQ(valueFromText("0.5"), 0.5f);
    EXPECT_EQ(valueFromText("0,5"), 0.0f);
}

}  // namespace
}  // namespace vnx::test
