// The text the bank and patch writers produce, byte for byte, and reading it back.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "files/BankFormat.h"
#include "files/BankReader.h"
#include "files/ValueText.h"
#include "tests/files/FileTestSupport.h"
#include "tests/support/TempDir.h"

namespace vnx::test {
namespace {

bool isUnused(int position) {
    return std::strcmp(kFileKeys[position], "not used") == 0;
}

bool isShape(int position) {
    return position == 0 || position == 4 || position == 8;
}

// The number text of a value (files/ValueText.h, tested on its own).
std::string textOf(float value, int minDecimals) {
    char text[kValueTextCapacity];
    formatValue(value, minDecimals, text);
    return text;
}

// Values with more decimals than a file keeps, a rounding tie, signs and the ends of the range.
std::unique_ptr<ScratchBank> sampleScratch() {
    auto scratch = std::make_unique<ScratchBank>();
    for (int row = 0; row < kNumPrograms; ++row) {
        for (int position = 0; position < kNumParameters; ++position) {
            scratch->values[row][position] = static_cast<float>((row * 64 + position) % 997) / 997.0f;
        }
        std::snprintf(scratch->names[row].data(), kScratchNameSize, "Sound %d", row + 1);
    }
    auto& first = scratch->values[0];
    first[0] = 0.123456789f;
    first[1] = 0.0625f;  // "%3.3f" would have made it 0.062
    first[2] = -0.25f;
    first[3] = 1.0f;
    first[25] = 0.7f;  // "not used": 0.0 in a bank, as stored in a patch
    return scratch;
}

class FormatFiles : public ::testing::Test {
protected:
    TempDir dir_{"format"};
};

TEST_F(FormatFiles, BankIsTheFormatsTextAndReadsBack) {
    const auto scratch = sampleScratch();
    const std::string path = dir_.file("bank.vxb");
    ASSERT_TRUE(writeBankFile(path.c_str(), *scratch));

    const std::vector<std::string> lines = crlfLines(readFile(path));
    ASSERT_EQ(lines.size(), 16898u) << "every line must end with CR LF";
    EXPECT_EQ(lines.front(), "<bank product=\"varnoxel\" version=\"2.0\">");
    EXPECT_EQ(lines.back(), "</bank>");
    for (int row = 0; row < kNumPrograms; ++row) {
        const size_t at = 1 + static_cast<size_t>(row) * 66;
        ASSERT_EQ(lines[at],
                  "<patch name=\"Sound " + std::to_string(row + 1) + "\" number=\"" + std::to_string(row + 1) + "\">");
        for (int position = 0; position < kNumParameters; ++position) {
            const float v = scratch->values[row][position];
            const std::string value = isUnused(position) ? "0.0" : textOf(v, isShape(position) ? 9 : 3);
            const std::string line = std::string("\t<p i=\"") + kFileKeys[position] + "\">" + value + "</p>";
            ASSERT_EQ(lines[at + 1 + position], line) << "row " << row << " position " << position;
        }
        ASSERT_EQ(lines[at + 65], "</patch>");
    }
    EXPECT_EQ(lines[2], "\t<p i=\"osc1 shape\">0.123456790</p>");
    EXPECT_EQ(lines[3], "\t<p i=\"osc1 coarse\">0.0625</p>");
    EXPECT_EQ(lines[4], "\t<p i=\"osc1 fine\">-0.250</p>");

    ScratchBank read;
    fillWithSentinels(read);
    ASSERT_TRUE(readBankFile(path.c_str(), read));
    for (int row = 0; row < kNumPrograms; ++row) {
        EXPECT_STREQ(read.names[row].data(), scratch->names[row].data());
        for (int position = 0; position < kNumParameters; ++position) {
            const float v = scratch->values[row][position];
            float expected = v;  // every value as it was
            if (position == 25) {
                expected = 0.0f;  // every "not used" line lands here
            } else if (isUnused(position)) {
                expected = -7.0f;  // never set from a file
            }
            ASSERT_EQ(read.values[row][position], expected) << "row " << row << " position " << position;
        }
    }
    EXPECT_EQ(read.values[0][1], 0.0625f);
}

TEST_F(FormatFiles, PatchIsOneRowNumberedZeroAndReadsBack) {
    const auto scratch = sampleScratch();
    scratch->values[3] = scratch->values[0];
    const std::string path = dir_.file("one.vxp");
    ASSERT_TRUE(writePatchFile(path.c_str(), *scratch, 3));

    const std::vector<std::string> lines = crlfLines(readFile(path));
    ASSERT_EQ(lines.size(), 68u);
    EXPECT_EQ(lines[0], "<bank product=\"varnoxel\" version=\"2.0\">");
    EXPECT_EQ(lines[1], "<patch name=\"Sound 4\" number=\"0\">");
    for (int position = 0; position < kNumParameters; ++position) {
        EXPECT_EQ(lines[2 + position], std::string("\t<p i=\"") + kFileKeys[position] + "\">" +
                                           textOf(scratch->values[3][position], 3) + "</p>");
    }
    EXPECT_EQ(lines[2], "\t<p i=\"osc1 shape\">0.12345679</p>");
    EXPECT_EQ(lines[27], "\t<p i=\"not used\">0.700</p>");
    EXPECT_EQ(lines[66], "</patch>");
    EXPECT_EQ(lines[67], "</bank>");

    ScratchBank read;
    fillWithSentinels(read);
    ASSERT_TRUE(readBankFile(path.c_str(), read));
    EXPECT_STREQ(read.names[0].data(), "Sound 4");
    EXPECT_EQ(read.values[0][0], 0.123456789f);
    // All five "not used" lines select position 25, so the last one's value stays there.
    EXPECT_EQ(read.values[0][25], scratch->values[3][48]);
    EXPECT_EQ(read.values[0][48], -7.0f);
    for (int row = 1; row < kNumPrograms; ++row) {
        EXPECT_STREQ(read.names[row].data(), "#");
        for (float v : read.values[row]) {
            ASSERT_EQ(v, -7.0f) << "row " << row;
        }
    }
}

TEST_F(FormatFiles, DoubleQuoteInANameIsSavedAsASingleQuote) {
    auto scratch = std::make_unique<ScratchBank>();
    std::strcpy(scratch->names[0].data(), "say \"hi\"");
    const std::string path = dir_.file("quote.vxp");
    ASSERT_TRUE(writePatchFile(path.c_str(), *scratch, 0));
    EXPECT_EQ(crlfLines(readFile(path))[1], "<patch name=\"say 'hi'\" number=\"0\">");
    ASSERT_TRUE(readBankFile(path.c_str(), *scratch));
    EXPECT_STREQ(scratch->names[0].data(), "say 'hi'");
}

TEST_F(FormatFiles, WritersRefuseWhatTheyCannotCreate) {
    const auto scratch = sampleScratch();
    writeFile(dir_.file("plain"), "x");
    for (const std::string& path : {dir_.file("missing/bank.vxb"), dir_.file("plain/bank.vxb"), std::string()}) {
        EXPECT_FALSE(writeBankFile(path.c_str(), *scratch)) << path;
        EXPECT_FALSE(writePatchFile(path.c_str(), *scratch, 0)) << path;
    }
    EXPECT_FALSE(writePatchFile(dir_.file("row.vxp").c_str(), *scratch, kNumPrograms));
    EXPECT_FALSE(std::filesystem::exists(dir_.file("row.vxp")));
}

}  // namespace
}  // namespace vnx::test
