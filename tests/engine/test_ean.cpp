// SPDX-License-Identifier: MIT
// EAN-13 and EAN-8: the worked examples, the length checks, and real decoding.
#include <gtest/gtest.h>

#include "Barcode.h"
#include "Decoding.h"
#include "EngineFixtures.h"
#include "Rendering.h"

using namespace qelvo;

namespace {

struct EanCase {
    TBarcodeType typ;
    const char* text;
    bool checksum;
    const char* lines;
};

using test::Encode;

// Catches EAssertionFailed specifically, so a length error is told apart from the plain Exception
// raised for non-digits.
std::string AssertionMessage(TBarcodeType typ, const std::string& text, bool checksum,
                             TCheckSumMethod method = csmModulo10)
{
    TBarcode b = test::Make(typ, text, checksum, method);
    return test::ErrorOf<EAssertionFailed>(b);
}

}  // namespace

TEST(EAN, WorkedExamplesAndEdgeCases)
{
    // With Checksum the text is padded to one digit less than the symbol holds and the check digit
    // is added; without it the text is padded to full length. That is why empty text gives the
    // same zeros either way. For "123456789012" the weighted sum is 92, so the digit is 8, and the
    // first two cases draw the same symbol.
    const EanCase table[] = {
        {bcCodeEAN13, "123456789012", true, "50515160805170506253505152505050515270517150616060615152505"},
        {bcCodeEAN13, "1234567890128", false, "50515160805170506253505152505050515270517150616060615152505"},
        {bcCodeEAN8, "1234567", true, "5051615151608050526050505170505352517150505"},
        {bcCodeEAN13, "", true, "50526052605260526052605260505050715071507150715071507150505"},
        {bcCodeEAN13, "", false, "50526052605260526052605260505050715071507150715071507150505"},
        {bcCodeEAN8, "", true, "5052605260526052605050507150715071507150505"},
        // Only the last seven digits count: 34567890.
        {bcCodeEAN8, "123456789", true, "5050805052606250508050505251515270517150505"},
        {bcCodeEAN8, "34567890", false, "5050805052606250508050505251515270517150505"},
        // A wrong typed check digit is drawn unchanged.
        {bcCodeEAN13, "1234567890120", false, "50515160805170506253505152505050515270517150616060617150505"},
    };
    for (const EanCase& c : table) {
        const std::string lines = Encode(c.typ, c.text, c.checksum);
        EXPECT_EQ(lines, c.lines) << c.text;
        // A digit takes four elements, the outer guards three each and the middle guard five.
        // EAN-13 draws twelve digits (3 + 24 + 5 + 24 + 3 = 59), as its first digit only selects
        // the sets; EAN-8 draws eight (43).
        EXPECT_EQ(lines.size(), c.typ == bcCodeEAN13 ? 59u : 43u);
    }
}

TEST(EAN, FirstDigitZeroTakesEverySetA)
{
    // FitDigits puts a 0 in front: the left digits 0..5 all come from set A.
    const std::string lines = Encode(bcCodeEAN13, "012345678905", false);
    // Each pattern begins with a space and ends with a bar, and adds up to seven modules.
    const char* setA[] = {"2605", "1615", "1516", "0805", "0526", "0625"};
    // Offset 3 skips the start guard.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(lines.substr(3 + 4 * i, 4), setA[i]) << i;
}

TEST(EAN, LengthChecksRaiseAssertionFailures)
{
    // The location in brackets is part of the message and is compared with it.
    const std::string ean8 = "Invalid Text len (EAN8) (Tbarcode\\Barcode, line 601)";
    const std::string ean13 = "Invalid Text len (EAN13) (Tbarcode\\Barcode, line 662)";
    // Without Checksum nine digits are too many, although the same text is accepted with it, where
    // only the last seven are used.
    EXPECT_EQ(AssertionMessage(bcCodeEAN8, "123456789", false), ean8);
    // csmNone adds no digit, so the text fitted to seven stays one short of eight.
    EXPECT_EQ(AssertionMessage(bcCodeEAN8, "1234567", true, csmNone), ean8);
    // Thirteen digits plus the added check digit make fourteen.
    EXPECT_EQ(AssertionMessage(bcCodeEAN13, "1234567890128", true), ean13);
    EXPECT_EQ(AssertionMessage(bcCodeEAN13, "12345678901234", false), ean13);
    EXPECT_EQ(AssertionMessage(bcCodeEAN13, "123456789012", true, csmNone), ean13);
    // With csmNone a full 13-digit text is encoded as it stands.
    EXPECT_EQ(Encode(bcCodeEAN13, "1234567890128", true, csmNone),
              Encode(bcCodeEAN13, "1234567890128", false));
}

// Zeros go in front, and a text that is already too long comes back whole. That is what lets the
// length checks see the excess digits.
TEST(EAN, FitDigitsPadsAndNeverShortens)
{
    TBarcode b;
    b.Text = "12345";
    EXPECT_EQ(b.FitDigits(12), "000000012345");
    b.Text = "1234567890123";
    EXPECT_EQ(b.FitDigits(12), "1234567890123");
    EXPECT_EQ(b.Text, "1234567890123");
}

TEST(EAN, TextIsLeftUnchangedAndTheCaptionShowsIt)
{
    // Padding and the check digit go into the symbol only; neither reaches Text or the caption.
    TBarcode b = test::Make(bcCodeEAN8, "123", true);
    b.EncodeLines();
    EXPECT_EQ(b.Text, "123");
    EXPECT_EQ(b.CaptionText(), "123");
}

TEST(EANDecode, ZxingReadsTheDigitsWithTheirCheckDigit)
{
    struct Case {
        TBarcodeType typ;
        const char* typed;
        bool checksum;
        const char* reads;
    };
    // The reads column shows padding and check digit together: "42" becomes 000000000042, its
    // weighted sum is 2 * 3 + 4 = 10, and the digit is 0.
    const Case table[] = {
        {bcCodeEAN13, "400638133393", true, "4006381333931"},
        {bcCodeEAN13, "123456789012", true, "1234567890128"},
        {bcCodeEAN13, "5901234123457", false, "5901234123457"},
        {bcCodeEAN13, "012345678905", false, "0012345678905"},
        {bcCodeEAN13, "42", true, "0000000000420"},
        {bcCodeEAN13, "978030640615", true, "9780306406157"},
        {bcCodeEAN13, "871125300120", true, "8711253001202"},
        {bcCodeEAN13, "", true, "0000000000000"},
        {bcCodeEAN8, "9638507", true, "96385074"},
        {bcCodeEAN8, "5512345", true, "55123457"},
        {bcCodeEAN8, "0042", true, "00000420"},
        {bcCodeEAN8, "40123455", false, "40123455"},
        {bcCodeEAN8, "123456789", true, "34567890"},
    };
    for (const Case& c : table) {
        for (const int modul : {1, 2, 3}) {
            TBarcode b = test::Make(c.typ, c.typed, c.checksum);
            b.SetModul(modul);
            // Both formats are allowed, so the reader has to tell EAN-8 from EAN-13 itself, and
            // the format is checked below.
            const auto decoded = qelvo::test::Decode(qelvo::test::RenderSymbol(b), {.Formats = "EAN-13|EAN-8"});
            ASSERT_TRUE(decoded.Found) << c.typed << " modul " << modul;
            EXPECT_EQ(decoded.Format, c.typ == bcCodeEAN13 ? "EAN-13" : "EAN-8");
            EXPECT_EQ(decoded.Text, c.reads) << c.typed;
        }
    }
}
