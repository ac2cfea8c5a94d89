// The 2- and 5-digit UPC add-ons, each drawn as a symbol of its own.
#include "Barcode.h"
#include "EAN.h"
#include "UPC.h"

namespace qelvo {

namespace {

constexpr std::string_view AddOnStartGuard = "506";
// Between two neighbouring characters; none after the last.
constexpr std::string_view AddOnSeparator = "05";

// The parities of the two characters, by the value of the two digits modulo 4.
constexpr std::array<std::string_view, 4> Supp2ParityTable{"oo", "oE", "Eo", "EE"};

int DigitValue(char c) { return c - '0'; }

char DigitChar(int value) { return static_cast<char>('0' + value); }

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

// Text padded with zeros in front up to n digits; with Checksum on, the n
// drawn digits followed by their check value, which the symbol itself
// carries only through its parities.
void FitAddOnText(TBarcode& b, std::size_t n, int check)
{
    if (b.Checksum) {
        b.Text.resize(n);
        b.Text += DigitChar(check);
    }
}

void PadText(TBarcode& b, std::size_t n)
{
    if (b.Text.size() < n)
        b.Text = b.FitDigits(n);
}

// 'E' is the even set, 'o' the odd one.
void AppendAddOn(std::string& lines, std::string_view digits, std::string_view parity)
{
    lines += AddOnStartGuard;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i != 0)
            lines += AddOnSeparator;
        lines += (parity[i] == 'E' ? EANSetB : EANSetA)[DigitValue(digits[i])];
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

void TBarcode::EncodeUPCSupp2(std::string& lines)
{
    constexpr std::size_t length = 2;
    PadText(*this, length);
    const std::string_view digits = std::string_view(Text).substr(0, length);
    const std::string_view parity = Supp2ParityTable[(DigitValue(digits[0]) * 10 + DigitValue(digits[1])) % 4];
    const int check = SupplementCheckValue(digits);
    FitAddOnText(*this, length, check);
    AppendAddOn(lines, std::string_view(Text).substr(0, length), parity);
}

void TBarcode::EncodeUPCSupp5(std::string& lines)
{
    constexpr std::size_t length = 5;
    PadText(*this, length);
    const int check = SupplementCheckValue(std::string_view(Text).substr(0, length));
    FitAddOnText(*this, length, check);
    AppendAddOn(lines, std::string_view(Text).substr(0, length), UPCEParityTable[check].substr(1));
}

}  // namespace qelvo
