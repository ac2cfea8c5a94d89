// SPDX-License-Identifier: MIT
// MSI: four bits per digit and a modulo-10 check digit.
#include <array>
#include <string_view>

#include "CharacterTable.h"
#include "Encoding.h"

namespace qelvo {

namespace {

// A digit's four bits, most significant first: 1 = "60", 0 = "51".
constexpr std::string_view MSIStart = "60";
constexpr std::string_view MSIStop = "515";
constexpr std::array<std::string_view, 10> MSITable{
    "51515151",  // 0
    "51515160",  // 1
    "51516051",  // 2
    "51516060",  // 3
    "51605151",  // 4
    "51605160",  // 5
    "51606051",  // 6
    "51606060",  // 7
    "60515151",  // 8
    "60515160",  // 9
};

// The sum of the decimal digits of n; 0 for n = 0.
constexpr int DigitSum(int n)
{
    int sum = 0;
    for (; n > 0; n /= 10)
        sum += n % 10;
    return sum;
}

// The rightmost digit and every second one leftwards are doubled (their
// digit sums counted), the others taken as they are.
int MSICheckDigit(std::string_view digits)
{
    int sum = 0;
    bool doubled = true;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        const int value = *it - '0';
        sum = (sum + (doubled ? DigitSum(2 * value) : value)) % 10;
        doubled = !doubled;
    }
    return sum == 0 ? 0 : 10 - sum;
}

}  // namespace

void EncodeMSI(TEncoding& e)
{
    e.Lines.reserve(e.Lines.size() + 13 + 8 * e.Text.size());
    e.Lines += MSIStart;
    for (const char digit : e.Text)
        e.Lines += MSITable[digit - '0'];
    const int check = MSICheckDigit(e.Text);
    e.Lines += MSITable[check];
    e.CheckAdded(static_cast<char>('0' + check), true);
    e.Lines += MSIStop;
}

TCharacterTable MSICharacters()
{
    TCharacterTable table;
    table.Before = MSIStart.size();
    table.Elements = MSITable[0].size();
    table.After = MSIStop.size();
    for (std::size_t d = 0; d < MSITable.size(); ++d)
        table.Patterns.push_back({std::string(1, char('0' + d)), WidthsOfLineCodes(MSITable[d])});
    return table;
}

}  // namespace qelvo
