// Interleaved, industrial and matrix 2 of 5: one narrow/wide table, three
// ways of laying it out.
#include <string_view>

#include "Barcode.h"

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

// The five elements of a digit character (already validated as "0".."9").
constexpr const char* Row(char digit)
{
    return TwoOfFiveTable.data() + ElementsPerDigit * static_cast<std::size_t>(digit - '0');
}

constexpr char Bar(char element) { return element == '1' ? '6' : '5'; }
constexpr char Space(char element) { return element == '1' ? '1' : '0'; }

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
    for (const char c : codes)
        *out++ = c;
    return out;
}

}  // namespace

void TBarcode::EncodeInterleaved2of5(std::string& lines)
{
    // Digits go in pairs: an odd count gets a leading zero, and Text shows
    // it so the caption matches what the symbol carries.
    if (Text.size() % 2 != 0)
        Text.insert(Text.begin(), '0');

    constexpr std::string_view start = "5050";
    constexpr std::string_view stop = "605";
    char* out = Extend(lines, start.size() + ElementsPerDigit * Text.size() + stop.size());
    out = Put(out, start);
    for (std::size_t i = 0; i < Text.size(); i += 2) {
        const char* bars = Row(Text[i]);
        const char* spaces = Row(Text[i + 1]);
        for (std::size_t j = 0; j < ElementsPerDigit; ++j) {
            *out++ = Bar(bars[j]);
            *out++ = Space(spaces[j]);
        }
    }
    Put(out, stop);
}

void TBarcode::EncodeIndustrial2of5(std::string& lines)
{
    constexpr std::string_view start = "606050";
    constexpr std::string_view stop = "605060";
    char* out = Extend(lines, start.size() + 2 * ElementsPerDigit * Text.size() + stop.size());
    out = Put(out, start);
    for (const char digit : Text) {
        const char* row = Row(digit);
        for (std::size_t j = 0; j < ElementsPerDigit; ++j) {
            *out++ = Bar(row[j]);
            *out++ = '0';
        }
    }
    Put(out, stop);
}

void TBarcode::EncodeMatrix2of5(std::string& lines)
{
    constexpr std::string_view start = "705050";
    constexpr std::string_view stop = "70505";
    char* out = Extend(lines, start.size() + (ElementsPerDigit + 1) * Text.size() + stop.size());
    out = Put(out, start);
    for (const char digit : Text) {
        const char* row = Row(digit);
        // Bars and spaces alternate, bar first, then the gap to the next digit.
        for (std::size_t j = 0; j < ElementsPerDigit; ++j)
            *out++ = j % 2 == 0 ? Bar(row[j]) : Space(row[j]);
        *out++ = '0';
    }
    Put(out, stop);
}

}  // namespace qelvo
