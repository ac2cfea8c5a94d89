// SPDX-License-Identifier: MIT
// Interleaved, industrial and matrix 2 of 5: one narrow/wide table, three
// ways of laying it out.
#include <algorithm>
#include <array>
#include <string_view>

#include "CharacterTable.h"
#include "Encoding.h"

namespace qelvo {

namespace {

// Five elements per digit, "1" wide; row d begins at 5 * d.
constexpr std::string_view TwoOfFiveTable =
    "00110"  // 0
    "10001"  // 1
    "01001"  // 2
    "11000"  // 3
    "00101"  // 4
    "10100"  // 5
    "01100"  // 6
    "00011"  // 7
    "10010"  // 8
    "01010"; // 9

constexpr std::size_t ElementsPerDigit = 5;

// Industrial 2 of 5 carries its digits in the bars, each followed by a
// narrow space; matrix 2 of 5 in bars and spaces, a narrow gap after each.
constexpr std::string_view IndustrialStart = "606050";
constexpr std::string_view IndustrialStop = "605060";
constexpr std::string_view MatrixStart = "705050";
constexpr std::string_view MatrixStop = "70505";

// Digit characters arrive validated as "0".."9".
constexpr std::size_t Value(char digit) { return static_cast<std::size_t>(digit - '0'); }

// The five elements of a digit.
constexpr const char* Row(char digit) { return TwoOfFiveTable.data() + ElementsPerDigit * Value(digit); }

constexpr std::size_t PairIndex(char a, char b) { return 10 * Value(a) + Value(b); }

constexpr char Bar(char element) { return element == '1' ? '6' : '5'; }
constexpr char Space(char element) { return element == '1' ? '1' : '0'; }

// The ten line codes of every interleaved pair a b: bars from digit a,
// spaces from digit b. Built from TwoOfFiveTable so the
// hot loop copies instead of deciding element by element.
using TPairCodes = std::array<char, 2 * ElementsPerDigit>;
constexpr std::array<TPairCodes, 100> InterleavedPairs = [] {
    std::array<TPairCodes, 100> pairs{};
    for (char a = '0'; a <= '9'; ++a)
        for (char b = '0'; b <= '9'; ++b)
            for (std::size_t j = 0; j < ElementsPerDigit; ++j) {
                pairs[PairIndex(a, b)][2 * j] = Bar(Row(a)[j]);
                pairs[PairIndex(a, b)][2 * j + 1] = Space(Row(b)[j]);
            }
    return pairs;
}();

// Grows `lines` by `count` codes and hands out where they go; one
// allocation at most, none when the buffer is already large enough.
char* Extend(std::string& lines, std::size_t count)
{
    const std::size_t at = lines.size();
    lines.resize(at + count);
    return lines.data() + at;
}

char* Put(char* out, std::string_view codes)
{
    return std::copy(codes.begin(), codes.end(), out);
}

}  // namespace

void EncodeInterleaved2of5(TEncoding& e)
{
    // Digits go in pairs: an odd count gets a leading zero, and Text shows
    // it so the caption matches what the symbol carries.
    if (e.Text.size() % 2 != 0)
    {
        e.Text.insert(e.Text.begin(), '0');
        e.Zeros(1, true);
    }

    constexpr std::string_view start = "5050";
    constexpr std::string_view stop = "605";
    const std::string_view digits = e.Text;
    char* out = Extend(e.Lines, start.size() + ElementsPerDigit * digits.size() + stop.size());
    out = Put(out, start);
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        const TPairCodes& codes = InterleavedPairs[PairIndex(digits[i], digits[i + 1])];
        out = std::copy(codes.begin(), codes.end(), out);
    }
    Put(out, stop);
}

void EncodeIndustrial2of5(TEncoding& e)
{
    constexpr std::string_view start = IndustrialStart;
    constexpr std::string_view stop = IndustrialStop;
    const std::string_view digits = e.Text;
    char* out = Extend(e.Lines, start.size() + 2 * ElementsPerDigit * digits.size() + stop.size());
    out = Put(out, start);
    for (const char digit : digits) {
        const char* row = Row(digit);
        for (std::size_t j = 0; j < ElementsPerDigit; ++j) {
            *out++ = Bar(row[j]);
            *out++ = '0';
        }
    }
    Put(out, stop);
}

void EncodeMatrix2of5(TEncoding& e)
{
    constexpr std::string_view start = MatrixStart;
    constexpr std::string_view stop = MatrixStop;
    const std::string_view digits = e.Text;
    char* out = Extend(e.Lines, start.size() + (ElementsPerDigit + 1) * digits.size() + stop.size());
    out = Put(out, start);
    for (const char digit : digits) {
        const char* row = Row(digit);
        // Bars and spaces alternate, bar first, then the gap to the next digit.
        for (std::size_t j = 0; j < ElementsPerDigit; ++j)
            *out++ = j % 2 == 0 ? Bar(row[j]) : Space(row[j]);
        *out++ = '0';
    }
    Put(out, stop);
}

TCharacterTable InterleavedCharacters()
{
    // Its start (four narrow elements) and stop (wide bar, narrow space,
    // narrow bar) around pairs of digits.
    TCharacterTable table;
    table.Before = 4;
    table.Elements = 2 * ElementsPerDigit;
    table.After = 3;
    for (char a = '0'; a <= '9'; ++a)
        for (char b = '0'; b <= '9'; ++b) {
            const TPairCodes& codes = InterleavedPairs[PairIndex(a, b)];
            table.Patterns.push_back({std::string{a, b}, WidthsOfLineCodes({codes.data(), codes.size()})});
        }
    return table;
}

TCharacterTable IndustrialCharacters()
{
    // A symbol's elements end with its last bar: the stop's last space is
    // the quiet zone's.
    TCharacterTable table;
    table.Before = IndustrialStart.size();
    table.Elements = 2 * ElementsPerDigit;
    table.After = IndustrialStop.size() - 1;
    for (char d = '0'; d <= '9'; ++d) {
        std::string lines;
        for (std::size_t j = 0; j < ElementsPerDigit; ++j)
            lines += {Bar(Row(d)[j]), '0'};
        table.Patterns.push_back({std::string(1, d), WidthsOfLineCodes(lines)});
    }
    return table;
}

TCharacterTable MatrixCharacters()
{
    TCharacterTable table;
    table.Before = MatrixStart.size();
    table.Elements = ElementsPerDigit + 1;
    table.After = MatrixStop.size();
    for (char d = '0'; d <= '9'; ++d) {
        std::string lines;
        for (std::size_t j = 0; j < ElementsPerDigit; ++j)
            lines += j % 2 == 0 ? Bar(Row(d)[j]) : Space(Row(d)[j]);
        table.Patterns.push_back({std::string(1, d), WidthsOfLineCodes(lines + '0')});
    }
    return table;
}

}  // namespace qelvo
