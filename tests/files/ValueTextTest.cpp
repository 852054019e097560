// Number text of bank and patch files: the shortest text that reads back as the same float, and
// atof of the "C" locale, whatever locale the host runs in.
#include <gtest/gtest.h>

#include <cmath>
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

TEST(ValueText, WritesTheShortestTextThatReadsBackAsTheSameFloat) {
    const struct {
        float value;
        int minDecimals;
        const char* text;
    } cases[] = {
        {0.5f, 3, "0.500"},
        {0.5f, 9, "0.500000000"},
        {-0.25f, 3, "-0.250"},
        {1.0f, 3, "1.000"},
        {0.0f, 3, "0.000"},
        {-0.0f, 3, "-0.000"},
        {0.1208f, 3, "0.1208"},
        {0.121f, 3, "0.121"},
        {0.0625f, 3, "0.0625"},
        {0.3f, 9, "0.300000000"},
        {0.123456789f, 9, "0.123456790"},
        {0.123456789f, 3, "0.12345679"},
        {1e-9f, 3, "0.000000001"},
        {12345.678f, 3, "12345.678"},
        {0.7f, 0, "0.7"},
        {3.0f, 0, "3"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatted(c.value, c.minDecimals), c.text) << c.value;
    }
    constexpr float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(formatted(inf, 3), "inf");
    EXPECT_EQ(formatted(-inf, 3), "-inf");
    EXPECT_EQ(formatted(std::numeric_limits<float>::quiet_NaN(), 3), "nan");
    EXPECT_EQ(formatted(-3.4028235e38f, 3), "-340282346638528859811704183484516925440.000");
    EXPECT_EQ(formatted(std::numeric_limits<float>::denorm_min(), 3).size(), 47u);

    // Every value of the nominal range, and beyond it, reads back bit for bit.
    std::vector<float> values = {std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::min(),
                                 std::nextafter(1.0f, 0.0f), std::nextafter(0.1208f, 1.0f)};
    std::mt19937 random(7);
    std::uniform_real_distribution<float> nominal(-0.1f, 1.1f);
    for (int i = 0; i < 20000; ++i) {
        values.push_back(nominal(random));
    }
    for (float v : values) {
        for (int minDecimals : {3, 9}) {
            const std::string text = formatted(v, minDecimals);
            ASSERT_EQ(valueFromText(text.c_str()), v) << text;
        }
    }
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
    EXPECT_EQ(formatted(0.123456789f, 9), "0.123456790");
    EXPECT_EQ(valueFromText("0.5"), 0.5f);
    EXPECT_EQ(valueFromText("0,5"), 0.0f);
}

}  // namespace
}  // namespace vnx::test
