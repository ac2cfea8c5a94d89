// SPDX-License-Identifier: MIT
// Code 93 and Code 93 Extended: the worked examples, the check weights, the
// refusal of characters outside the set, and real decoding.
#include <gtest/gtest.h>

#include "Barcode.h"
#include "Code128.h"
#include "Code93.h"
#include "Decoding.h"
#include "EngineFixtures.h"
#include "Rendering.h"

using namespace qelvo;
using test::Encode;
using test::Make;

namespace {

// Seven elements: bars of 1, 1, 4 and 1 modules with single spaces between them, so 10 modules.
// The first six are the same as the start character, and the last is the closing bar.
constexpr const char* Stop = "5050805";

}  // namespace

TEST(Code93, WorkedExamples)
{
    struct Case {
        TBarcodeType typ;
        const char* text;
        const char* lines;
    };
    // Empty text still gets both check characters, each with value 0. For "A", value 10, C is 10
    // and K is 2 * 10 + 10 = 30, which is "U".
    const Case table[] = {
        {bcCode93, "TEST93", "5050806051606151506050616051605350505053505070605152505050805"},
        {bcCode93, "", "5050805250515250515050805"},
        {bcCode93, "A", "5050806050526050526150605050805"},
        {bcCode93Extended, "ab", "5050805161506050525161506051515170506050705050805"},
        {bcCode93Extended, "a-1", "5050805161506050527050605051615051526061507050515050805"},
        {bcCode93Extended, "", "5050805250515250515050805"},
    };
    for (const Case& c : table) {
        for (const bool checksum : {false, true}) {
            // Checksum has no effect on Code 93.
            TBarcode b = Make(c.typ, c.text, checksum, checksum ? csmNone : csmModulo10);
            const std::string lines = b.EncodeLines();
            EXPECT_EQ(lines, c.lines) << c.text;
            if (c.typ == bcCode93) {
                // Start, C and K add three characters of six elements, and the stop has seven: "A"
                // gives 6 * 4 + 7 = 31. Extended types are left out because Text holds the typed
                // characters, not the longer expansion ("ab" becomes four characters).
                EXPECT_EQ(lines.size(), 6 * (b.Text.size() + 3) + 7);
            }
            EXPECT_EQ(b.Text, c.text);
            EXPECT_EQ(b.CaptionText(), c.text);
        }
    }
}

// Weights rise from the right, 1 to 20 for C and 1 to 15 for K, and K also counts C. So 15
// characters are enough to wrap K, while C needs 21.
TEST(Code93, CheckWeightsRestartAfterFifteenAndTwenty)
{
    struct Case {
        const char* text;
        const char* c;  // widths of the two check characters
        const char* k;
    };
    // In the first case C is 1760 mod 47 = 21. K is 1886 mod 47 = 6 because "A" falls back to
    // weight 1; with weight 16 the sum would be 2036 and K would be 15.
    const Case table[] = {
        // The leftmost character has K weight 1: C "L", K "6".
        {"ABCDEFGHIJKLMNO", "111123", "121311"},
        // The leftmost character has C weight 1: C "V", K "M".
        {"ABCDEFGHIJKLMNOPQRSTU", "222111", "111222"},
    };
    for (const Case& c : table) {
        const std::string lines = Encode(bcCode93, c.text);
        // The last 19 elements are C (6), K (6) and the stop (7).
        EXPECT_EQ(lines.substr(lines.size() - 19),
                  WidthsToLineCodes(c.c) + WidthsToLineCodes(c.k) + Stop)
            << c.text;
    }
}

TEST(Code93, ShiftsAndSpacesAreDataCharacters)
{
    // "[" is the shift ($), value 43; the leading space is kept (value 38).
    EXPECT_EQ(Encode(bcCode93, "A[B").substr(12, 6), WidthsToLineCodes("121221"));
    // Offset 6 skips the start character, so this is the first data character; offset 12 above is
    // the second.
    EXPECT_EQ(Encode(bcCode93, " 1").substr(6, 6), WidthsToLineCodes("311211"));
    EXPECT_EQ(FindCode93Char('}'), 46);
    EXPECT_EQ(FindCode93Char(' '), 38);
    EXPECT_EQ(FindCode93Char('a'), -1);
    // Where char is signed this byte is negative, and the lookup still has to answer -1 for it.
    EXPECT_EQ(FindCode93Char('\x80'), -1);
}

// The message quotes the complete text, not just the character that was refused, so "AB-c" appears
// whole although "-" belongs to the set.
TEST(Code93, CharactersOutsideTheSetRaiseWithTheWholeText)
{
    const std::pair<std::string, std::string> table[] = {
        {"abc", "TBarcode:Code93 bad Data <abc>"},
        {"AB-c", "TBarcode:Code93 bad Data <AB-c>"},
        {"A!", "TBarcode:Code93 bad Data <A!>"},
        {"\t", "TBarcode:Code93 bad Data <\t>"},
        {"A\xC3\xA9", "TBarcode:Code93 bad Data <A\xC3\xA9>"},
    };
    for (const auto& [text, message] : table) {
        TBarcode b = Make(bcCode93, text);
        std::string lines;
        EXPECT_EQ(test::ErrorOf(b, &lines), message);
        EXPECT_EQ(lines, "") << "no line codes for " << text;
    }
}

TEST(Code93, ExtendedEncodesItsExpansion)
{
    // The string with a zero byte needs its explicit length, or it would end at once. The last
    // literal is split before "B" because a hex escape would otherwise take the "B" as another
    // digit.
    const std::pair<std::string, std::string> table[] = {
        {"AB", "AB"},
        {"a-1", "}A{M1"},
        {"-.$%+/", "{M{N{D{E{K{O"},
        {"[\x7F", "]K]T"},
        {std::string("\0\x1B", 2), "]U]A"},
        {"@`:", "]V]W{Z"},
        // Bytes above 127 leave no trace.
        {"A\xC3\xA9" "B", "AB"},
    };
    for (const auto& [typed, expansion] : table) {
        TBarcode b = Make(bcCode93Extended, typed);
        // Both check characters are therefore computed over the expansion, while Text keeps what
        // was typed.
        EXPECT_EQ(b.EncodeLines(), Encode(bcCode93, expansion)) << expansion;
        EXPECT_EQ(b.Text, typed);
    }
    // Every 7-bit character can be encoded.
    std::string all;
    for (int c = 0; c < 128; ++c)
        all += static_cast<char>(c);
    EXPECT_NO_THROW(Encode(bcCode93Extended, all));
}

// Encoding, measuring and captioning are called in turn on one component, so anything one call
// left behind would show in the next.
TEST(Code93, RepeatedEncodingsAreIdentical)
{
    for (const TBarcodeType typ : {bcCode93, bcCode93Extended}) {
        TBarcode b = Make(typ, "CODE 93");
        const std::string lines = b.EncodeLines();
        const std::int32_t width = b.Width();
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(b.EncodeLines(), lines);
            EXPECT_EQ(b.Width(), width);
            EXPECT_EQ(b.CaptionText(), "CODE 93");
        }
        // Capitals, digits and the space are not expanded, so both types have the same seven
        // characters and share one width, 100.
        EXPECT_EQ(width, 9 * (7 + 3) + 10);  // 9 modules a character, 10 for the stop
    }
}

TEST(Code93, AnyBytesEncodeOrRaiseCleanly)
{
    // Only plain Code 93 refuses characters outside its set.
    constexpr TBarcodeType types[] = {bcCode93, bcCode93Extended};
    // The last argument tells the helper for which components an exception is an allowed outcome.
    test::ExpectAnyBytesEncodeOrRaiseCleanly(93, types, [](const TBarcode& b) { return b.Typ == bcCode93; });
}

// Equality with the typed text means the reader has dropped both check characters and joined the
// shift pairs again.
TEST(Code93Decode, ZxingReadsTheTextAsTyped)
{
    const std::pair<TBarcodeType, std::string> table[] = {
        {bcCode93, "TEST93"},
        {bcCode93, "CODE 93-$/+%."},
        {bcCode93, "A"},
        {bcCode93, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
        {bcCode93Extended, "ab"},
        {bcCode93Extended, "a-1"},
        {bcCode93Extended, "Hello, World!"},
        {bcCode93Extended, "~{|}`@[\\]^_ #&*()"},
        {bcCode93Extended, "tab\there"},
        {bcCode93Extended, "The quick brown fox jumps over the lazy dog, 0123456789."},
    };
    for (const auto& [typ, typed] : table) {
        for (const int modul : {1, 2, 3}) {
            TBarcode b = Make(typ, typed);
            b.SetModul(modul);
            const auto decoded = test::Decode(test::RenderSymbol(b), {.Formats = "Code93"});
            // A failed read ends the test here, before the text of a missing result is compared.
            ASSERT_TRUE(decoded.Found) << typed << " modul " << modul;
            EXPECT_EQ(decoded.Text, typed) << " modul " << modul;
        }
    }
}
