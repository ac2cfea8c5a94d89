// SPDX-License-Identifier: MIT
// The scan check against every symbology: texts that read as typed, texts
// the component alters, and texts no scanner reads; and reading the image
// a caller drew.
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "Barcode.h"
#include "Rendering.h"
#include "ScanCheck.h"

namespace qelvo {
namespace {

using enum TScanOutcome;

// A grey Qt image as the check's raster; the image must outlive it.
TGrayImage Gray(const QImage& image)
{
    return {image.constBits(), image.width(), image.height(), static_cast<int>(image.bytesPerLine())};
}

struct ScanCase {
    TBarcodeType Typ;
    bool Checksum;
    std::string Typed;
    TScanOutcome Outcome;
    std::string Read;  // what the decoder reads; empty when it reads nothing
    const char* Why;
};

void PrintTo(const ScanCase& c, std::ostream* os)
{
    *os << BarcodeTypeTable[c.Typ].DisplayName << (c.Checksum ? " +check" : "") << " \""
        << Printable(c.Typed) << "\" (" << c.Why << ")";
}

TBarcode Settings(TBarcodeType typ, bool checksum)
{
    TBarcode barcode;  // as the window sets it up
    barcode.Height = 50;
    barcode.SetModul(2);
    barcode.Typ = typ;
    barcode.Checksum = checksum;
    return barcode;
}

class ScanTable : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ScanTable, ReportsWhatTheDecoderReads)
{
    const ScanCase& c = GetParam();
    const TBarcode settings = Settings(c.Typ, c.Checksum);
    const TScanResult result = CheckSymbolAlone(settings, c.Typed);
    EXPECT_EQ(OutcomeName(result.Outcome), OutcomeName(c.Outcome))
        << "read \"" << Printable(result.Read) << "\", expected \"" << Printable(result.Expected) << "\"";
    EXPECT_EQ(Printable(result.Read), Printable(c.Read));
    if (c.Outcome == ReadsAsTyped) {
        EXPECT_EQ(result.Expected, result.Read);
    }
}

const ScanCase Cases[] = {
    // Interleaved 2 of 5: an odd count gets a "0" in front, shown in the caption.
    {bcCode_2_5_interleaved, false, "123456", ReadsAsTyped, "123456", "even digits"},
    {bcCode_2_5_interleaved, false, "1234567", ReadsAsTyped, "01234567", "odd: leading zero"},
    {bcCode_2_5_interleaved, true, " 12345678\t", ReadsAsTyped, "12345678", "blanks trimmed, no check digit"},
    {bcCode_2_5_interleaved, false, "1234", DoesNotRead, "", "too short for the decoder"},
    {bcCode_2_5_industrial, false, "123", NoDecoder, "", "no decoder"},
    {bcCode_2_5_matrix, false, "123", NoDecoder, "", "no decoder"},

    // Code 39 skips what it cannot carry.
    {bcCode39, false, "CODE 39-$/+%.", ReadsAsTyped, "CODE 39-$/+%.", "whole character set"},
    {bcCode39, true, "AB1", ReadsAsTyped, "AB1", "check character verified and stripped"},
    {bcCode39, false, "Ab1", ReadsAsOther, "A1", "lower case skipped"},
    {bcCode39, false, "A*B", ReadsAsOther, "AB", "start/stop character skipped"},
    {bcCode39Extended, false, "Code 39 ext!", ReadsAsTyped, "Code 39 ext!", "full ASCII"},
    {bcCode39Extended, true, "a-b.c*", ReadsAsTyped, "a-b.c*", "full ASCII with check character"},
    {bcCode39Extended, false, "Gr\xC3\xB6\xC3\x9F" "e", ReadsAsOther, "Gre", "bytes above 127 skipped"},

    // Code 128 A and B put a space where the subset has no character.
    {bcCode128A, false, "CODE 128-A", ReadsAsTyped, "CODE 128-A", "upper case and digits"},
    {bcCode128A, false, "Ab", ReadsAsOther, "A ", "no lower case in subset A"},
    {bcCode128A, false, "A\tB", ReadsAsOther, "A B", "control character becomes a space"},
    {bcCode128B, false, "Hello, World!", ReadsAsTyped, "Hello, World!", "mixed case"},
    {bcCode128B, true, " x ", ReadsAsTyped, " x ", "blanks kept, Checksum ignored"},
    {bcCode128B, false, "caf\xC3\xA9", ReadsAsOther, "caf  ", "each byte above 127 becomes a space"},
    {bcCode128B, false, "tab\tx", ReadsAsOther, "tab x", "control character becomes a space"},
    {bcCode128C, false, "123456", ReadsAsTyped, "123456", "digit pairs"},
    {bcCode128C, false, "12345", ReadsAsTyped, "012345", "odd: leading zero"},

    // Code 93 carries its whole set; the shift characters are typed as [ ] { }.
    {bcCode93, false, "CODE 93-$/+%.", ReadsAsTyped, "CODE 93-$/+%.", "whole character set"},
    {bcCode93, false, "A[B", ReadsAsOther, "A\x02", "shift ($) then B is control-B"},
    {bcCode93Extended, false, "Code 93 ext!", ReadsAsTyped, "Code 93 ext!", "full ASCII"},
    {bcCode93Extended, false, "\xC3\xA9" "12", ReadsAsOther, "12", "bytes above 127 skipped"},

    {bcCodeMSI, false, "1234", NoDecoder, "", "no decoder"},
    {bcCodePostNet, false, "90210", NoDecoder, "", "no decoder"},

    // Codabar: its own start and stop when typed, else "A" ... "B".
    {bcCodeCodabar, false, "1234", ReadsAsTyped, "1234", "framed by the component"},
    {bcCodeCodabar, false, "A1234B", ReadsAsTyped, "A1234B", "own start and stop"},
    {bcCodeCodabar, true, "C40156D", ReadsAsTyped, "C40156D", "own start and stop, no check"},
    {bcCodeCodabar, false, "12x3", ReadsAsOther, "123", "character outside the set skipped"},
    {bcCodeCodabar, false, "1A23", ReadsAsOther, "123", "start character inside the data skipped"},
    {bcCodeCodabar, false, "1", DoesNotRead, "", "too short for the decoder"},

    // EAN-8: zeros in front and the check digit; a longer text loses its front.
    {bcCodeEAN8, true, "1234567", ReadsAsTyped, "12345670", "check digit added"},
    {bcCodeEAN8, true, "123", ReadsAsTyped, "00001236", "zeros in front"},
    {bcCodeEAN8, false, "12345670", ReadsAsTyped, "12345670", "check digit typed"},
    {bcCodeEAN8, true, "123456789", ReadsAsOther, "34567890", "extra digits dropped"},
    {bcCodeEAN8, true, "12345670", ReadsAsOther, "23456709", "typed check digit taken as data"},
    {bcCodeEAN8, false, "12345671", DoesNotRead, "", "wrong check digit typed"},

    {bcCodeEAN13, true, "123456789012", ReadsAsTyped, "1234567890128", "check digit added"},
    {bcCodeEAN13, true, "12345", ReadsAsTyped, "0000000123457", "zeros in front"},
    {bcCodeEAN13, false, "1234567890128", ReadsAsTyped, "1234567890128", "check digit typed"},
    {bcCodeEAN13, false, "1234567890127", DoesNotRead, "", "wrong check digit typed"},

    // UPC-A: 11 data digits and the check digit.
    {bcCodeUPC_A, true, "01234567890", ReadsAsTyped, "012345678905", "check digit added"},
    {bcCodeUPC_A, true, "1234567890", ReadsAsTyped, "012345678905", "zero in front, check digit added"},
    {bcCodeUPC_A, false, "012345678905", ReadsAsTyped, "012345678905", "check digit typed"},
    {bcCodeUPC_A, true, "012345678900", ReadsAsOther, "012345678905", "typed check digit replaced"},
    {bcCodeUPC_A, false, "0123456789050", ReadsAsOther, "012345678905", "thirteenth digit dropped"},
    {bcCodeUPC_A, false, "012345678900", DoesNotRead, "", "wrong check digit typed"},

    // UPC-E: the decoder reports the number system first; the check digit is
    // always computed, a typed one is not drawn.
    {bcCodeUPC_E0, true, "123456", ReadsAsTyped, "01234565", "check digit added"},
    {bcCodeUPC_E0, true, "1", ReadsAsTyped, "00000019", "zeros in front"},
    {bcCodeUPC_E0, false, "1234565", ReadsAsTyped, "01234565", "check digit typed"},
    {bcCodeUPC_E0, false, "1234560", ReadsAsOther, "01234565", "wrong typed check digit not drawn"},
    {bcCodeUPC_E0, true, "12345678", ReadsAsOther, "01234565", "extra digits dropped"},
    {bcCodeUPC_E1, true, "123456", ReadsAsTyped, "11234562", "number system 1"},
    {bcCodeUPC_E1, false, "1234560", ReadsAsOther, "11234562", "wrong typed check digit not drawn"},

    {bcCodeUPC_Supp2, true, "12", NoDecoder, "", "an add-on alone"},
    {bcCodeUPC_Supp5, true, "12345", NoDecoder, "", "an add-on alone"},

    // EAN-128: GS1 ("]C1"); the check digit is data, shown in the caption.
    {bcCodeEAN128A, false, "AB12", ReadsAsTyped, "AB12", "GS1 data"},
    {bcCodeEAN128A, true, "1234", ReadsAsTyped, "12348", "check digit added"},
    {bcCodeEAN128A, false, "ab", ReadsAsOther, "  ", "no lower case in subset A"},
    {bcCodeEAN128B, false, "Lot 42b", ReadsAsTyped, "Lot 42b", "GS1 data, mixed case"},
    {bcCodeEAN128B, false, "x\xC3\xA9", ReadsAsOther, "x  ", "each byte above 127 becomes a space"},
    {bcCodeEAN128C, true, "0123", ReadsAsTyped, "001236", "check digit and leading zero"},
    {bcCodeEAN128C, false, "12345", ReadsAsTyped, "012345", "odd: leading zero"},
    {bcCode128, false, "Hello 1234", ReadsAsTyped, "Hello 1234", "subsets B and C"},
    {bcCodeGS1_128, false, "(01)09501101530003(10)AB1(17)270101", ReadsAsTyped,
     "0109501101530003" "10AB1\x1D" "17270101", "the element string, GS after the batch"},
    {bcCodeITF14, false, "0950110153000", ReadsAsTyped, "09501101530003", "GTIN-14 with its check digit"},
    {bcCodeEAN14, false, "0950110153000", ReadsAsTyped, "0109501101530003", "(01) and the check digit"},
    {bcCodeSSCC18, false, "09501101530000001", ReadsAsTyped, "00095011015300000010", "(00) and the check digit"},
    {bcCodeISBN, false, "0-14-300723-8", ReadsAsTyped, "9780143007234", "ISBN-10 as 978"},
    {bcCodeISSN, false, "0317-8471", ReadsAsTyped, "9770317847001", "ISSN as 977"},
    {bcCodeISMN, false, "M-2306-7118-7", ReadsAsTyped, "9790230671187", "ISMN as 979-0"},
};

INSTANTIATE_TEST_SUITE_P(AllSymbologies, ScanTable, ::testing::ValuesIn(Cases));

// Texts made only of what a symbology carries must read as typed; random
// bytes must give a consistent answer or the engine's own error.
struct Alphabet {
    TBarcodeType Typ;
    bool Checksum;
    std::string Characters;
    std::size_t MinLength, MaxLength;
};

std::string Printables()
{
    std::string s;
    for (char c = ' '; c <= '~'; ++c)
        s += c;
    return s;
}

std::string Ascii()
{
    std::string s;
    for (int c = 1; c < 128; ++c)
        s += static_cast<char>(c);
    return s;
}

const std::string Digits = "0123456789";
const std::string Code39Set = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";

const Alphabet Alphabets[] = {
    {bcCode_2_5_interleaved, false, Digits, 6, 30},
    {bcCode39, false, Code39Set, 1, 20},
    {bcCode39, true, Code39Set, 1, 20},
    {bcCode39Extended, true, Ascii(), 1, 20},
    {bcCode128A, false, Printables().substr(0, 64), 1, 20},
    {bcCode128B, false, Printables(), 1, 20},
    {bcCode128C, false, Digits, 1, 30},
    {bcCode93, false, Code39Set, 1, 20},
    {bcCode93Extended, false, Ascii(), 1, 20},
    {bcCodeCodabar, false, "0123456789-$:/.+", 2, 20},
    {bcCodeEAN8, true, Digits, 0, 7},
    {bcCodeEAN13, true, Digits, 0, 12},
    {bcCodeUPC_A, true, Digits, 0, 11},
    {bcCodeUPC_E0, true, Digits, 0, 6},
    {bcCodeUPC_E1, true, Digits, 0, 6},
    {bcCodeEAN128B, false, Printables(), 1, 20},
    {bcCodeEAN128C, true, Digits, 0, 30},
    {bcCode128, false, Printables(), 1, 30},
};

std::string RandomText(std::mt19937& random, const std::string& characters, std::size_t min, std::size_t max)
{
    std::uniform_int_distribution<std::size_t> length(min, max);
    std::uniform_int_distribution<std::size_t> pick(0, characters.size() - 1);
    std::string text(length(random), ' ');
    for (char& c : text)
        c = characters[pick(random)];
    return text;
}

TEST(ScanCheck, EveryCarriedTextReadsAsTyped)
{
    std::mt19937 random(8);
    for (const Alphabet& a : Alphabets) {
        const TBarcode settings = Settings(a.Typ, a.Checksum);
        for (int i = 0; i < 40; ++i) {
            const std::string text = RandomText(random, a.Characters, a.MinLength, a.MaxLength);
            const TScanResult result = CheckSymbolAlone(settings, text);
            EXPECT_EQ(result.Outcome, ReadsAsTyped)
                << BarcodeTypeTable[a.Typ].DisplayName << " \"" << Printable(text) << "\" read \""
                << Printable(result.Read) << "\", expected \"" << Printable(result.Expected) << "\"";
        }
    }
}

TEST(ScanCheck, RandomBytesGiveAConsistentAnswerOrTheEnginesError)
{
    std::mt19937 random(9);
    std::string bytes;
    for (int c = 0; c < 256; ++c)
        bytes += static_cast<char>(c);
    for (int t = 0; t < BarcodeTypeCount; ++t) {
        for (const bool checksum : {false, true}) {
            const TBarcode settings = Settings(static_cast<TBarcodeType>(t), checksum);
            for (int i = 0; i < 20; ++i) {
                const std::string text = RandomText(random, bytes, 0, 16);
                try {
                    const TScanResult result = CheckSymbolAlone(settings, text);
                    if (result.Outcome == ReadsAsTyped) {
                        EXPECT_EQ(result.Read, result.Expected);
                    }
                    if (result.Outcome == NoDecoder || result.Outcome == DoesNotRead) {
                        EXPECT_EQ(result.Read, "");
                    }
                } catch (const Exception&) {
                    // refused by the engine, as the window would show
                }
            }
        }
    }
}

TEST(ScanCheck, EveryTypeIsInTheTable)
{
    bool seen[BarcodeTypeCount] = {};
    for (const ScanCase& c : Cases)
        seen[c.Typ] = true;
    for (int t = 0; t < BarcodeTypeCount; ++t)
        EXPECT_TRUE(seen[t]) << BarcodeTypeTable[t].DisplayName;
}

TEST(ScanCheck, NoDecoderExactlyForTheSymbologiesNothingHereReads)
{
    for (int t = 0; t < BarcodeTypeCount; ++t) {
        const auto typ = static_cast<TBarcodeType>(t);
        const bool none = typ == bcCode_2_5_industrial || typ == bcCode_2_5_matrix || typ == bcCodeMSI ||
                          typ == bcCodePostNet || typ == bcCodeUPC_Supp2 || typ == bcCodeUPC_Supp5;
        EXPECT_EQ(HasDecoder(typ), !none) << BarcodeTypeTable[t].DisplayName;
    }
}

TEST(ScanCheck, AnInvalidTextRaisesTheEncodingError)
{
    const TBarcode ean = Settings(bcCodeEAN13, false);
    EXPECT_THROW(CheckSymbolAlone(ean, "12a4"), Exception);
    const TBarcode postnet = Settings(bcCodePostNet, false);
    EXPECT_THROW(CheckSymbolAlone(postnet, "9o210"), Exception);
}

TEST(ScanCheck, LeavesTheSettingsAlone)
{
    TBarcode barcode = Settings(bcCodeEAN13, true);
    barcode.Text = "999";
    barcode.Angle = 90;
    barcode.Left = 104;
    barcode.Top = 280;
    const TScanResult result = CheckSymbolAlone(barcode, "123456789012");
    EXPECT_EQ(result.Outcome, ReadsAsTyped);
    EXPECT_EQ(barcode.Text, "999");
    EXPECT_EQ(barcode.Angle, 90);
    EXPECT_EQ(barcode.Left, 104);
    EXPECT_EQ(barcode.Top, 280);
}

// A caller may hand in what it drew: turned, scaled, with captions.
TEST(ScanCheck, ReadsAnImageTheCallerDrew)
{
    TBarcode barcode = Settings(bcCodeEAN13, true);
    barcode.Text = "400638133393";
    barcode.ShowText = bcoBoth;
    barcode.Angle = 90;
    barcode.Left = 40;
    barcode.Top = 260;
    const QImage turned = test::PaintOnImage(barcode, 200, 300).convertToFormat(QImage::Format_Grayscale8);
    const TScanResult result = CheckScan(barcode, barcode.Text, Gray(turned));
    EXPECT_EQ(result.Outcome, ReadsAsTyped) << Printable(result.Read);
    EXPECT_EQ(result.Read, "4006381333931");

    QImage white(200, 300, QImage::Format_Grayscale8);
    white.fill(Qt::white);
    EXPECT_EQ(CheckScan(barcode, barcode.Text, Gray(white)).Outcome, DoesNotRead);
    // An empty or malformed raster reads as nothing, never out of bounds.
    EXPECT_EQ(CheckScan(barcode, barcode.Text, {nullptr, 0, 0, 0}).Outcome, DoesNotRead);
    EXPECT_EQ(CheckScan(barcode, barcode.Text, {white.constBits(), 200, 300, 100}).Outcome, DoesNotRead);
}

TEST(ScanCheck, PrintableShowsEveryByte)
{
    EXPECT_EQ(Printable("A\x02" "b\\\xC3\xA9"), "A\\x02b\\\\\\xC3\\xA9");
    EXPECT_EQ(Printable(""), "");
}

// A keystroke in the window: the redraw at the window's settings, read as
// shown, with or without captions over the bars' top.
TEST(ScanCheck, ReadsTheWindowsPictureAsShown)
{
    TBarcode barcode = Settings(bcCodeEAN13, true);
    barcode.Left = 104;
    barcode.Top = 100;
    const std::string typed = "123456789012";
    barcode.Text = typed;
    const QImage shown = test::PaintOnImage(barcode, 603, 276).convertToFormat(QImage::Format_Grayscale8);
    EXPECT_EQ(CheckScan(barcode, typed, Gray(shown)).Outcome, ReadsAsTyped);
}

}  // namespace
}  // namespace qelvo
