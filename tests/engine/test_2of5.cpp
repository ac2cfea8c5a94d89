// SPDX-License-Identifier: MIT
// Interleaved, industrial and matrix 2 of 5: the worked examples, the
// leading zero of odd interleaved texts, zxing reading interleaved symbols
// and Zint's module patterns for all three.
#include <gtest/gtest.h>

#include "Barcode.h"
#include "Decoding.h"
#include "EngineFixtures.h"
#include "Rendering.h"
#include "Zint.h"

using namespace qelvo;

namespace {

// Checks the three 2 of 5 codes in layers: the string of line codes, the width in pixels, and then
// the judgement of independent tools, with ZXing reading rendered interleaved symbols and Zint
// supplying module patterns. The helpers build a new TBarcode for each call, because encoding can
// write back into it: interleaved pads Text, and the matrix code raises Ratio. Tests that look at
// such changes keep one barcode and read its members after encoding.
TBarcode WithRatio(TBarcodeType typ, const std::string& text, double ratio)
{
    TBarcode b = test::Make(typ, text);
    b.Ratio = ratio;
    return b;
}

// Each character of the result stands for one element: 5, 6 and 7 are bars of growing width, 0 and
// 1 a narrow and a wide space.
std::string Encode(TBarcodeType typ, const std::string& text, double ratio = 2.0)
{
    return WithRatio(typ, text, ratio).EncodeLines();
}

std::int32_t WidthOf(TBarcodeType typ, const std::string& text, double ratio)
{
    return WithRatio(typ, text, ratio).Width();
}

}  // namespace

TEST(TwoOfFive, WorkedExamplesAndEdgeCases)
{
    struct Case {
        TBarcodeType typ;
        const char* text;
        const char* lines;
        std::int32_t width;  // Modul 1; Ratio 2, or 2.25 for the matrix code
    };
    // Interleaved "12" is 5050, 6051505061, 605: the bars 6 5 5 5 6 carry the 1 and the spaces 0 1
    // 0 0 1 between them carry the 2. At ratio 2 the frame is 8 wide and the pair adds 10
    // elements, 4 of them wide, so 8 + 14 = 22.
    const Case table[] = {
        {bcCode_2_5_interleaved, "", "5050605", 8},
        {bcCode_2_5_industrial, "", "606050605060", 16},
        {bcCode_2_5_matrix, "", "70505070505", 15},
        {bcCode_2_5_interleaved, "12", "50506051505061605", 22},
        {bcCode_2_5_interleaved, "1234", "505060515050616060515051605", 36},
        {bcCode_2_5_industrial, "1", "6060506050505060605060", 28},
        {bcCode_2_5_industrial, "12", "60605060505050605060505060605060", 40},
        {bcCode_2_5_matrix, "1", "70505060506070505", 23},
        {bcCode_2_5_matrix, "12", "70505060506051506070505", 31},
    };
    for (const Case& c : table) {
        // The matrix code does not keep a ratio of 2, so its rows state the lowest one it uses.
        const double ratio = c.typ == bcCode_2_5_matrix ? 2.25 : 2.0;
        EXPECT_EQ(Encode(c.typ, c.text, ratio), c.lines) << int(c.typ) << " \"" << c.text << '"';
        EXPECT_EQ(WidthOf(c.typ, c.text, ratio), c.width) << int(c.typ) << " \"" << c.text << '"';
    }
}

TEST(TwoOfFive, LengthsFollowTheDigitCount)
{
    const std::string digits = "31415926535897932384";
    for (std::size_t n = 0; n <= digits.size(); ++n) {
        const std::string text = digits.substr(0, n);
        // Interleaved digits go in pairs of 10 elements, so n = 3 and n = 4 both give 7 + 20 = 27.
        // The other two codes take each digit by itself, as 10 elements or as 6.
        EXPECT_EQ(Encode(bcCode_2_5_interleaved, text).size(), 7 + 5 * (n + n % 2)) << n;
        EXPECT_EQ(Encode(bcCode_2_5_industrial, text).size(), 12 + 10 * n) << n;
        EXPECT_EQ(Encode(bcCode_2_5_matrix, text).size(), 11 + 6 * n) << n;
    }
}

TEST(TwoOfFive, OddInterleavedTextGetsALeadingZeroInText)
{
    struct Case {
        const char* typed;
        const char* carried;
        const char* lines;
    };
    const Case table[] = {
        {"123", "0123", "505051506060515161505060605"},
        {"5", "05", "50505150616050605"},
        {" 1234567 ", "01234567", nullptr},  // trimmed first
        {"12", "12", "50506051505061605"},
        {"", "", "5050605"},
    };
    for (const Case& c : table) {
        TBarcode b = test::Make(bcCode_2_5_interleaved, c.typed);
        const std::string lines = b.EncodeLines();
        // Text holds the added zero only once EncodeLines has run, so the encoding above must come
        // before these checks.
        EXPECT_EQ(b.Text, c.carried) << c.typed;
        EXPECT_EQ(b.CaptionText(), c.carried) << c.typed;
        EXPECT_EQ(lines, Encode(bcCode_2_5_interleaved, c.carried)) << c.typed;
        if (c.lines) {
            EXPECT_EQ(lines, c.lines) << c.typed;
        }
        // Encoding again adds nothing more.
        EXPECT_EQ(b.EncodeLines(), lines) << c.typed;
        EXPECT_EQ(b.Text, c.carried) << c.typed;
    }
}

TEST(TwoOfFive, OnlyInterleavedTouchesText)
{
    for (const TBarcodeType typ : {bcCode_2_5_industrial, bcCode_2_5_matrix}) {
        // Three digits are an odd count, the case that interleaved would pad; here no digit needs
        // a partner.
        TBarcode b = test::Make(typ, "123");
        b.EncodeLines();
        EXPECT_EQ(b.Text, "123") << int(typ);
    }
}

TEST(TwoOfFive, ChecksumSettingsChangeNothing)
{
    for (const TBarcodeType typ : {bcCode_2_5_interleaved, bcCode_2_5_industrial, bcCode_2_5_matrix}) {
        for (const char* text : {"", "1", "12", "1234", "90210"}) {
            const std::string plain = Encode(typ, text);
            for (const bool checksum : {false, true}) {
                for (const TCheckSumMethod method : {csmNone, csmModulo10}) {
                    // A check digit would lengthen the string, and for interleaved also change
                    // whether a zero is needed, so equality with the plain encoding rules out
                    // both.
                    TBarcode b = test::Make(typ, text, checksum, method);
                    EXPECT_EQ(b.EncodeLines(), plain) << int(typ) << ' ' << text;
                }
            }
        }
    }
}

TEST(TwoOfFive, MatrixRatioIsRaisedTo225)
{
    TBarcode b = WithRatio(bcCode_2_5_matrix, "1", 2.0);
    // Width is asked for before Ratio is read, so that the raised value is seen. The frame takes
    // 15 pixels and the digit 1 takes 8, 23 in all.
    EXPECT_EQ(b.Width(), 23);
    EXPECT_EQ(b.Ratio, 2.25);
    EXPECT_EQ(b.ModuleWidth(), (std::array<std::int32_t, 4>{1, 2, 3, 4}));
}

TEST(TwoOfFive, NonDigitsAreRefusedBeforeAnyPadding)
{
    for (const TBarcodeType typ : {bcCode_2_5_interleaved, bcCode_2_5_industrial, bcCode_2_5_matrix}) {
        TBarcode b = test::Make(typ, "12a");
        EXPECT_EQ(test::ErrorOf(b), "Barcode must be numeric") << int(typ);
        // "12a" has an odd length, so padding ahead of the digit check would have left "012a"
        // here.
        EXPECT_EQ(b.Text, "12a");
    }
}

TEST(TwoOfFive, EncodingReusesTheCallersBuffer)
{
    TBarcode b = test::Make(bcCode_2_5_interleaved, "12345678901234");
    std::string lines = "left over";
    b.EncodeLines(lines);
    const std::string first = lines;
    // 14 digits give 7 + 5 × 14 = 77 characters. The start code checked next shows that the old
    // content was replaced, not appended to.
    EXPECT_EQ(first.size(), 77u);
    EXPECT_EQ(first.substr(0, 4), "5050");
    // Taken after the first call, which may have to grow the buffer; the second result has the
    // same length and must fit in the same storage.
    const char* storage = lines.data();
    b.EncodeLines(lines);
    EXPECT_EQ(lines, first);
    EXPECT_EQ(lines.data(), storage);
}

TEST(TwoOfFiveDecode, ZxingReadsInterleavedWithEvenAndOddLengths)
{
    struct Case {
        const char* typed;
        const char* reads;
    };
    const Case table[] = {
        {"123456", "123456"},
        {"1234567", "01234567"},
        {"000000", "000000"},
        {"12345678901234", "12345678901234"},
        {"9876543210987", "09876543210987"},
        {"30712345000010", "30712345000010"},
        {"55555555555", "055555555555"},
    };
    for (const Case& c : table) {
        for (const int modul : {1, 2, 3}) {
            for (const double ratio : {2.0, 2.5, 3.0}) {
                // Built anew for each size and ratio, since encoding would leave an odd text
                // already padded for the next pass.
                TBarcode b = WithRatio(bcCode_2_5_interleaved, c.typed, ratio);
                b.SetModul(modul);
                const auto decoded = test::Decode(test::RenderSymbol(b), {.Formats = "ITF"});
                ASSERT_TRUE(decoded.Found) << c.typed << " modul " << modul << " ratio " << ratio;
                EXPECT_EQ(decoded.Format, "ITF");
                EXPECT_EQ(decoded.Text, c.reads) << c.typed;
            }
        }
    }
}

TEST(TwoOfFiveZint, ModulePatternsMatchZintAtRatio3)
{
    struct Family {
        TBarcodeType typ;
        const char* zintType;
    };
    const Family families[] = {
        {bcCode_2_5_industrial, "C25IND"},
        {bcCode_2_5_matrix, "C25STANDARD"},
        {bcCode_2_5_interleaved, "C25INTER"},
    };
    // Four of the inputs have an odd length, so the interleaved family also compares the leading
    // zero with the one Zint adds.
    const char* inputs[] = {"1", "12", "123", "0123456789", "9876543210", "00000", "4711", "31415926535"};
    for (const Family& f : families) {
        for (const char* text : inputs) {
            // At a ratio of 3 a wide element is three modules, as in Zint's patterns; another
            // ratio would make the rows differ in width.
            TBarcode b = WithRatio(f.typ, text, 3.0);
            EXPECT_EQ(test::ModuleRows(b), test::ZintDump(f.zintType, text)) << f.zintType << ' ' << text;
        }
    }
}
