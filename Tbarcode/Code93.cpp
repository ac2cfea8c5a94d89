// SPDX-License-Identifier: MIT
// Code 93 and Code 93 Extended: six elements in nine modules per
// character, two check characters.
#include "CharacterTable.h"
#include "Code93.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "Encoding.h"
#include "LineCodeWriter.h"
#include "ShortText.h"
#include "TableSearch.h"
#include "WidthCodes.h"

namespace qelvo {

namespace {

struct TCode93Row {
    char Character;
    std::string_view Widths;  // bar, space, bar, space, bar, space
};

// Row number = value; 43..46 are the shifts ($), (%), (/) and (+).
constexpr std::array<TCode93Row, 47> Code93Table{{
    {'0', "131112"},  // 0
    {'1', "111213"},  // 1
    {'2', "111312"},  // 2
    {'3', "111411"},  // 3
    {'4', "121113"},  // 4
    {'5', "121212"},  // 5
    {'6', "121311"},  // 6
    {'7', "111114"},  // 7
    {'8', "131211"},  // 8
    {'9', "141111"},  // 9
    {'A', "211113"},  // 10
    {'B', "211212"},  // 11
    {'C', "211311"},  // 12
    {'D', "221112"},  // 13
    {'E', "221211"},  // 14
    {'F', "231111"},  // 15
    {'G', "112113"},  // 16
    {'H', "112212"},  // 17
    {'I', "112311"},  // 18
    {'J', "122112"},  // 19
    {'K', "132111"},  // 20
    {'L', "111123"},  // 21
    {'M', "111222"},  // 22
    {'N', "111321"},  // 23
    {'O', "121122"},  // 24
    {'P', "131121"},  // 25
    {'Q', "212112"},  // 26
    {'R', "212211"},  // 27
    {'S', "211122"},  // 28
    {'T', "211221"},  // 29
    {'U', "221121"},  // 30
    {'V', "222111"},  // 31
    {'W', "112122"},  // 32
    {'X', "112221"},  // 33
    {'Y', "122121"},  // 34
    {'Z', "123111"},  // 35
    {'-', "121131"},  // 36
    {'.', "311112"},  // 37
    {' ', "311211"},  // 38
    {'$', "321111"},  // 39
    {'/', "112131"},  // 40
    {'+', "113121"},  // 41
    {'%', "211131"},  // 42
    {'[', "121221"},  // 43
    {']', "312111"},  // 44
    {'{', "311121"},  // 45
    {'}', "122211"},  // 46
}};

// Every 7-bit character as one or two Code 93 characters, by code.
constexpr std::array<TShortText<2>, 128> Code93ExtendedTable{{
    "]U", "[A", "[B", "[C", "[D", "[E", "[F", "[G",  // 0..7
    "[H", "[I", "[J", "[K", "[L", "[M", "[N", "[O",  // 8..15
    "[P", "[Q", "[R", "[S", "[T", "[U", "[V", "[W",  // 16..23
    "[X", "[Y", "[Z", "]A", "]B", "]C", "]D", "]E",  // 24..31
    " ", "{A", "{B", "{C", "{D", "{E", "{F", "{G",  // 32..39
    "{H", "{I", "{J", "{K", "{L", "{M", "{N", "{O",  // 40..47
    "0", "1", "2", "3", "4", "5", "6", "7",  // 48..55
    "8", "9", "{Z", "]F", "]G", "]H", "]I", "]J",  // 56..63
    "]V", "A", "B", "C", "D", "E", "F", "G",  // 64..71
    "H", "I", "J", "K", "L", "M", "N", "O",  // 72..79
    "P", "Q", "R", "S", "T", "U", "V", "W",  // 80..87
    "X", "Y", "Z", "]K", "]L", "]M", "]N", "]O",  // 88..95
    "]W", "}A", "}B", "}C", "}D", "}E", "}F", "}G",  // 96..103
    "}H", "}I", "}J", "}K", "}L", "}M", "}N", "}O",  // 104..111
    "}P", "}Q", "}R", "}S", "}T", "}U", "}V", "}W",  // 112..119
    "}X", "}Y", "}Z", "]P", "]Q", "]R", "]S", "]T",  // 120..127
}};

constexpr std::string_view Code93Start = "111141";
// The stop character with its terminating bar.
constexpr std::string_view Code93Stop = "1111411";

constexpr int Code93Modulus = 47;
// The four shifts end the table: in the data, a scanner reads one and the
// character after it as one other character.
constexpr int Code93FirstShift = 43;

constexpr int SearchCode93(char c) { return FirstMatch(Code93Table, &TCode93Row::Character, c); }

constexpr TByteIndex Code93Index = FirstMatchByByte(Code93Table, &TCode93Row::Character);

static_assert(EveryRowIsACharacter(Code93Table, &TCode93Row::Widths, 9));

constexpr bool ExtendedEntriesAreCode93()
{
    for (const std::string_view entry : Code93ExtendedTable)
        for (const char c : entry)
            if (SearchCode93(c) < 0)
                return false;
    return true;
}
static_assert(ExtendedEntriesAreCode93());
static_assert(Code93FirstShift == SearchCode93('['));

constexpr std::array<TCharacterCodes, Code93Table.size()> Code93LineCodes =
    CharacterCodesOf(Code93Table, &TCode93Row::Widths);

constexpr TCharacterCodes Code93StartCodes = LineCodesOf<CharacterElements>(Code93Start);

constexpr auto Code93StopCodes = LineCodesOf<Code93Stop.size()>(Code93Stop);

// Writes one symbol, start to stop, from the data values first to last.
// The check weights count from the rightmost value, so the writer is told
// how many there are.
class TCode93Writer {
public:
    TCode93Writer(std::string& lines, std::size_t values)
        // Start, the values, C and K, the stop.
        : FOut(lines, CharacterElements * (values + 3) + Code93StopCodes.size()),
          // Weights run 1..20 for C and 2..15, 1.. for K, from the right.
          FWeightC(static_cast<int>((values + 19) % 20) + 1),
          FWeightK(static_cast<int>(values % 15) + 1)
    {
        FOut.Put(Code93StartCodes);
    }

    void Add(int value)
    {
        FOut.Put(Code93LineCodes[value]);
        FSumC += static_cast<unsigned>(value * FWeightC);
        FSumK += static_cast<unsigned>(value * FWeightK);
        if (--FWeightC == 0)
            FWeightC = 20;
        if (--FWeightK == 0)
            FWeightK = 15;
    }

    void Finish()
    {
        const auto c = static_cast<int>(FSumC % Code93Modulus);
        FOut.Put(Code93LineCodes[c]);
        FOut.Put(Code93LineCodes[(FSumK + c) % Code93Modulus]);  // C enters K with weight 1
        FOut.Put(Code93StopCodes);
        FOut.Finish();
    }

private:
    TLineCodeWriter FOut;
    int FWeightC;
    int FWeightK;
    // At most 46 * 20 per value: no text can overflow them.
    std::uint64_t FSumC = 0;
    std::uint64_t FSumK = 0;
};

std::size_t ExtendedLength(std::string_view text)
{
    std::size_t n = 0;
    for (const char c : text) {
        const auto code = static_cast<unsigned char>(c);
        if (code < Code93ExtendedTable.size())
            n += Code93ExtendedTable[code].size();
    }
    return n;
}

}  // namespace

int FindCode93Char(char c)
{
    return Code93Index[static_cast<unsigned char>(c)];
}

void EncodeCode93(TEncoding& e)
{
    for (const char c : e.Text)
        if (FindCode93Char(c) < 0)
            throw Exception("TBarcode:Code93 bad Data <" + e.Text + ">");
    TCode93Writer writer(e.Lines, e.Text.size());
    for (const char c : e.Text)
        writer.Add(FindCode93Char(c));
    writer.Finish();
    if (e.Keeping())
        for (std::size_t i = 0; i < e.Text.size(); ++i)
            if (FindCode93Char(e.Text[i]) >= Code93FirstShift)
                e.Shift(i + 1, e.Text[i]);
}

void EncodeCode93Extended(TEncoding& e)
{
    TCode93Writer writer(e.Lines, ExtendedLength(e.Text));
    const std::string_view text = e.Text;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto code = static_cast<unsigned char>(text[i]);
        if (code >= Code93ExtendedTable.size()) {
            e.Skipped(i + 1, text[i]);  // no 8-bit characters in Code 93
            continue;
        }
        for (const char c : Code93ExtendedTable[code])
            writer.Add(FindCode93Char(c));
    }
    writer.Finish();
}

TCharacterTable Code93Characters()
{
    // Between its start and stop patterns (the stop with its terminating
    // bar), characters by value: the shifts and check characters too.
    TCharacterTable table;
    table.TwoWidths = false;
    table.Modules = 9;
    table.Before = Code93Start.size();
    table.Elements = CharacterElements;
    table.After = Code93Stop.size();
    for (std::size_t v = 0; v < Code93Table.size(); ++v)
        table.Patterns.push_back({std::to_string(v), std::string(Code93Table[v].Widths)});
    return table;
}

}  // namespace qelvo
