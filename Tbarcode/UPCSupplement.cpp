// SPDX-License-Identifier: MIT
// The 2- and 5-digit UPC add-ons, each drawn as a symbol of its own.
#include "CharacterTable.h"
#include "Encoding.h"
#include "Digits.h"
#include "EAN.h"
#include "UPC.h"

namespace qelvo {

namespace {

constexpr std::string_view AddOnStartGuard = "506";
// Between two neighbouring characters; none after the last.
constexpr std::string_view AddOnSeparator = "05";

int SupplementCheckValue(std::string_view digits)
{
    int sum = 0;
    bool three = true;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it, three = !three) {
        if (*it < '0' || *it > '9')
            throw EConvertError::NotAnInteger(std::string(1, *it));
        sum += DigitValue(*it) * (three ? 3 : 9);
    }
    return sum % 10;
}

// With Checksum on, Text becomes the n drawn digits and their check value,
// which the symbol carries only through its parities.
void StoreCheckValue(TEncoding& b, std::size_t n, int check)
{
    if (b.Checksum) {
        b.Text.resize(n);
        b.Text += DigitChar(check);
    }
}

// Zeros in front up to the n digits drawn; those after the first n are not.
void FitAddOn(TEncoding& e, std::size_t n)
{
    e.Zeros(e.Text.size() < n ? n - e.Text.size() : 0);
    if (e.Text.size() > n)
        e.Dropped(n + 1, std::string_view(e.Text).substr(n), n);
    PadText(e, n);
}

// The first n digits of Text by the parity letters: 'E' even, 'o' odd.
void AppendAddOn(std::string& lines, std::string_view text, std::size_t n, std::string_view parity)
{
    lines += AddOnStartGuard;
    for (std::size_t i = 0; i < n; ++i) {
        if (i != 0)
            lines += AddOnSeparator;
        lines += (parity[i] == 'E' ? EANSetB : EANSetA)[DigitValue(text[i])];
    }
}

}  // namespace

std::string SupplementCheckDigit(std::string_view s)
{
    const std::string_view digits = s.substr(0, s.empty() ? 0 : s.size() - 1);
    std::string result(digits);
    result += DigitChar(SupplementCheckValue(digits));
    return result;
}

void EncodeUPCSupp5(TEncoding& e)
{
    constexpr std::size_t length = 5;
    FitAddOn(e, length);
    const int check = SupplementCheckValue(std::string_view(e.Text).substr(0, length));
    StoreCheckValue(e, length, check);
    // The parities are the last five letters of the UPC-E row.
    AppendAddOn(e.Lines, e.Text, length, UPCEParityTable[check].substr(1));
}

namespace {

// The parities of the two characters, by the value of the two digits modulo 4.
constexpr std::array<std::string_view, 4> Supp2ParityTable{"oo", "oE", "Eo", "EE"};

}  // namespace

void EncodeUPCSupp2(TEncoding& e)
{
    constexpr std::size_t length = 2;
    FitAddOn(e, length);
    const int value = DigitValue(e.Text[0]) * 10 + DigitValue(e.Text[1]);
    const std::string_view parity = Supp2ParityTable[value % 4];
    StoreCheckValue(e, length, SupplementCheckValue(std::string_view(e.Text).substr(0, length)));
    AppendAddOn(e.Lines, e.Text, length, parity);
}

TCharacterTable AddOnCharacters()
{
    // EAN's digits of sets A and B after the start guard, the separator
    // between them.
    TCharacterTable table = EANCharacters();
    table.Before = AddOnStartGuard.size();
    table.Gap = AddOnSeparator.size();
    table.Middle = 0;
    table.After = 0;
    std::erase_if(table.Patterns, [](const TCharacterPattern& p) { return p.Character.front() == 'C'; });
    return table;
}

}  // namespace qelvo
