// SPDX-License-Identifier: MIT
// Settings, module widths, validation, widths and check digits.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "Barcode.h"
#include "EngineFixtures.h"
#include "LineCodeWriter.h"
#include "bcchksum.h"

using namespace qelvo;

TEST(Core, NewComponentHasTheDesignedSettings)
{
    const TBarcode b;
    EXPECT_EQ(b.Height, 0);
    EXPECT_EQ(b.Text, "");
    EXPECT_EQ(b.Top, 0);
    EXPECT_EQ(b.Left, 0);
    EXPECT_EQ(b.Modul(), 1);
    EXPECT_EQ(b.Ratio, 2.0);
    EXPECT_EQ(b.Typ, bcCodeEAN13);
    EXPECT_FALSE(b.Checksum);
    EXPECT_EQ(b.CheckSumMethod, csmModulo10);
    EXPECT_EQ(b.Angle, 0.0);
    EXPECT_EQ(b.ShowText, bcoNone);
    EXPECT_EQ(b.Color, 0x00FFFFFFu);
    EXPECT_EQ(b.ColorBar, 0u);
}

TEST(Core, EnumerationOrdinals)
{
    EXPECT_EQ(bcCode_2_5_interleaved, 0);
    EXPECT_EQ(bcCode39, 3);
    EXPECT_EQ(bcCode128A, 5);
    EXPECT_EQ(bcCodeMSI, 10);
    EXPECT_EQ(bcCodeCodabar, 12);
    EXPECT_EQ(bcCodeEAN13, 14);
    EXPECT_EQ(bcCodeUPC_Supp5, 19);
    EXPECT_EQ(bcCodeEAN128C, 22);
    EXPECT_EQ(bcCode128, 23);
    EXPECT_EQ(bcCodeISMN, 30);
    EXPECT_EQ(bcoNone, 0);
    EXPECT_EQ(bcoCode, 1);
    EXPECT_EQ(bcoTyp, 2);
    EXPECT_EQ(bcoBoth, 3);
    EXPECT_EQ(csmNone, 0);
    EXPECT_EQ(csmModulo10, 1);
}

TEST(Core, BarcodeTypeTable)
{
    const char* names[] = {"2_5_interleaved", "2_5_industrial", "2_5_matrix", "Code39", "Code39 Extended",
                           "Code128A", "Code128B", "Code128C", "Code93", "Code93 Extended", "MSI",
                           "PostNet", "Codebar", "EAN8", "EAN13", "UPC_A", "UPC_E0", "UPC_E1",
                           "UPC Supp2", "UPC Supp5", "EAN128A", "EAN128B", "EAN128C",
                           // the GS1 and book types after the original 23
                           "Code128", "GS1-128", "ITF-14", "EAN-14", "SSCC-18", "ISBN", "ISSN", "ISMN"};
    const bool numeric[] = {true, true, true, false, false, false, false, true, false, false, true, true,
                            false, true, true, true, true, true, true, true, false, false, true,
                            false, false, true, true, true, false, false, false};
    static_assert(std::size(names) == BarcodeTypeCount && std::size(numeric) == BarcodeTypeCount);
    for (int t = 0; t < BarcodeTypeCount; ++t) {
        EXPECT_EQ(BarcodeTypeTable[t].DisplayName, names[t]) << t;
        EXPECT_EQ(BarcodeTypeTable[t].NumericOnly, numeric[t]) << t;
    }
    TBarcode b;
    b.Typ = bcCodeCodabar;
    EXPECT_EQ(b.TypeCaption(), "Codebar");
    b.Typ = bcCode39Extended;
    EXPECT_EQ(b.TypeCaption(), "Code39 Extended");
}

TEST(Core, ModulIgnoresValuesOutsideOneTo49)
{
    TBarcode b;
    // Starting from 7, which is neither the default nor a limit, shows that a refused value keeps
    // the previous setting and is not clamped to 1 or 49.
    b.SetModul(7);
    for (int v : {0, 50, -1, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()}) {
        b.SetModul(v);
        EXPECT_EQ(b.Modul(), 7) << v;
    }
    b.SetModul(49);
    EXPECT_EQ(b.Modul(), 49);
    b.SetModul(1);
    EXPECT_EQ(b.Modul(), 1);
}

// The four widths are in pixels, from the narrowest class to the widest. ratioAfter is what Ratio
// holds once the widths are computed, and it differs from ratio when the type limits it.
struct WidthCase {
    TBarcodeType typ;
    int modul;
    double ratio;
    double ratioAfter;
    std::array<int, 4> widths;
};

// A readable name for each case; gtest's default prints the padding bytes,
// so the tests' names changed from one build to the next.
void PrintTo(const WidthCase& c, std::ostream* os)
{
    *os << BarcodeTypeNames[c.typ] << " Modul " << c.modul << " Ratio " << c.ratio;
}

class ModuleWidths : public testing::TestWithParam<WidthCase> {};

TEST_P(ModuleWidths, ClampAndRoundHalfToEven)
{
    const WidthCase& c = GetParam();
    TBarcode b;
    b.Typ = c.typ;
    b.SetModul(c.modul);
    b.Ratio = c.ratio;
    // This call does both things under test: it writes a limited ratio back into Ratio and derives
    // the four widths from Modul and Ratio.
    b.ComputeModuleWidths();
    EXPECT_EQ(b.Ratio, c.ratioAfter);
    EXPECT_EQ(b.ModuleWidth(), c.widths);
}

// The second width is Modul * Ratio rounded half to even, and the third and fourth are 1.5 and 2
// times that rounded value. Modul 3 with ratio 2.5 gives 7.5, so 8, then 12 and 16; Modul 2 with
// 2.25 gives 4.5, so 4, then 6 and 8. The limits depend on the type: 2.1 stays for Code 39 but
// becomes 2.25 for 2 of 5 matrix, and the Code 128 and Code 93 cases are not limited.
INSTANTIATE_TEST_SUITE_P(Widths, ModuleWidths, testing::Values(
    WidthCase{bcCodeEAN13, 1, 2.0, 2.0, {1, 2, 3, 4}},
    WidthCase{bcCodeEAN13, 2, 2.0, 2.0, {2, 4, 6, 8}},
    WidthCase{bcCodeCodabar, 2, 2.25, 2.25, {2, 4, 6, 8}},
    WidthCase{bcCode39, 3, 2.5, 2.5, {3, 8, 12, 16}},
    WidthCase{bcCode39, 1, 3.0, 3.0, {1, 3, 4, 6}},
    WidthCase{bcCode128B, 2, 1.0, 1.0, {2, 2, 3, 4}},
    WidthCase{bcCode39, 1, 1.5, 2.0, {1, 2, 3, 4}},
    WidthCase{bcCode_2_5_matrix, 1, 2.1, 2.25, {1, 2, 3, 4}},
    WidthCase{bcCode39, 1, 2.1, 2.1, {1, 2, 3, 4}},
    WidthCase{bcCodeEAN8, 1, 7.0, 3.0, {1, 3, 4, 6}},
    WidthCase{bcCode128A, 2, 5.0, 5.0, {2, 10, 15, 20}},
    WidthCase{bcCodeEAN13, 1, std::nan(""), 2.0, {1, 2, 3, 4}},
    // Wide enough for every setting: no wrap past 127.
    WidthCase{bcCodeEAN13, 49, 3.0, 3.0, {49, 147, 220, 294}},
    WidthCase{bcCode93, 40, 10.0, 10.0, {40, 400, 600, 800}}));

TEST(Core, ClampedRatioStaysForLaterTypes)
{
    TBarcode b;
    b.Typ = bcCode39;
    b.Ratio = 1.5;
    b.Text = "A";
    std::string lines;
    b.EncodeLines(lines);
    EXPECT_EQ(b.Ratio, 2.0);
    // Code 128 would accept 1.5 as it is, so finding 2.0 afterwards shows that the first encoding
    // overwrote the setting itself and not a temporary copy.
    b.Typ = bcCode128B;
    b.EncodeLines(lines);
    EXPECT_EQ(b.Ratio, 2.0);
}

// Types without a ratio limit have nothing to bring such values into range. With Modul 1 a ratio
// of 0.4 rounds to a width of 0, and 1e300 does not fit an integer. On EAN-13, which has limits,
// NaN becomes 2.0 instead.
TEST(Core, UnusableRatioOnUnclampedTypesRaises)
{
    for (double r : {0.0, -1.0, 0.4, std::nan(""), -std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::infinity(), 1e300}) {
        TBarcode b;
        b.Typ = bcCode128B;
        b.Ratio = r;
        EXPECT_THROW(b.ComputeModuleWidths(), Exception) << r;
    }
}

TEST(Core, DecodeLineCodeAlphabet)
{
    TBarcode b;
    // Modul 2 with the default ratio gives four different widths, so a mixed-up class cannot go
    // unnoticed.
    b.SetModul(2);
    b.ComputeModuleWidths();  // 2, 4, 6, 8
    // Each kind has four consecutive codes, one per width class: digits from 0 for spaces, digits
    // from 5 for bars, letters from A for short bars.
    const std::pair<char, TLineCode> table[] = {
        {'0', {2, lkSpace}}, {'1', {4, lkSpace}}, {'2', {6, lkSpace}}, {'3', {8, lkSpace}},
        {'5', {2, lkBar}}, {'6', {4, lkBar}}, {'7', {6, lkBar}}, {'8', {8, lkBar}},
        {'A', {2, lkShortBar}}, {'B', {4, lkShortBar}}, {'C', {6, lkShortBar}}, {'D', {8, lkShortBar}}};
    for (const auto& [c, expected] : table) {
        const TLineCode got = b.DecodeLineCode(c);
        EXPECT_EQ(got.Width, expected.Width) << c;
        EXPECT_EQ(got.Kind, expected.Kind) << c;
    }
    // These include the gaps after each digit group, the letter after D and a lower case letter,
    // so the codes are case sensitive.
    for (char c : {'4', '9', 'E', 'a', ' ', '\0'}) {
        try {
            b.DecodeLineCode(c);
            ADD_FAILURE() << int(c);
        } catch (const Exception& e) {
            EXPECT_STREQ(e.what(), "TBarcode: internal Error");
        }
    }
}

TEST(Core, TrimsNumericTextAndWritesItBack)
{
    TBarcode b;
    b.Typ = bcCodeEAN13;
    b.Text = " 0123\t";
    b.EncodeLines();
    EXPECT_EQ(b.Text, "0123");

    // Control characters are trimmed like spaces at both ends, the zero byte included. The
    // explicit length 6 keeps that byte in the string, and the split literals keep "42" out of the
    // hex escape.
    b.Text = std::string("\x01\x20" "42" "\x00\x1f", 6);
    b.EncodeLines();
    EXPECT_EQ(b.Text, "42");
}

TEST(Core, NonDigitRaisesAndKeepsTheTrimmedText)
{
    TBarcode b;
    b.Typ = bcCodeEAN13;
    // Only the ends are trimmed, so an inner space counts as a non-digit. The bytes 7F and FF lie
    // above the space and are not trimmed either.
    for (const char* text : {"12 34", " 12a ", "\x7f", "\xff" "1"}) {
        b.Text = text;
        EXPECT_EQ(test::ErrorOf(b), "Barcode must be numeric") << text;
    }
    b.Text = " 12 34 ";
    EXPECT_THROW(b.EncodeLines(), Exception);
    // Trimming is stored in Text before the digits are checked, so it survives the exception.
    EXPECT_EQ(b.Text, "12 34");
}

TEST(Core, EmptyNumericTextPasses)
{
    // The text is padded with zeros before encoding, so an empty one still has digits to draw.
    TBarcode b;
    b.Typ = bcCodeEAN13;
    EXPECT_NO_THROW(b.EncodeLines());
}

TEST(Core, WrongBarcodeTypeRaises)
{
    for (int t : {BarcodeTypeCount, BarcodeTypeCount + 1, 100, 255}) {
        TBarcode b;
        b.Typ = static_cast<TBarcodeType>(t);
        b.Ratio = 0.1;  // no clamp and no width check outside the enumeration
        b.Text = "12";
        EXPECT_EQ(test::ErrorOf(b), "TBarcode: wrong BarcodeType") << t;
        EXPECT_EQ(b.Ratio, 0.1);
    }
}

TEST(Core, WidthSumsEveryElement)
{
    TBarcode b = test::Make(bcCodeEAN13, "123456789012", true);
    EXPECT_EQ(b.Width(), 95);
    b.SetModul(2);
    // At ratio 2 the widths 2, 4, 6, 8 are exact doubles of 1, 2, 3, 4, so 95 modules become 190
    // pixels.
    EXPECT_EQ(b.Width(), 190);
    b.SetModul(3);
    b.Ratio = 3.0;  // classes 3, 9, 13, 18
    // Rounding makes the total here no simple multiple of 95, so it is added up element by
    // element. The loop evaluates EncodeLines once, before the first DecodeLineCode.
    std::int64_t expected = 0;
    for (char c : b.EncodeLines())
        expected += b.DecodeLineCode(c).Width;
    EXPECT_EQ(b.Width(), expected);
}

TEST(CheckDigit, Modulo10)
{
    // The result is the input with the digit appended. Weights 3 and 1 alternate from the right:
    // "12345" sums to 15 + 4 + 9 + 2 + 3 = 33, so the digit is 7. An empty input sums to 0 and
    // yields "0".
    const std::pair<const char*, const char*> table[] = {
        {"12345", "123457"},          {"123456789012", "1234567890128"}, {"0", "00"},
        {"", "0"},                    {"1234567", "12345670"},           {"400638133393", "4006381333931"},
        {"03600029145", "036000291452"}};
    for (const auto& [in, out] : table)
        EXPECT_EQ(Modulo10CheckDigit(in), out) << in;
}

TEST(CheckDigit, NonDigitIsAConversionError)
{
    try {
        Modulo10CheckDigit("12a4");
        // Reached only when nothing was thrown.
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'a' is not a valid integer value");
    }
}

TEST(CheckDigit, ApplyCheckSumFollowsTheMethod)
{
    TBarcode b;
    // Checksum is false here and the digit is still added, so this method depends on
    // CheckSumMethod alone.
    EXPECT_EQ(b.ApplyCheckSum("12345"), "123457");
    b.CheckSumMethod = csmNone;
    EXPECT_EQ(b.ApplyCheckSum("12345"), "12345");
    // With csmNone the text passes through without a digit check.
    EXPECT_EQ(b.ApplyCheckSum("ab"), "ab");
}

TEST(Errors, AllDeriveFromStdException)
{
    const EAssertionFailed a("Invalid Text len (EAN8)", "Tbarcode\\Barcode", 601);
    EXPECT_STREQ(a.what(), "Invalid Text len (EAN8) (Tbarcode\\Barcode, line 601)");
    // The cast starts from a std::exception reference, so it finds Exception only through the real
    // inheritance.
    const std::exception& e = a;
    EXPECT_NE(dynamic_cast<const Exception*>(&e), nullptr);
    const EConvertError conversion = EConvertError::NotAnInteger("x");
    EXPECT_NE(dynamic_cast<const Exception*>(&conversion), nullptr);
}

// The encoders' writer: a count that was too small is refused before
// anything lands past the room, one too large before a symbol with holes
// is drawn.
TEST(Core, LineCodeWriterKeepsToItsRoom)
{
    // The writer appends after what the string already holds, and the count covers only the new
    // characters: 3 + 6 = 9.
    std::string lines = "605";
    TLineCodeWriter exact(lines, 6);
    exact.Put(std::string_view("5050"));
    exact.Put(std::array<char, 2>{'6', '1'});
    EXPECT_NO_THROW(exact.Finish());
    EXPECT_EQ(lines, "605505061");

    std::string shortRoom;
    TLineCodeWriter tooSmall(shortRoom, 4);
    tooSmall.Put(std::string_view("505"));
    // One place is left and two characters arrive, so the call is refused. The string keeps the
    // size it was given at the start.
    EXPECT_THROW(tooSmall.Put(std::string_view("05")), Exception);
    EXPECT_EQ(shortRoom.size(), 4u);
    EXPECT_EQ(shortRoom.substr(0, 3), "505");

    std::string longRoom;
    TLineCodeWriter tooLarge(longRoom, 4);
    tooLarge.Put(std::string_view("505"));
    // Three of four places are filled, and Finish is where the unfilled one is noticed.
    EXPECT_THROW(tooLarge.Finish(), Exception);
}
