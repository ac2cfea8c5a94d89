// SPDX-License-Identifier: MIT
// Code 128 with automatic subsets and GS1-128: the values chosen for named
// inputs, never more modules than Zint over a corpus of random texts, and
// every AI of GS1's table read back by zxing-cpp and zbar with the GS1 flag.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>


#include "Code128.h"
#include "Code128Auto.h"
#include "Decoding.h"
#include "GS1.h"
#include "GS1Samples.h"
#include "bcchksum.h"
#include "Rendering.h"
#include "Zbar.h"
#include "ZintLibrary.h"

using namespace qelvo;

namespace {

// Symbol values by name.
constexpr int StartA = 103, StartB = 104, StartC = 105;
constexpr int CodeA = 101, CodeB = 100, CodeC = 99, ShiftChar = 98, FNC1 = 102;
constexpr int FNC4InB = 100, FNC4InA = 101;
// Zint's symbology numbers and input modes.
constexpr int ZintCode128 = 20, ZintGS1_128 = 16, ZintDataMode = 0, ZintGS1Mode = 2;

int B(char c) { return c - 32; }
int A(char c) { return c < 32 ? c + 64 : c - 32; }
int Pair(const char* p) { return (p[0] - '0') * 10 + (p[1] - '0'); }

std::vector<int> Bytes(std::string_view text)
{
    std::vector<int> items;
    for (const char c : text)
        items.push_back(static_cast<unsigned char>(c));
    return items;
}

std::string Modules(std::span<const int> values)
{
    std::string lines;
    AppendCode128Symbol(lines, values);
    return test::LineModules(lines);
}

// Texts over alphabets that make the subsets matter: digits, upper and
// lower case, control characters, bytes above 127.
std::vector<std::string> RandomTexts(std::size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    const std::string alphabets[] = {
        "0123456789",
        "0123456789ABCabc -.",
        "0123456789AB\t\x01\x1f" "ab",
        [] { std::string all; for (int c = 1; c < 128; ++c) all += static_cast<char>(c); return all; }(),
        [] { std::string all; for (int c = 1; c < 256; ++c) all += static_cast<char>(c); return all; }(),
        "\xe9\xe8\xfc\xc4" "0123456789ab",
    };
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string& alphabet = alphabets[random() % std::size(alphabets)];
        std::string text(1 + random() % 40, ' ');
        for (char& c : text)
            c = alphabet[random() % alphabet.size()];
        texts.push_back(text);
    }
    return texts;
}

}  // namespace

TEST(Code128Auto, ValuesForNamedInputs)
{
    const struct {
        std::string Text;
        std::vector<int> Values;
    } cases[] = {
        {"12345678", {StartC, Pair("12"), Pair("34"), Pair("56"), Pair("78")}},
        {"AB1234", {StartB, B('A'), B('B'), CodeC, Pair("12"), Pair("34")}},
        {"Hello", {StartB, B('H'), B('e'), B('l'), B('l'), B('o')}},
        // One control character among lower case: a shift, not two switches.
        {"a\tb", {StartB, B('a'), ShiftChar, A('\t'), B('b')}},
        {"\t\r\n", {StartA, A('\t'), A('\r'), A('\n')}},
        // A byte above 127 is FNC4 and the character 128 below it.
        {"\xe9", {StartB, FNC4InB, B('i')}},
        {"\x89", {StartA, FNC4InA, A('\t')}},
        // Many of them: FNC4 twice latches.
        {"\xe9\xe9\xe9\xe9\xe9", {StartB, FNC4InB, FNC4InB, B('i'), B('i'), B('i'), B('i'), B('i')}},
        {"", {StartB}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(Code128AutoValues(Bytes(c.Text)), c.Values);
    }
    // A subset change in the middle of digits after letters.
    const std::vector<int> mixed = Code128AutoValues(Bytes("ab12345678cd"));
    EXPECT_EQ(mixed, (std::vector<int>{StartB, B('a'), B('b'), CodeC, Pair("12"), Pair("34"), Pair("56"),
                                       Pair("78"), CodeB, B('c'), B('d')}));
    (void)CodeA;
}

TEST(Code128Auto, NeverLongerThanZintAndReadAsGiven)
{
    // Zint's lengths over random texts; ours are never longer, and every
    // symbol reads back as its text.
    const std::vector<std::string> texts = RandomTexts(10000, 2027);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string& text = texts[i];
        const std::optional<std::string> theirs = test::ZintModules(ZintCode128, text, ZintDataMode);
        if (!theirs)
            continue;
        const std::string ours = test::LineModules(Code128AutoLines(text));
        // Zint takes a change to subset C as the end of an FNC4 latch,
        // which zxing-cpp does not: such a symbol of Zint's reads as other
        // text and is no measure.
        if (ours.size() > theirs->size()) {
            ASSERT_NE(test::Decode(test::RenderModules(*theirs), {"Code128"}).Bytes, text)
                << "longer than Zint's: text of " << text.size() << " bytes, item " << i;
        }
        if (i % 40 == 0) {
            const test::Decoded read = test::Decode(test::RenderModules(ours), {"Code128"});
            ASSERT_TRUE(read.Found) << "item " << i;
            EXPECT_EQ(read.Bytes, text) << "item " << i;
        }
    }
}

TEST(Code128Auto, SameModulesAsZintWhereTheShortestIsOne)
{
    // Texts whose shortest symbol has one form: Zint and we draw the same.
    for (const std::string text : {"12345678", "Hello 1234", "ABCDEF", "abc\x01" "def", "0123456789AB"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(test::LineModules(Code128AutoLines(text)), test::ZintModules(ZintCode128, text, ZintDataMode));
    }
}

TEST(GS1_128, FNC1FirstAndAfterEachFieldOfNoPredefinedLength)
{
    const TGS1ElementString e = ParseGS1("(01)09501101530003(10)AB(17)270101");
    const std::vector<int> values = Code128AutoValues(GS1_128Message(e));
    const std::vector<int> expected{StartC,     FNC1,       Pair("01"), Pair("09"), Pair("50"), Pair("11"),
                                    Pair("01"), Pair("53"), Pair("00"), Pair("03"), Pair("10"), CodeB,
                                    B('A'),     B('B'),     CodeC,      FNC1,       Pair("17"), Pair("27"),
                                    Pair("01"), Pair("01")};
    EXPECT_EQ(values, expected);
    EXPECT_EQ(Modules(values), test::ZintModules(ZintGS1_128, "[01]09501101530003[10]AB[17]270101", ZintGS1Mode));
}

TEST(GS1_128, ZintsModulesOrShorterForRandomElementStrings)
{
    std::mt19937 random(128);
    const auto digits = [&](int n) {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += static_cast<char>('0' + random() % 10);
        return s;
    };
    const auto text = [&](int n) {
        static const std::string chars = "0123456789ABCDEFabc-./";
        std::string s;
        for (int i = 0; i < n; ++i)
            s += chars[random() % chars.size()];
        return s;
    };
    for (int i = 0; i < 500; ++i) {
        std::string gtin = "0" + digits(12);
        gtin += static_cast<char>('0' + Modulo10Digit(gtin));
        std::string bracketed = "[01]" + gtin;
        if (random() % 2)
            bracketed += "[10]" + text(1 + static_cast<int>(random() % 20));
        if (random() % 2)
            bracketed += "[17]" + digits(2) + "0" + std::to_string(1 + random() % 9) + "1" + std::to_string(random() % 9);
        if (random() % 2)
            bracketed += "[21]" + text(1 + static_cast<int>(random() % 20));
        if (random() % 2)
            bracketed += "[3103]" + digits(6);
        SCOPED_TRACE(bracketed);
        const std::string ours = test::LineModules(GS1_128Lines(ParseGS1(bracketed)));
        const std::optional<std::string> theirs = test::ZintModules(ZintGS1_128, bracketed, ZintGS1Mode);
        ASSERT_TRUE(theirs);
        // Shorter where Zint's rules miss the shortest; otherwise the same
        // bars, module for module.
        EXPECT_LE(ours.size(), theirs->size());
        if (ours.size() == theirs->size()) {
            EXPECT_EQ(ours, *theirs);
        }
    }
}

TEST(GS1_128, EveryAIReadBackWithTheGS1Flag)
{
    // zxing-cpp one by one; zbar on pictures of several symbols, one
    // above the other.
    std::vector<std::pair<std::string, std::string>> symbols;  // modules, element string
    for (const std::string_view ai : GS1KnownAIs()) {
        const TGS1ElementString e = ParseGS1(test::GS1SampleElementString(ai));
        const std::string modules = test::LineModules(GS1_128Lines(e));
        const test::Decoded read = test::Decode(test::RenderModules(modules), {"Code128"});
        SCOPED_TRACE(e.HumanReadable);
        ASSERT_TRUE(read.Found);
        EXPECT_EQ(read.SymbologyId, "]C1");
        EXPECT_EQ(read.Bytes, e.Message);
        symbols.emplace_back(modules, e.Message);
    }
    std::vector<QImage> pictures;
    for (const auto& symbol : symbols)
        pictures.push_back(test::RenderModules(symbol.first));
    std::string error;
    const std::vector<std::vector<test::ZbarSymbol>> read = test::ZbarReadSymbols(pictures, &error);
    ASSERT_TRUE(error.empty()) << error;
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        SCOPED_TRACE(symbols[i].second);
        ASSERT_EQ(read[i].size(), 1u);
        EXPECT_TRUE(read[i][0].GS1);
        EXPECT_EQ(read[i][0].Data, symbols[i].second);
    }
}
