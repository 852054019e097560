// What the bank and patch scanner accepts, character by character, and what it stores.
#include <gtest/gtest.h>

#include <string>

#include "files/BankReader.h"
#include "tests/files/FileTestSupport.h"
#include "tests/support/TempDir.h"

namespace vnx::test {
namespace {

constexpr int kVolume = 63;  // key position of "volume"

class Scanner : public ::testing::Test {
protected:
    Scanner() { fillWithSentinels(scratch_); }

    bool read(const std::string& text) {
        const std::string path = dir_.file("in.vxb");
        writeFile(path, text);
        return readBankFile(path.c_str(), scratch_);
    }

    TempDir dir_{"scanner"};
    ScratchBank scratch_;
};

TEST_F(Scanner, HeaderAndBlankRules) {
    const std::string patch = patchText("A", "1", {{"volume", "0.25"}});
    const struct {
        const char* what;
        std::string text;
        bool accepted;
    } cases[] = {
        {"the writer's own form, LF line ends", kBankStart + patch + kBankEnd, true},
        {"blanks after <, around = and before >",
         "< \r\n bank\tproduct = \"x\" version\n=\n\"y\" >\r\n< patch name = \"A\" number = \"1\" >"
         "< p i = \"volume\" > 0.25< / p ></patch>< /bank>",
         true},
        {"any product and version", "<bank product=\"other\" version=\"\">" + patch + kBankEnd, true},
        {"no blank needed before product", "<bankproduct=\"v\" version=\"1\">" + patch + kBankEnd, true},
        {"two spaces after <p", kBankStart + "<patch name=\"A\" number=\"1\"><p  i=\"volume\">0.25</p></patch></bank>",
         true},
        {"text after the bank element is not read", kBankStart + patch + kBankEnd + "<<garbage", true},
        {"a blank inside bank", "<b ank product=\"v\" version=\"1\">" + patch + kBankEnd, false},
        {"a tab after <p", kBankStart + "<patch name=\"A\" number=\"1\"><p\ti=\"volume\">0.25</p></patch></bank>",
         false},
        {"attributes swapped", "<bank version=\"1\" product=\"v\">" + patch + kBankEnd, false},
        {"upper-case P", kBankStart + "<patch name=\"A\" number=\"1\"><P i=\"volume\">0.25</P></patch></bank>", false},
        {"no number attribute", kBankStart + "<patch name=\"A\">\n</patch>\n" + kBankEnd, false},
        {"a double quote inside the name", kBankStart + patchText("say \"hi\"", "1", {}) + kBankEnd, false},
        {"a blank inside </patch>", kBankStart + "<patch name=\"A\" number=\"1\"></ patch></bank>", false},
        {"a blank before the > of </patch>", kBankStart + "<patch name=\"A\" number=\"1\"></patch ></bank>", false},
        {"a blank before the > of </bank>", kBankStart + patch + "</bank >", false},
        {"no </bank>", kBankStart + patch, false},
        {"the end of the file inside a name", kBankStart + "<patch name=\"Lea", false},
        {"the end of the file inside a value", kBankStart + "<patch name=\"A\" number=\"1\"><p i=\"volume\">0.2",
         false},
        {"an empty file", "", false},
        {"a byte-order mark", "\xEF\xBB\xBF" + kBankStart + patch + kBankEnd, false},
    };
    for (const auto& c : cases) {
        fillWithSentinels(scratch_);
        EXPECT_EQ(read(c.text), c.accepted) << c.what;
        if (c.accepted) {
            EXPECT_STREQ(scratch_.names[0].data(), "A") << c.what;
            EXPECT_EQ(scratch_.values[0][kVolume], 0.25f) << c.what;
        }
    }
}

TEST_F(Scanner, PatchesFillRowsInFileOrderUpTo256) {
    std::string three = kBankStart;
    for (const char* number : {"9", "x", ""}) {  // numbers do not place patches
        three += patchText(std::string("N") + number, number, {{"volume", "0.5"}});
    }
    ASSERT_TRUE(read(three + kBankEnd));
    EXPECT_STREQ(scratch_.names[0].data(), "N9");
    EXPECT_STREQ(scratch_.names[1].data(), "Nx");
    EXPECT_STREQ(scratch_.names[2].data(), "N");
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(scratch_.values[row][kVolume], 0.5f);
        EXPECT_EQ(scratch_.values[row][0], -7.0f);  // no line for it
    }
    EXPECT_STREQ(scratch_.names[3].data(), "#");
    EXPECT_EQ(scratch_.values[3][kVolume], -7.0f);

    EXPECT_TRUE(read(bankText(256)));
    EXPECT_EQ(scratch_.values[255][kVolume], 0.5f);
    EXPECT_STREQ(scratch_.names[255].data(), "P255");

    const std::string full = bankText(256);
    const std::string withoutEnd = full.substr(0, full.size() - kBankEnd.size());
    EXPECT_FALSE(read(withoutEnd + patchText("257th", "257", {}) + kBankEnd));
    EXPECT_TRUE(read(withoutEnd + "< /bank >"));  // after the 256th, blanks around "/bank" too
    EXPECT_FALSE(read(withoutEnd + "<patch"));
}

TEST_F(Scanner, KeysSelectColumnsExactly) {
    const std::string text = kBankStart +
                             patchText("K", "1",
                                       {{"volume", "0.1"},
                                        {"no such key", "0.9"},
                                        {"Volume", "0.8"},
                                        {"osc1 shape ", "0.7"},
                                        {"not used", "0.6"},
                                        {"amp velo", "0.3"},
                                        {"flang sync", "0.4"},
                                        {"volume", "0.2"}}) +
                             kBankEnd;
    ASSERT_TRUE(read(text));
    const auto& row = scratch_.values[0];
    EXPECT_EQ(row[kVolume], 0.2f);  // the later line wins
    EXPECT_EQ(row[25], 0.6f);       // the first "not used"
    for (int position : {26, 27, 38, 48}) {
        EXPECT_EQ(row[position], -7.0f) << position;
    }
    EXPECT_EQ(row[36], 0.3f);
    EXPECT_EQ(row[37], 0.4f);
    for (int position = 0; position < 25; ++position) {
        EXPECT_EQ(row[position], -7.0f) << "unknown keys are skipped, position " << position;
    }
}

TEST_F(Scanner, OverlongTextIsCutToItsBuffer) {
    const std::string name(100, 'n');
    const std::string longValue = std::string(70, ' ') + "0.5";  // only the blanks fit: 0
    const std::string text =
        "<bank product=\"" + std::string(300, 'p') + "\" version=\"" + std::string(300, 'v') + "\">" +
        patchText(
            name, std::string(300, '9'),
            {{std::string(200, 'k'), "0.9"}, {"volume", longValue}, {"osc1 vol", "0.25" + std::string(200, '0')}}) +
        kBankEnd;
    ASSERT_TRUE(read(text));
    EXPECT_EQ(std::string(scratch_.names[0].data()), name.substr(0, 63));
    EXPECT_EQ(scratch_.values[0][kVolume], 0.0f);
    EXPECT_EQ(scratch_.values[0][3], 0.25f);
    EXPECT_EQ(scratch_.values[0][0], -7.0f);
    EXPECT_STREQ(scratch_.names[1].data(), "#");
}

TEST_F(Scanner, MissingFileAndFolderAreRefused) {
    EXPECT_FALSE(readBankFile(dir_.file("absent.vxb").c_str(), scratch_));
    EXPECT_FALSE(readBankFile(dir_.path().c_str(), scratch_));
    EXPECT_FALSE(readBankFile("", scratch_));
    EXPECT_STREQ(scratch_.names[0].data(), "#");
}

}  // namespace
}  // namespace vnx::test
