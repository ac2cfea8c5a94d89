// SPDX-License-Identifier: MIT
// Code 39 and Code 39 Extended: nine elements per character, three of them
// wide, with a narrow gap between characters.
#include "CharacterTable.h"
#include "Code39.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "Encoding.h"
#include "LineCodeWriter.h"
#include "ShortText.h"
#include "TableSearch.h"

namespace qelvo {

namespace {

struct TCode39Row {
    char Character;
    std::string_view Pattern;  // line codes, bar first
    std::int8_t CheckValue;
};

// Searched in this order: "0" comes before "*", both of check value 0.
constexpr std::array<TCode39Row, 44> Code39Table{{
    {'0', "505160605", 0},
    {'1', "605150506", 1},
    {'2', "506150506", 2},
    {'3', "606150505", 3},
    {'4', "505160506", 4},
    {'5', "605160505", 5},
    {'6', "506160505", 6},
    {'7', "505150606", 7},
    {'8', "605150605", 8},
    {'9', "506150605", 9},
    {'A', "605051506", 10},
    {'B', "506051506", 11},
    {'C', "606051505", 12},
    {'D', "505061506", 13},
    {'E', "605061505", 14},
    {'F', "506061505", 15},
    {'G', "505051606", 16},
    {'H', "605051605", 17},
    {'I', "506051605", 18},
    {'J', "505061605", 19},
    {'K', "605050516", 20},
    {'L', "506050516", 21},
    {'M', "606050515", 22},
    {'N', "505060516", 23},
    {'O', "605060515", 24},
    {'P', "506060515", 25},
    {'Q', "505050616", 26},
    {'R', "605050615", 27},
    {'S', "506050615", 28},
    {'T', "505060615", 29},
    {'U', "615050506", 30},
    {'V', "516050506", 31},
    {'W', "616050505", 32},
    {'X', "515060506", 33},
    {'Y', "615060505", 34},
    {'Z', "516060505", 35},
    {'-', "515050606", 36},
    {'.', "615050605", 37},
    {' ', "516050605", 38},
    {'*', "515060605", 0},
    {'$', "515151505", 39},
    {'/', "515150515", 40},
    {'+', "515051515", 41},
    {'%', "505151515", 42},
}};

// Every 7-bit character as one or two Code 39 characters, by code.
constexpr std::array<TShortText<2>, 128> Code39ExtendedTable{{
    "%U", "$A", "$B", "$C", "$D", "$E", "$F", "$G",  // 0..7
    "$H", "$I", "$J", "$K", "$L", "$M", "$N", "$O",  // 8..15
    "$P", "$Q", "$R", "$S", "$T", "$U", "$V", "$W",  // 16..23
    "$X", "$Y", "$Z", "%A", "%B", "%C", "%D", "%E",  // 24..31
    " ", "/A", "/B", "/C", "/D", "/E", "/F", "/G",  // 32..39
    "/H", "/I", "/J", "/K", "/L", "/M", "/N", "/O",  // 40..47
    "0", "1", "2", "3", "4", "5", "6", "7",  // 48..55
    "8", "9", "/Z", "%F", "%G", "%H", "%I", "%J",  // 56..63
    "%V", "A", "B", "C", "D", "E", "F", "G",  // 64..71
    "H", "I", "J", "K", "L", "M", "N", "O",  // 72..79
    "P", "Q", "R", "S", "T", "U", "V", "W",  // 80..87
    "X", "Y", "Z", "%K", "%L", "%M", "%N", "%O",  // 88..95
    "%W", "+A", "+B", "+C", "+D", "+E", "+F", "+G",  // 96..103
    "+H", "+I", "+J", "+K", "+L", "+M", "+N", "+O",  // 104..111
    "+P", "+Q", "+R", "+S", "+T", "+U", "+V", "+W",  // 112..119
    "+X", "+Y", "+Z", "%P", "%Q", "%R", "%S", "%T",  // 120..127
}};

constexpr char StartStop = '*';
constexpr int Code39Modulus = 43;
constexpr std::size_t PatternLength = 9;
constexpr char Gap = '0';

constexpr int SearchCode39(char c) { return FirstMatch(Code39Table, &TCode39Row::Character, c); }

constexpr TByteIndex Code39Index = FirstMatchByByte(Code39Table, &TCode39Row::Character);

// The record that draws each check value: the first one that carries it.
constexpr std::array<std::int8_t, Code39Modulus> Code39CheckIndex = [] {
    std::array<std::int8_t, Code39Modulus> index{};
    index.fill(-1);
    for (int i = static_cast<int>(Code39Table.size()) - 1; i >= 0; --i)
        index[Code39Table[i].CheckValue] = static_cast<std::int8_t>(i);
    return index;
}();

constexpr bool EveryCheckValueIsDrawable()
{
    for (const std::int8_t i : Code39CheckIndex)
        if (i < 0)
            return false;
    return true;
}
static_assert(EveryCheckValueIsDrawable());

constexpr bool ExtendedEntriesAreCode39()
{
    for (const std::string_view entry : Code39ExtendedTable)
        for (const char c : entry)
            if (SearchCode39(c) < 0 || c == StartStop)
                return false;
    return true;
}
static_assert(ExtendedEntriesAreCode39());

constexpr bool IsCode39Pattern(std::string_view pattern)
{
    int wide = 0;
    for (std::size_t k = 0; k < pattern.size(); ++k) {
        const char narrow = k % 2 == 0 ? '5' : '0';
        if (pattern[k] != narrow && pattern[k] != narrow + 1)
            return false;
        wide += pattern[k] - narrow;
    }
    return pattern.size() == PatternLength && wide == 3;
}

constexpr bool AllPatternsAreCode39()
{
    for (const TCode39Row& row : Code39Table)
        if (!IsCode39Pattern(row.Pattern))
            return false;
    return true;
}
static_assert(AllPatternsAreCode39());

constexpr int StartStopIndex = SearchCode39(StartStop);

// "*" frames the symbol; inside the data it would end it early.
bool IsDataCharacter(int i) { return i >= 0 && i != StartStopIndex; }

// Each pattern after the narrow gap that parts it from the one before.
using TGapAndPattern = std::array<char, PatternLength + 1>;

constexpr std::array<TGapAndPattern, Code39Table.size()> Code39GapAndPatterns = [] {
    std::array<TGapAndPattern, Code39Table.size()> codes{};
    for (std::size_t i = 0; i < Code39Table.size(); ++i) {
        codes[i][0] = Gap;
        for (std::size_t k = 0; k < PatternLength; ++k)
            codes[i][k + 1] = Code39Table[i].Pattern[k];
    }
    return codes;
}();

// Writes one symbol: start, the data characters, the optional check
// character, stop.
class TCode39Writer {
public:
    // `characters` is the count of data characters that will be added.
    TCode39Writer(std::string& lines, std::size_t characters, bool checksum)
        : FOut(lines, PatternLength + (characters + (checksum ? 2 : 1)) * (PatternLength + 1)),
          FChecksum(checksum)
    {
        FOut.Put(Code39Table[StartStopIndex].Pattern);
    }

    // Characters Code 39 cannot carry are skipped.
    void Add(char c)
    {
        const int i = FindCode39(c);
        if (!IsDataCharacter(i))
            return;
        FOut.Put(Code39GapAndPatterns[i]);
        FSum += static_cast<unsigned>(Code39Table[i].CheckValue);
    }

    // Returns the check character drawn, or 0 without one.
    char Finish()
    {
        char check = 0;
        if (FChecksum) {
            const int i = Code39CheckIndex[FSum % Code39Modulus];
            FOut.Put(Code39GapAndPatterns[i]);
            check = Code39Table[i].Character;
        }
        FOut.Put(Code39GapAndPatterns[StartStopIndex]);
        FOut.Finish();
        return check;
    }

private:
    TLineCodeWriter FOut;
    const bool FChecksum;
    std::uint64_t FSum = 0;  // at most 42 per character: cannot overflow
};

// The Code 39 characters of a full ASCII text: one or two per 7-bit
// character, none for the others.
std::size_t ExtendedLength(std::string_view text)
{
    std::size_t n = 0;
    for (const char c : text) {
        const auto code = static_cast<unsigned char>(c);
        if (code < Code39ExtendedTable.size())
            n += Code39ExtendedTable[code].size();
    }
    return n;
}

}  // namespace

int FindCode39(char c)
{
    return Code39Index[static_cast<unsigned char>(c)];
}

void EncodeCode39(TEncoding& e)
{
    std::size_t characters = 0;
    for (const char c : e.Text)
        characters += IsDataCharacter(FindCode39(c));
    TCode39Writer writer(e.Lines, characters, e.Checksum);
    for (const char c : e.Text)
        writer.Add(c);
    // Reported in a loop of its own, so that the drawing loop stays a plain copy.
    if (e.Keeping())
        for (std::size_t i = 0; i < e.Text.size(); ++i)
            if (!IsDataCharacter(FindCode39(e.Text[i])))
                e.Skipped(i + 1, e.Text[i]);
    if (const char check = writer.Finish())
        e.CheckAdded(check, false);
}

void EncodeCode39Extended(TEncoding& e)
{
    TCode39Writer writer(e.Lines, ExtendedLength(e.Text), e.Checksum);
    const std::string_view text = e.Text;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto code = static_cast<unsigned char>(text[i]);
        if (code >= Code39ExtendedTable.size()) {
            e.Skipped(i + 1, text[i]);  // no 8-bit characters in Code 39
            continue;
        }
        for (const char c : Code39ExtendedTable[code])
            writer.Add(c);
    }
    if (const char check = writer.Finish())
        e.CheckAdded(check, false);
}

TCharacterTable Code39Characters()
{
    TCharacterTable table;
    table.Elements = 9;
    table.Gap = 1;
    for (const TCode39Row& row : Code39Table)
        table.Patterns.push_back({std::string(1, row.Character), WidthsOfLineCodes(row.Pattern)});
    return table;
}

}  // namespace qelvo
