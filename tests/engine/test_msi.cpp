// SPDX-License-Identifier: MIT
// MSI: the worked examples, the check digit doubled from the right, and
// Zint's module patterns.
#include <gtest/gtest.h>

#include "Barcode.h"
#include "EngineFixtures.h"
#include "Zint.h"

using namespace qelvo;

namespace {

std::string Encode(const std::string& text, bool checksum = false, TCheckSumMethod method = csmModulo10)
{
    return test::Encode(bcCodeMSI, text, checksum, method);
}

// The digit whose four bits come just before the stop.
int CheckDigitOf(const std::string& lines)
{
    // The last 11 elements are four bits of two elements each, then the three of the stop.
    const std::string bits = lines.substr(lines.size() - 11, 8);
    int value = 0;
    for (std::size_t i = 0; i < bits.size(); i += 2) {
        EXPECT_TRUE(bits.compare(i, 2, "60") == 0 || bits.compare(i, 2, "51") == 0) << bits;
        // A wide bar with a narrow space is 1, a narrow bar with a wide space is 0, highest bit
        // first: 60515151 is 8.
        value = value * 2 + (bits[i] == '6' ? 1 : 0);
    }
    return value;
}

}  // namespace

TEST(MSI, WorkedExamplesAndEdgeCases)
{
    struct Case {
        const char* text;
        int check;
        const char* lines;
    };
    // Every second digit is doubled, starting with the rightmost, and a two-digit product counts
    // as the sum of its digits. For "12345" that is 1 + 4 + 6 + 2 + 2 = 15, so the check digit is
    // 5.
    const Case table[] = {
        {"", 0, "6051515151515"},
        {"1234", 4, "605151516051516051515160605160515151605151515"},
        // Odd lengths: the rightmost digit is doubled.
        {"12345", 5, "60515151605151605151516060516051515160516051605160515"},
        {"1", 8, "605151516060515151515"},
        {"80523", 4, "60605151515151515151605160515160515151606051605151515"},
    };
    for (const Case& c : table) {
        const std::string lines = Encode(c.text);
        EXPECT_EQ(lines, c.lines) << c.text;
        EXPECT_EQ(CheckDigitOf(lines), c.check) << c.text;
    }
}

TEST(MSI, CheckDigitDoublesFromTheRight)
{
    struct Case {
        const char* text;
        int check;
    };
    // "19" and "91" show which end the doubling starts from: 1 + 9 = 10 gives 0, while 9 + 2 = 11
    // gives 9. The runs of nines keep this up for an even and an odd length.
    const Case table[] = {
        {"0", 0}, {"5", 9}, {"9", 1}, {"19", 0}, {"91", 9}, {"123", 0},
        {"9999999999", 0}, {"99999999999", 1}, {"1234567", 4},
    };
    for (const Case& c : table)
        EXPECT_EQ(CheckDigitOf(Encode(c.text)), c.check) << c.text;
}

TEST(MSI, AlwaysCarriesItsCheckDigitAndLeavesTextAlone)
{
    for (const char* text : {"", "1", "1234", "12345"}) {
        const std::string plain = Encode(text);
        // Two start elements, eight for the check digit and three for the stop make 13, and each
        // typed digit adds eight.
        EXPECT_EQ(plain.size(), 13 + 8 * std::string(text).size());
        EXPECT_EQ(Encode(text, true), plain) << text;
        EXPECT_EQ(Encode(text, true, csmNone), plain) << text;
        EXPECT_EQ(Encode(text, false, csmNone), plain) << text;
    }
    // Trimming is written back to Text, but the check digit is not.
    TBarcode b = test::Make(bcCodeMSI, " 12345 ");
    b.EncodeLines();
    EXPECT_EQ(b.Text, "12345");
    EXPECT_EQ(b.CaptionText(), "12345");
}

TEST(MSIZint, ModulePatternsMatchZintWithOneModulo10Digit)
{
    const char* inputs[] = {"0", "1", "12", "123", "1234", "12345", "80523", "9", "99999",
                            "1234567890", "2718281828459", "0000000", "5050505050505050"};
    for (const char* text : inputs) {
        TBarcode b = test::Make(bcCodeMSI, text);
        // The comparison is made module by module, so a wide element has to be exactly two
        // modules.
        b.Ratio = 2.0;
        EXPECT_EQ(test::ModuleRows(b), test::ZintDump("MSI_PLESSEY", text, {"--vers=1"})) << text;
    }
}
