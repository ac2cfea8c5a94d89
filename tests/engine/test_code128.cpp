// SPDX-License-Identifier: MIT
// Code 128 and EAN-128: the worked examples, stable repeated encodings, and
// real decoding.
#include <gtest/gtest.h>

#include "Barcode.h"
#include "Code128.h"
#include "Decoding.h"
#include "EngineFixtures.h"
#include "RecordingCanvas.h"
#include "Rendering.h"

using namespace qelvo;
using test::Encode;
using test::Make;

namespace {

// Shared by the framing test and the any-bytes test. Both also use typ >= bcCodeEAN128A to pick
// out the EAN types, so those must come after the plain ones in the enumeration.
constexpr TBarcodeType AllTypes[] = {bcCode128A,    bcCode128B,    bcCode128C,
                                     bcCodeEAN128A, bcCodeEAN128B, bcCodeEAN128C};

}  // namespace

TEST(Code128, WidthsToLineCodes)
{
    // Digits alternate between bar and space, starting with a bar. A bar of width 1 to 4 becomes 5
    // to 8, a space 0 to 3. So "211412" turns into 6, 0, 5, 3, 5, 1.
    EXPECT_EQ(WidthsToLineCodes("211412"), "605351");
    EXPECT_EQ(WidthsToLineCodes("211214"), "605153");
    EXPECT_EQ(WidthsToLineCodes("211232"), "605171");
    EXPECT_EQ(WidthsToLineCodes("2331112"), "6270506");
    EXPECT_EQ(WidthsToLineCodes("411131"), "805070");
    EXPECT_EQ(WidthsToLineCodes("14234132"), "53628071");
    EXPECT_EQ(WidthsToLineCodes(""), "");
}

TEST(Code128, WorkedExamplesAndEdgeCases)
{
    struct Case {
        TBarcodeType typ;
        const char* text;
        bool checksum;
        const char* lines;
        const char* caption;
        const char* textAfter;  // subset C's leading zero stays in Text, the check digit does not
    };
    // The symbol check is the start value plus each value times its position, mod 103. For "Ab1"
    // in subset B that is 104 + 33*1 + 66*2 + 17*3 = 320, which leaves 11, drawn as 625151. The
    // EAN check digit is separate data: "0123" weighs 3*3 + 2*1 + 1*3 + 0*1 = 14, so 6 is
    // appended. "01236" then has an odd count, and subset C needs pairs, so a zero goes in front.
    const Case table[] = {
        {bcCode128B, "Ab1", false, "6051535052625153605171606251516270506", "Ab1", "Ab1"},
        {bcCode128C, "12345", false, "6051716160617060705070625150816270506", "012345", "012345"},
        {bcCodeEAN128C, "0123", true, "6051718050706061615061715062526350516270506", "001236", "00123"},
        {bcCodeEAN128A, "AB", false, "6053518050705052625250625053616270506", "AB", "AB"},
        // Lower case has no subset A value: drawn as the space.
        {bcCode128A, "a,b", false, "6053516061615061716061617051616270506", "a,b", "a,b"},
        {bcCodeEAN128A, "a", false, "605351" "805070" "606161" "805070" "6270506", "a", "a"},
        // Not trimmed: the leading space is value 0 at weight 1; check 67.
        {bcCode128B, " A", false, "605153" "606161" "505262" "535061" "6270506", " A", " A"},
        {bcCode128B, "", false, "6051536160616270506", "", ""},
        // Bytes above 127 are looked up one by one and become spaces.
        {bcCode128B, "\xC3\xA9", false, "605153" "606161" "606161" "616061" "6270506", "\xC3\xA9", "\xC3\xA9"},
        // The three Code 128 types ignore Checksum.
        {bcCode128A, "a,b", true, "6053516061615061716061617051616270506", "a,b", "a,b"},
        {bcCode128B, "Ab1", true, "6051535052625153605171606251516270506", "Ab1", "Ab1"},
        {bcCode128C, "12345", true, "6051716160617060705070625150816270506", "012345", "012345"},
        // csmNone leaves the data without a check digit.
        {bcCodeEAN128C, "0123", false, "605171" "805070" "616061" "706070" "516350" "6270506", "0123", "0123"},
        // An odd count without the check digit, even with it: no zero.
        {bcCodeEAN128C, "123", true, "605171" "805070" "506171" "506252" "606062" "6270506", "1236", "123"},
    };
    for (const Case& c : table) {
        TBarcode b = Make(c.typ, c.text, c.checksum);
        // Encode first: the caption and the padded Text checked below are results of this call.
        const std::string lines = b.EncodeLines();
        EXPECT_EQ(lines, c.lines) << b.TypeCaption() << " " << c.text;
        EXPECT_EQ(b.CaptionText(), c.caption) << c.text;
        EXPECT_EQ(b.Text, c.textAfter) << c.text;
    }
}

TEST(Code128, CsmNoneAddsNoCheckDigit)
{
    // With csmNone, Checksum being on must have no effect, so the lines match an encoding with it
    // off.
    TBarcode b = Make(bcCodeEAN128C, "0123", true, csmNone);
    EXPECT_EQ(b.EncodeLines(), Encode(bcCodeEAN128C, "0123"));
    EXPECT_EQ(b.CaptionText(), "0123");
}

TEST(Code128, EveryResultIsFramedAndSizedByItsValues)
{
    for (const TBarcodeType typ : AllTypes) {
        for (const std::string text : {"", "7", "12", "123", "98765432109", "Hello"}) {
            // Subset C accepts digits only and would raise an error on this text.
            if ((typ == bcCode128C || typ == bcCodeEAN128C) && text == "Hello")
                continue;
            TBarcode b = Make(typ, text);
            const std::string lines = b.EncodeLines();
            const bool subsetC = typ == bcCode128C || typ == bcCodeEAN128C;
            const bool ean = typ >= bcCodeEAN128A;
            // Subset C packs two digits into one value, and an odd count is rounded up for the
            // leading zero: 11 digits make 6 values.
            const std::size_t values = subsetC ? (text.size() + 1) / 2 : text.size();
            EXPECT_EQ(lines.substr(0, 2), "60");
            EXPECT_EQ(lines.substr(lines.size() - 7), "6270506");
            // Six codes per character and seven for the stop. The 2 stands for the start and check
            // characters, and EAN types add one for FNC1. "123" as EAN-128 C has 2 + 1 + 2 = 5
            // characters, so 37 codes and a width of 68.
            EXPECT_EQ(lines.size(), 6 * (2 + (ean ? 1 : 0) + values) + 7) << text;
            // 11 modules per character, 13 for the stop.
            EXPECT_EQ(b.Width(), static_cast<int>(11 * (2 + (ean ? 1 : 0) + values) + 13));
        }
    }
}

TEST(Code128, EanCheckDigitRejectsNonDigitsAndDrawsNothing)
{
    for (const TBarcodeType typ : {bcCodeEAN128A, bcCodeEAN128B}) {
        TBarcode b = Make(typ, "12A4", true);
        std::string lines;
        // The lines string is passed along to show that no partial symbol is left when the check
        // digit fails. The caption then has no encoded form to show and must be the typed text.
        EXPECT_EQ(test::ErrorOf<EConvertError>(b, &lines), "'A' is not a valid integer value");
        EXPECT_EQ(lines, "");
        EXPECT_EQ(b.CaptionText(), "12A4");
    }
    // Subset A and B are not trimmed: a space is not a digit either.
    TBarcode b = Make(bcCodeEAN128B, " 12", true);
    EXPECT_THROW(b.EncodeLines(), EConvertError);
}

TEST(Code128, NumericSubsetIsTrimmedAndValidatedFirst)
{
    // Trimming comes before the digit test, otherwise the space and tab would be refused. The
    // lines equal those of a plain "0123".
    TBarcode b = Make(bcCodeEAN128C, " 0123\t", true);
    EXPECT_EQ(b.EncodeLines(), "6051718050706061615061715062526350516270506");
    EXPECT_EQ(b.Text, "00123");  // trimmed, then the leading zero
    b.Text = "12a";
    // The subset's own digit test has to come before the check digit calculation, which would
    // report a different error.
    EXPECT_EQ(test::ErrorOf(b), "Barcode must be numeric");
}

TEST(Code128, RepeatedEncodingsDrawTheSameSymbol)
{
    // Each pair of settings adds to the data: a check digit, a leading zero.
    const std::pair<TBarcodeType, const char*> settings[] = {
        {bcCodeEAN128C, "0123"}, {bcCodeEAN128C, "123"}, {bcCodeEAN128B, "42"},
        {bcCode128C, "12345"}, {bcCode128B, "Ab1"}};
    // Encoding writes the leading zero back to Text, so the next call starts from changed input.
    // It must settle: "00123" still gives check digit 6, as a zero adds nothing to the sum, and
    // "001236" is even, so no second zero is added.
    for (const auto& [typ, text] : settings) {
        TBarcode b = Make(typ, text, true);
        const std::string lines = b.EncodeLines();
        const std::string caption = b.CaptionText();
        const std::string encodedText = b.Text;
        const std::int32_t width = b.Width();
        std::string buffer;
        for (int i = 0; i < 4; ++i) {
            // The buffer is reused on purpose. It must be replaced on each pass, not appended to.
            b.EncodeLines(buffer);
            EXPECT_EQ(buffer, lines) << text;
            EXPECT_EQ(b.Width(), width) << text;
            test::RecordingCanvas canvas;
            b.ShowText = bcoCode;
            b.PaintTo(canvas);
            // One polygon is expected for each line code, spaces included.
            EXPECT_EQ(canvas.polygons.size(), lines.size());
            // Must stop the test here on failure, because the next line indexes the first text.
            ASSERT_EQ(canvas.texts.size(), 1u);
            EXPECT_EQ(canvas.texts[0].Text, caption);
            EXPECT_EQ(b.CaptionText(), caption);
            EXPECT_EQ(b.Text, encodedText);
        }
    }
}

TEST(Code128, CaptionFollowsTheLatestEncoding)
{
    TBarcode b = Make(bcCodeEAN128C, "0123", true);
    b.EncodeLines();
    EXPECT_EQ(b.CaptionText(), "001236");
    // Another type shows Text, which keeps the zero but not the check digit.
    b.Typ = bcCode128B;
    b.EncodeLines();
    EXPECT_EQ(b.CaptionText(), "00123");
    b.Typ = bcCode128C;
    b.Text = "4567";
    b.EncodeLines();
    EXPECT_EQ(b.CaptionText(), "4567");
}

TEST(Code128, PairLookup)
{
    EXPECT_EQ(FindCode128Pair("00"), 0);
    EXPECT_EQ(FindCode128Pair("07"), 7);
    EXPECT_EQ(FindCode128Pair("99"), 99);
    // A single digit is not found, so an odd count has to be padded before the lookup.
    EXPECT_EQ(FindCode128Pair("9"), -1);
    EXPECT_EQ(FindCode128Pair("a1"), -1);
}

TEST(Code128, AnyBytesEncodeOrRaiseCleanly)
{
    // Subset C refuses non-digits, and so does the EAN check digit.
    test::ExpectAnyBytesEncodeOrRaiseCleanly(128, AllTypes, [](const TBarcode& b) {
        // True for both subset C types whatever Checksum says, and for EAN subsets A and B only
        // with Checksum on. The plain A and B types draw unknown bytes as spaces and have nothing
        // to refuse.
        return b.Typ == bcCode128C || b.Typ == bcCodeEAN128C || (b.Typ >= bcCodeEAN128A && b.Checksum);
    });
}

TEST(Code128Decode, ZxingReadsTheDataAsEncoded)
{
    struct Case {
        TBarcodeType typ;
        std::string typed;
        std::string reads;
    };
    const std::string longText =
        "The quick brown fox jumps over the lazy dog 0123456789 "
        "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~";
    // Expected texts differ from the typed ones where the encoder changes data: lower case in
    // subset A reads as spaces, and an odd digit count gains a zero. The 101 nines become 102
    // digits, or 51 pairs, the first being "09".
    const Case table[] = {
        {bcCode128A, "ABC-123", "ABC-123"},
        {bcCode128A, "HELLO WORLD/.,$%+", "HELLO WORLD/.,$%+"},
        {bcCode128A, "a,b", " , "},
        {bcCode128A, "[\\]^_ @", "[\\]^_ @"},
        {bcCode128B, "Ab1", "Ab1"},
        {bcCode128B, "Ab1-TEST-12345", "Ab1-TEST-12345"},
        {bcCode128B, "Hello, World! {x|y}~", "Hello, World! {x|y}~"},
        {bcCode128B, " lead and trail ", " lead and trail "},
        {bcCode128B, longText, longText},
        {bcCode128C, "12345", "012345"},
        {bcCode128C, "0123456789", "0123456789"},
        {bcCode128C, "7", "07"},
        {bcCode128C, std::string(101, '9'), "0" + std::string(101, '9')},
    };
    for (const Case& c : table) {
        for (const int modul : {1, 2, 3}) {
            TBarcode b = Make(c.typ, c.typed);
            b.SetModul(modul);
            const auto decoded = test::Decode(test::RenderSymbol(b), {.Formats = "Code128"});
            ASSERT_TRUE(decoded.Found) << c.typed << " modul " << modul;
            EXPECT_EQ(decoded.Text, c.reads) << b.TypeCaption() << " modul " << modul;
            // "]C0" marks plain Code 128, so this also proves that no FNC1 follows the start
            // character.
            EXPECT_EQ(decoded.SymbologyId, "]C0");
        }
    }
}

TEST(Code128Decode, EanTypesReadAsGS1)
{
    struct Case {
        TBarcodeType typ;
        const char* typed;
        bool checksum;
        const char* data;  // as carried, without the leading FNC1
    };
    // The reader returns an EAN check digit as ordinary data. For "1712" the sum is 2*3 + 1*1 +
    // 7*3 + 1*1 = 29, so 1 is appended and "17121" is read.
    const Case table[] = {
        {bcCodeEAN128C, "0112345678901231", false, "0112345678901231"},
        {bcCodeEAN128C, "0123", true, "001236"},
        {bcCodeEAN128C, "1012345", false, "01012345"},
        {bcCodeEAN128B, "10ABC123", false, "10ABC123"},
        {bcCodeEAN128B, "1712", true, "17121"},
        {bcCodeEAN128A, "21SERIAL-7", false, "21SERIAL-7"},
    };
    for (const Case& c : table) {
        for (const int modul : {1, 2}) {
            TBarcode b = Make(c.typ, c.typed, c.checksum);
            b.SetModul(modul);
            const auto decoded = test::Decode(test::RenderSymbol(b), {.Formats = "Code128"});
            ASSERT_TRUE(decoded.Found) << c.typed;
            // "]C1" is reported when FNC1 comes first after the start. FNC1 shows up only in this
            // identifier, not in the decoded text.
            EXPECT_EQ(decoded.SymbologyId, "]C1") << c.typed;
            EXPECT_EQ(decoded.Text, c.data) << c.typed;
            // The caption must agree with what a scanner reads, including an added zero or check
            // digit.
            EXPECT_EQ(b.CaptionText(), c.data);
        }
    }
}
