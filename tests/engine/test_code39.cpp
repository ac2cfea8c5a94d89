// SPDX-License-Identifier: MIT
// Code 39 and Code 39 Extended: the worked examples, skipped characters, and
// real decoding.
#include <gtest/gtest.h>

#include "Barcode.h"
#include "Code39.h"
#include "Decoding.h"
#include "EngineFixtures.h"
#include "Rendering.h"

using namespace qelvo;
using test::Encode;
using test::Make;

namespace {

// The frame character "*", used as both start and stop: nine codes, three of them wide, without
// the gap that follows when it is the start.
constexpr const char* Star = "515060605";

}  // namespace

TEST(Code39, WorkedExamplesAndEdgeCases)
{
    struct Case {
        TBarcodeType typ;
        const char* text;
        bool checksum;
        const char* lines;
        int width;  // Modul 1, Ratio 2; 0: not checked
    };
    // At ratio 2 a character is 6 narrow and 3 wide elements, 12 modules, plus a gap of 1. Empty
    // text is 12 + 1 + 12 = 25, and "AB1" is 4 * 13 + 12 = 64. With Checksum on, empty text still
    // gets a check character: the sum is 0, which draws "0". In the extended type "b" becomes the
    // pair "+B", so "Ab" takes three characters between the frames.
    const Case table[] = {
        {bcCode39, "", false, "5150606050515060605", 25},
        {bcCode39, "", true, "51506060505051606050515060605", 0},
        {bcCode39, "AB1", false, "5150606050605051506050605150606051505060515060605", 64},
        {bcCode39, "AB1", true, "51506060506050515060506051506060515050606060505150515060605", 0},
        {bcCode39Extended, "", false, "5150606050515060605", 25},
        {bcCode39Extended, "Ab", false, "5150606050605051506051505151505060515060515060605", 0},
    };
    for (const Case& c : table) {
        TBarcode b = Make(c.typ, c.text, c.checksum);
        EXPECT_EQ(b.EncodeLines(), c.lines) << c.text << " " << c.checksum;
        if (c.width != 0) {
            EXPECT_EQ(b.Width(), c.width) << c.text;
        }
    }
}

TEST(Code39, SameSymbolAs)
{
    // Each left-hand setting must draw exactly what the right-hand one does.
    struct Case {
        TBarcodeType typ;
        const char* text;
        bool checksum;
        const char* sameAsCode39;  // plain Code 39 text, no check character
    };
    // Check characters follow from the sum of the character values mod 43. In the extended type
    // the shift characters count too: "C+O+D+E39" sums to 198, which leaves 26, "Q". The literal
    // before "B" is split because a hex escape would otherwise take the B as another digit.
    const Case table[] = {
        // Sum 75, 75 mod 43 = 32: "W".
        {bcCode39, "CODE39", true, "CODE39W"},
        // Sum 22: "M".
        {bcCode39, "AB1", true, "AB1M"},
        // Lower case cannot be carried and is skipped.
        {bcCode39, "a", false, ""},
        {bcCode39, "AbC", true, "ACM"},
        // "*" frames the symbol; inside the data it is skipped too.
        {bcCode39, "A*B", false, "AB"},
        {bcCode39, "A*B", true, "ABL"},
        {bcCode39, "*", true, "0"},
        // Check value 0 draws "0", never "*".
        {bcCode39, "0", true, "00"},
        {bcCode39, "Z-", true, "Z-S"},
        {bcCode39, "\xC3\xA9", false, ""},
        // The check character counts the expanded characters.
        {bcCode39Extended, "Code39", true, "C+O+D+E39Q"},
        {bcCode39Extended, "-.", false, "/M/N"},
        {bcCode39Extended, "*", false, "/J"},
        {bcCode39Extended, "\t\x7F", false, "$I%T"},
        {bcCode39Extended, "A\xC3\xA9" "B", false, "AB"},
    };
    // The right-hand side is encoded without Checksum, so the expected check character has to be
    // spelled out in the table.
    for (const Case& c : table)
        EXPECT_EQ(Encode(c.typ, c.text, c.checksum), Encode(bcCode39, c.sameAsCode39))
            << c.text << " " << c.checksum;

    // A NUL inside the text is a character of its own.
    EXPECT_EQ(Encode(bcCode39Extended, std::string("A\0B", 3)), Encode(bcCode39, "A%UB"));
}

TEST(Code39, SpacesAreEncodedNotTrimmed)
{
    for (const TBarcodeType typ : {bcCode39, bcCode39Extended}) {
        TBarcode b = Make(typ, " A ");
        const std::string lines = b.EncodeLines();
        // Start, space, A and space take ten codes each with their gaps, and the stop takes nine.
        // Trimming would leave only 29 codes.
        ASSERT_EQ(lines.size(), 10u * 4 + 9);
        EXPECT_EQ(lines.substr(0, 10), std::string(Star) + "0");
        // The blocks at 10 and 30 are the leading and the trailing space.
        EXPECT_EQ(lines.substr(10, 10), "5160506050");
        EXPECT_EQ(lines.substr(30, 10), "5160506050");
        EXPECT_EQ(b.Text, " A ");
    }
}

TEST(Code39, LengthAndWidthFollowTheCharacters)
{
    // 10 line codes per character and gap; the stop has no gap.
    for (const int modul : {1, 2, 3}) {
        for (const double ratio : {2.0, 2.5, 3.0}) {
            TBarcode b = Make(bcCode39, "HELLO 39", true);
            b.SetModul(modul);
            b.Ratio = ratio;
            const std::string lines = b.EncodeLines();
            EXPECT_EQ(lines.size(), 10u * (8 + 2) + 9);
            // The wide width is taken from the barcode itself, so the formula holds for ratio 2.5
            // without assuming how a fractional width is rounded.
            const int wide = b.ModuleWidth()[1];
            // Each of the ten characters before the stop has 6 narrow elements, a narrow gap and 3
            // wide ones; the stop lacks the gap. At Modul 1 and ratio 2 that is 10 * 13 + 12 =
            // 142.
            EXPECT_EQ(b.Width(), 10 * (7 * modul + 3 * wide) + 6 * modul + 3 * wide);
        }
    }
}

TEST(Code39, ExtendedKeepsTextAndCaption)
{
    TBarcode b = Make(bcCode39Extended, "Code39", true);
    const std::string lines = b.EncodeLines();
    // The expansion to "C+O+D+E39" and the check character must stay out of Text. If they were
    // written back, the next pass would expand them again and draw a longer symbol.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(b.EncodeLines(), lines);
        EXPECT_EQ(b.Text, "Code39");
        EXPECT_EQ(b.CaptionText(), "Code39");
    }
}

TEST(Code39, FindCode39TakesTheFirstEqualRecord)
{
    EXPECT_EQ(FindCode39('0'), 0);
    EXPECT_EQ(FindCode39('Z'), 35);
    EXPECT_EQ(FindCode39(' '), 38);
    EXPECT_EQ(FindCode39('*'), 39);
    // The result is a record index, not a check value. "*" takes record 39, so the characters
    // after it sit one higher than their check values: "%" is record 43 but counts as 42.
    EXPECT_EQ(FindCode39('%'), 43);
    EXPECT_EQ(FindCode39('a'), -1);
    EXPECT_EQ(FindCode39('\0'), -1);
    EXPECT_EQ(FindCode39('\xFF'), -1);
}

TEST(Code39, AnyBytesEncodeOrRaiseCleanly)
{
    constexpr TBarcodeType types[] = {bcCode39, bcCode39Extended};
    // Neither type has input to refuse: plain Code 39 skips what it cannot carry, and the extended
    // type expands ASCII and skips the rest.
    test::ExpectAnyBytesEncodeOrRaiseCleanly(39, types, [](const TBarcode&) { return false; });
}

TEST(Code39Decode, ZxingReadsTheText)
{
    struct Case {
        const char* typed;
        bool checksum;
        const char* reads;  // with the check character when there is one
    };
    // The reader does not verify or strip the check character here, so it appears as the last
    // character read. "0123456789" sums to 45, and 45 mod 43 = 2 gives the trailing "2". In "lower
    // CASE" the letters of the first word are dropped, but its space stays.
    const Case table[] = {
        {"CODE39-TEST", false, "CODE39-TEST"},
        {"AB1", false, "AB1"},
        {"AB1", true, "AB1M"},
        {"CODE39", true, "CODE39W"},
        {"HELLO WORLD", false, "HELLO WORLD"},
        {"$/+%. -", false, "$/+%. -"},
        {"0123456789", true, "01234567892"},
        {"A*B", false, "AB"},
        {"lower CASE", false, " CASE"},
    };
    for (const Case& c : table) {
        for (const int modul : {1, 2}) {
            // Both ends of the tested ratio range are read, as the reader must tell wide from
            // narrow at either one.
            for (const double ratio : {2.0, 3.0}) {
                TBarcode b = Make(bcCode39, c.typed, c.checksum);
                b.SetModul(modul);
                b.Ratio = ratio;
                const auto decoded = test::Decode(test::RenderSymbol(b), {.Formats = "Code39"});
                ASSERT_TRUE(decoded.Found) << c.typed << " modul " << modul << " ratio " << ratio;
                EXPECT_EQ(decoded.Text, c.reads) << c.typed;
            }
        }
    }
}

TEST(Code39Decode, ExtendedReadsAsTypedInFullAsciiMode)
{
    // The rows mix characters Code 39 carries directly with ones that need a shift pair, such as
    // lower case, the tab and most punctuation.
    const std::string table[] = {
        "Code39 Extended!",
        "hello, world",
        "a-b.c/d+e%f$g*h",
        "~{|}` @#[\\]^_:;<=>?",
        "tab\there",
        "MiXeD 123",
    };
    for (const std::string& typed : table) {
        for (const int modul : {1, 2}) {
            TBarcode b = Make(bcCode39Extended, typed);
            b.SetModul(modul);
            const auto decoded =
                test::Decode(test::RenderSymbol(b), {.Formats = "Code39", .Code39Extended = true});
            ASSERT_TRUE(decoded.Found) << typed << " modul " << modul;
            EXPECT_EQ(decoded.Text, typed);
        }
    }
}
