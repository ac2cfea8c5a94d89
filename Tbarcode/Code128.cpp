// SPDX-License-Identifier: MIT
// Code 128 and EAN-128: one subset for the whole symbol, no shifts.
#include "CharacterTable.h"
#include "Code128.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "Encoding.h"
#include "LineCodeWriter.h"
#include "ShortText.h"
#include "TableSearch.h"
#include "TextRules.h"

namespace qelvo {

namespace {

struct TCode128Row {
    char CharA;  // a space where the subset has no character
    char CharB;
    TShortText<2> PairC;  // two spaces where there is no pair
    TShortText<6> Widths;  // bar, space, bar, space, bar, space
};

// Row number = symbol value.
constexpr std::array<TCode128Row, 103> Code128Table{{
    {' ', ' ', "00", "212222"},  // 0
    {'!', '!', "01", "222122"},  // 1
    {'"', '"', "02", "222221"},  // 2
    {'#', '#', "03", "121223"},  // 3
    {'$', '$', "04", "121322"},  // 4
    {'%', '%', "05", "131222"},  // 5
    {'&', '&', "06", "122213"},  // 6
    {'\'', '\'', "07", "122312"},  // 7
    {'(', '(', "08", "132212"},  // 8
    {')', ')', "09", "221213"},  // 9
    {'*', '*', "10", "221312"},  // 10
    {'+', '+', "11", "231212"},  // 11
    {',', ',', "12", "112232"},  // 12
    {'-', '-', "13", "122132"},  // 13
    {'.', '.', "14", "122231"},  // 14
    {'/', '/', "15", "113222"},  // 15
    {'0', '0', "16", "123122"},  // 16
    {'1', '1', "17", "123221"},  // 17
    {'2', '2', "18", "223211"},  // 18
    {'3', '3', "19", "221132"},  // 19
    {'4', '4', "20", "221231"},  // 20
    {'5', '5', "21", "213212"},  // 21
    {'6', '6', "22", "223112"},  // 22
    {'7', '7', "23", "312131"},  // 23
    {'8', '8', "24", "311222"},  // 24
    {'9', '9', "25", "321122"},  // 25
    {':', ':', "26", "321221"},  // 26
    {';', ';', "27", "312212"},  // 27
    {'<', '<', "28", "322112"},  // 28
    {'=', '=', "29", "322211"},  // 29
    {'>', '>', "30", "212123"},  // 30
    {'?', '?', "31", "212321"},  // 31
    {'@', '@', "32", "232121"},  // 32
    {'A', 'A', "33", "111323"},  // 33
    {'B', 'B', "34", "131123"},  // 34
    {'C', 'C', "35", "131321"},  // 35
    {'D', 'D', "36", "112313"},  // 36
    {'E', 'E', "37", "132113"},  // 37
    {'F', 'F', "38", "132311"},  // 38
    {'G', 'G', "39", "211313"},  // 39
    {'H', 'H', "40", "231113"},  // 40
    {'I', 'I', "41", "231311"},  // 41
    {'J', 'J', "42", "112133"},  // 42
    {'K', 'K', "43", "112331"},  // 43
    {'L', 'L', "44", "132131"},  // 44
    {'M', 'M', "45", "113123"},  // 45
    {'N', 'N', "46", "113321"},  // 46
    {'O', 'O', "47", "133121"},  // 47
    {'P', 'P', "48", "313121"},  // 48
    {'Q', 'Q', "49", "211331"},  // 49
    {'R', 'R', "50", "231131"},  // 50
    {'S', 'S', "51", "213113"},  // 51
    {'T', 'T', "52", "213311"},  // 52
    {'U', 'U', "53", "213131"},  // 53
    {'V', 'V', "54", "311123"},  // 54
    {'W', 'W', "55", "311321"},  // 55
    {'X', 'X', "56", "331121"},  // 56
    {'Y', 'Y', "57", "312113"},  // 57
    {'Z', 'Z', "58", "312311"},  // 58
    {'[', '[', "59", "332111"},  // 59
    {'\\', '\\', "60", "314111"},  // 60
    {']', ']', "61", "221411"},  // 61
    {'^', '^', "62", "431111"},  // 62
    {'_', '_', "63", "111224"},  // 63
    {' ', '`', "64", "111422"},  // 64
    {' ', 'a', "65", "121124"},  // 65
    {' ', 'b', "66", "121421"},  // 66
    {' ', 'c', "67", "141122"},  // 67
    {' ', 'd', "68", "141221"},  // 68
    {' ', 'e', "69", "112214"},  // 69
    {' ', 'f', "70", "112412"},  // 70
    {' ', 'g', "71", "122114"},  // 71
    {' ', 'h', "72", "122411"},  // 72
    {' ', 'i', "73", "142112"},  // 73
    {' ', 'j', "74", "142211"},  // 74
    {' ', 'k', "75", "241211"},  // 75
    {' ', 'l', "76", "221114"},  // 76
    {' ', 'm', "77", "413111"},  // 77
    {' ', 'n', "78", "241112"},  // 78
    {' ', 'o', "79", "134111"},  // 79
    {' ', 'p', "80", "111242"},  // 80
    {' ', 'q', "81", "121142"},  // 81
    {' ', 'r', "82", "121241"},  // 82
    {' ', 's', "83", "114212"},  // 83
    {' ', 't', "84", "124112"},  // 84
    {' ', 'u', "85", "124211"},  // 85
    {' ', 'v', "86", "411212"},  // 86
    {' ', 'w', "87", "421112"},  // 87
    {' ', 'x', "88", "421211"},  // 88
    {' ', 'y', "89", "212141"},  // 89
    {' ', 'z', "90", "214121"},  // 90
    {' ', '{', "91", "412121"},  // 91
    {' ', '|', "92", "111143"},  // 92
    {' ', '}', "93", "111341"},  // 93
    {' ', '~', "94", "131141"},  // 94
    {' ', ' ', "95", "114113"},  // 95
    {' ', ' ', "96", "114311"},  // 96
    {' ', ' ', "97", "411113"},  // 97
    {' ', ' ', "98", "411311"},  // 98
    {' ', ' ', "99", "113141"},  // 99
    {' ', ' ', "  ", "114131"},  // 100
    {' ', ' ', "  ", "311141"},  // 101
    {' ', ' ', "  ", "411131"},  // 102
}};

struct TCode128Start {
    int Value;
    std::string_view Widths;
};

// The start values 103 to 105 lie past the last table row, so the starts have constants of their
// own. They still enter the check sum: modulo 103 they count as 0, 1 and 2.
constexpr TCode128Start Code128StartA{103, "211412"};
constexpr TCode128Start Code128StartB{104, "211214"};
constexpr TCode128Start Code128StartC{105, "211232"};
// The stop character with its terminating bar.
constexpr std::string_view Code128Stop = "2331112";

// Row 102 of the table, which has no character and no pair. EncodeCode128 adds it by number, as
// the first value after the start of an EAN-128 symbol.
constexpr int Code128FNC1 = 102;
constexpr int Code128Modulus = 103;

// Stops the build when a mistyped width breaks a row. Row 0, for example, gives 2+1+2+2+2+2 = 11
// modules.
static_assert(EveryRowIsACharacter(Code128Table, &TCode128Row::Widths, 11));

constexpr std::array<TCharacterCodes, Code128Table.size()> Code128LineCodes =
    CharacterCodesOf(Code128Table, &TCode128Row::Widths);

struct TStartCodes {
    int Value;
    TCharacterCodes Codes;
};

constexpr TStartCodes StartCodes(const TCode128Start& start)
{
    return {start.Value, LineCodesOf<CharacterElements>(start.Widths)};
}

constexpr TStartCodes Code128StartCodesA = StartCodes(Code128StartA);
constexpr TStartCodes Code128StartCodesB = StartCodes(Code128StartB);
constexpr TStartCodes Code128StartCodesC = StartCodes(Code128StartC);

// The stop has seven elements where the other characters have six, so it is converted at its own
// length and does not fit in TCharacterCodes.
constexpr auto Code128StopCodes = LineCodesOf<Code128Stop.size()>(Code128Stop);

// The first match matters here: a space also fills the rows without a character, and only because
// row 0 comes first does a real space get value 0.
constexpr TByteIndex Code128IndexA = FirstMatchByByte(Code128Table, &TCode128Row::CharA);
constexpr TByteIndex Code128IndexB = FirstMatchByByte(Code128Table, &TCode128Row::CharB);

// The value each byte is drawn with: a character the subset lacks is drawn
// as the space.
constexpr TByteIndex WithSpaceFallback(const TByteIndex& index)
{
    // After this no entry is negative, so the encoder can use the result as a row number without a
    // test. In subset A the byte 'a' goes from -1 to 0, the space, while in subset B it keeps its
    // value 65.
    TByteIndex values = index;
    for (std::int8_t& v : values)
        if (v < 0)
            v = index[static_cast<unsigned char>(' ')];
    return values;
}

constexpr TByteIndex Code128ValuesA = WithSpaceFallback(Code128IndexA);
constexpr TByteIndex Code128ValuesB = WithSpaceFallback(Code128IndexB);

// Compares row by row and returns the row number, which is the symbol value. It fills the digit
// pair index at compile time and serves at run time for pairs that are not two digits.
constexpr int SearchPair(std::string_view pair)
{
    for (std::size_t v = 0; v < Code128Table.size(); ++v)
        if (Code128Table[v].PairC == pair)
            return static_cast<int>(v);
    return -1;
}

// Spares the encoder a table scan for each pair of digits. The position is the number the pair
// spells and the entry is the row found for it.
constexpr std::array<std::int8_t, 100> Code128DigitPairIndex = [] {
    std::array<std::int8_t, 100> index{};
    for (int i = 0; i < 100; ++i) {
        // Splits i into tens and units and keeps the leading zero: 7 becomes "07" and 42 becomes
        // "42", as the table spells them.
        const char pair[2] = {static_cast<char>('0' + i / 10), static_cast<char>('0' + i % 10)};
        index[i] = static_cast<std::int8_t>(SearchPair({pair, 2}));
    }
    return index;
}();

char Subset(TBarcodeType typ)
{
    switch (typ) {
    case bcCode128A:
    case bcCodeEAN128A:
        return 'A';
    case bcCode128B:
    case bcCodeEAN128B:
        return 'B';
    // Both subset C types end up here, as does a type that is not listed above.
    default:
        return 'C';
    }
}

bool IsEAN128(TBarcodeType typ)
{
    return typ == bcCodeEAN128A || typ == bcCodeEAN128B || typ == bcCodeEAN128C;
}

// The character column of the subset; none for subset C.
const TByteIndex* CharIndexFor(TBarcodeType typ)
{
    switch (Subset(typ)) {
    case 'A':
        return &Code128IndexA;
    case 'B':
        return &Code128IndexB;
    default:
        return nullptr;
    }
}

// Writes one symbol, start to stop, and keeps the weighted sum modulo 103;
// the start counts with weight 1 and so does the character after it.
class TCode128Writer {
public:
    // `values` is the count of characters between start and check character.
    TCode128Writer(std::string& lines, const TStartCodes& start, std::size_t values)
        : FOut(lines, CharacterElements * (values + 2) + Code128StopCodes.size()), FSum(start.Value)
    {
        FOut.Put(start.Codes);
    }

    // `value` must be a table row, 0 to 102. The callers get it from the fallback tables, the pair
    // lookup or the FNC1 constant.
    void Add(int value)
    {
        FOut.Put(Code128LineCodes[value]);
        FSum += static_cast<unsigned>(value * FWeight);
        // Weight 102 is followed by 0 because 103 modulo 103 is 0, so the remainder is the same as
        // with ever growing weights. The product stays at or below 102 * 102 = 10404.
        if (++FWeight == Code128Modulus)
            FWeight = 0;
    }

    void Finish()
    {
        // The remainder is 0 to 102 and so is a table row itself. For "A" in subset B the sum is
        // 104 + 33 * 1 = 137, and 137 - 103 = 34 selects row 34.
        FOut.Put(Code128LineCodes[FSum % Code128Modulus]);
        FOut.Put(Code128StopCodes);
        FOut.Finish();
    }

private:
    TLineCodeWriter FOut;
    // Weights are kept modulo 103, so no sum of any text can overflow.
    std::uint64_t FSum;
    int FWeight = 1;
};

const TStartCodes& StartFor(char subset)
{
    return subset == 'A' ? Code128StartCodesA : subset == 'B' ? Code128StartCodesB : Code128StartCodesC;
}

// The data with the EAN-128 check digit, where one is added. The digit goes
// to the caption and not into Text, so encoding again adds no second one.
// Raises on a non-digit before anything is drawn.
std::optional<std::string> WithCheckDigit(const TEncoding& b, bool ean)
{
    if (!ean || !b.Checksum)
        return std::nullopt;
    std::string data = b.ApplyCheckSum(b.Text);
    if (data == b.Text)
        return std::nullopt;
    return data;
}

void AddPairs(TCode128Writer& writer, std::string_view digits)
{
    // Empty data adds nothing. A last single digit would be left out, which is why EncodeCode128
    // makes the length even beforehand.
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2) {
        const int v = FindCode128Pair(digits.substr(i, 2));
        // A pair without a value is drawn as "00" rather than skipped, so the number of values
        // still matches the count the writer was given.
        writer.Add(v >= 0 ? v : FindCode128Pair("00"));
    }
}

void AddCharacters(TCode128Writer& writer, std::string_view text, const TByteIndex& values)
{
    // The cast keeps bytes from 128 up from turning into negative positions where char is signed.
    for (const char c : text)
        writer.Add(values[static_cast<unsigned char>(c)]);
}

// The characters of Text the subset lacks, which are drawn as the space.
void ReportReplaced(TEncoding& e, const TByteIndex& index)
{
    for (std::size_t i = 0; i < e.Text.size(); ++i)
        if (index[static_cast<unsigned char>(e.Text[i])] < 0)
            e.ReplacedBySpace(i + 1, e.Text[i]);
}

}  // namespace

int FindCode128Pair(std::string_view pair)
{
    // The length is tested first, so a shorter view is not read past its end. "42" reads entry 4 *
    // 10 + 2 = 42.
    if (pair.size() == 2 && IsDigit(pair[0]) && IsDigit(pair[1]))
        return Code128DigitPairIndex[(pair[0] - '0') * 10 + (pair[1] - '0')];
    return SearchPair(pair);
}

void AppendCode128Symbol(std::string& lines, std::span<const int> values)
{
    if (values.empty() || values[0] < Code128StartA.Value || values[0] > Code128StartC.Value)
        throw Exception("TBarcode: internal Error");
    const TStartCodes& start =
        values[0] == Code128StartA.Value ? Code128StartCodesA : values[0] == Code128StartB.Value ? Code128StartCodesB : Code128StartCodesC;
    TCode128Writer writer(lines, start, values.size() - 1);
    for (const int v : values.subspan(1)) {
        if (v < 0 || v >= static_cast<int>(Code128Table.size()))
            throw Exception("TBarcode: internal Error");
        writer.Add(v);
    }
    writer.Finish();
}

int FindCode128Char(TBarcodeType typ, char c)
{
    const TByteIndex* index = CharIndexFor(typ);
    return index ? (*index)[static_cast<unsigned char>(c)] : -1;
}

void EncodeCode128(TEncoding& e)
{
    const char subset = Subset(e.Typ);
    const bool ean = IsEAN128(e.Typ);
    std::optional<std::string> checked = WithCheckDigit(e, ean);
    // Digits go in pairs: an odd count gets a leading zero, and Text shows
    // it, as interleaved 2 of 5 does. The check digit takes no weight from
    // a zero in front, so it stays the same.
    if (subset == 'C' && (checked ? checked->size() : e.Text.size()) % 2 != 0) {
        e.Text.insert(e.Text.begin(), '0');
        if (checked)
            checked->insert(checked->begin(), '0');
        e.Zeros(1, true);
    }
    const std::string_view data = checked ? std::string_view(*checked) : std::string_view(e.Text);

    const std::size_t values = (ean ? 1 : 0) + (subset == 'C' ? data.size() / 2 : data.size());
    TCode128Writer writer(e.Lines, StartFor(subset), values);
    if (ean)
        writer.Add(Code128FNC1);
    if (subset == 'C')
        AddPairs(writer, data);
    else
        AddCharacters(writer, data, subset == 'A' ? Code128ValuesA : Code128ValuesB);
    writer.Finish();
    if (e.Keeping() && subset != 'C')
        ReportReplaced(e, subset == 'A' ? Code128IndexA : Code128IndexB);

    if (checked) {
        e.CheckAdded(checked->back(), true);
        e.SetCaption(std::move(*checked));
    }
}

TCharacterTable Code128Characters()
{
    // Every character by its value, the start characters too; the stop
    // pattern (seven elements) follows the check character.
    TCharacterTable table;
    table.TwoWidths = false;
    table.Modules = 11;
    table.Elements = CharacterElements;
    table.After = Code128Stop.size();
    for (std::size_t v = 0; v < Code128Table.size(); ++v)
        table.Patterns.push_back({std::to_string(v), std::string(Code128Table[v].Widths)});
    for (const TCode128Start& start : {Code128StartA, Code128StartB, Code128StartC})
        table.Patterns.push_back({std::to_string(start.Value), std::string(start.Widths)});
    return table;
}

}  // namespace qelvo
