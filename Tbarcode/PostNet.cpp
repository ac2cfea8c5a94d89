// SPDX-License-Identifier: MIT
// PostNet: five bars per digit in two heights, closed by a correction digit.
#include <array>
#include <string_view>

#include "Encoding.h"

namespace qelvo {

namespace {

// Five narrow bars, each followed by a wide space: "5" full, "A" short.
constexpr std::array<std::string_view, 10> PostNetTable{
    "5151A1A1A1",  // 0
    "A1A1A15151",  // 1
    "A1A151A151",  // 2
    "A1A15151A1",  // 3
    "A151A1A151",  // 4
    "A151A151A1",  // 5
    "A15151A1A1",  // 6
    "51A1A1A151",  // 7
    "51A1A151A1",  // 8
    "51A151A1A1",  // 9
};

// The digit that brings the sum of the digits to a multiple of 10.
int PostNetCorrectionDigit(std::string_view digits)
{
    int sum = 0;
    for (const char digit : digits)
        sum = (sum + (digit - '0')) % 10;
    return (10 - sum) % 10;
}

}  // namespace

void EncodePostNet(TEncoding& e)
{
    e.Lines.reserve(e.Lines.size() + 13 + 10 * e.Text.size());
    e.Lines += "51";
    for (const char digit : e.Text)
        e.Lines += PostNetTable[digit - '0'];
    const int check = PostNetCorrectionDigit(e.Text);
    e.Lines += PostNetTable[check];
    e.CheckAdded(static_cast<char>('0' + check), true);
    e.Lines += '5';
}

}  // namespace qelvo
