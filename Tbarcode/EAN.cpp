// EAN-13 and EAN-8.
#include "EAN.h"

#include "Barcode.h"

namespace qelvo {

namespace {

// The set of each left-half character, by the first digit.
constexpr std::array<std::string_view, 10> EAN13ParityTable{
    "AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB",
    "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA"};

constexpr const char* UnitName = "Tbarcode\\Barcode";

int DigitValue(char c) { return c - '0'; }

}  // namespace

std::string TBarcode::FitDigits(std::size_t n) const
{
    if (Text.size() >= n)
        return Text;
    std::string fitted(n - Text.size(), '0');
    fitted += Text;
    return fitted;
}

void TBarcode::EncodeEAN8(std::string& lines)
{
    std::string digits;
    if (Checksum) {
        const std::string fitted = FitDigits(7);
        digits = ApplyCheckSum(std::string_view(fitted).substr(fitted.size() - 7));
    } else {
        digits = FitDigits(8);
    }
    if (digits.size() != 8)
        throw EAssertionFailed("Invalid Text len (EAN8)", UnitName, 601);

    AppendEANHalves(lines, digits, 4);
}

void TBarcode::EncodeEAN13(std::string& lines)
{
    const std::string digits = Checksum ? ApplyCheckSum(FitDigits(12)) : FitDigits(13);
    if (digits.size() != 13)
        throw EAssertionFailed("Invalid Text len (EAN13)", UnitName, 662);

    const std::string_view parity = EAN13ParityTable[DigitValue(digits[0])];
    lines += EANGuard;
    for (std::size_t i = 0; i < 6; ++i) {
        const TEANSet& set = parity[i] == 'A' ? EANSetA : EANSetB;
        lines += set[DigitValue(digits[i + 1])];
    }
    lines += EANCentreGuard;
    AppendEANSet(lines, EANSetC, std::string_view(digits).substr(7, 6));
    lines += EANGuard;
}

}  // namespace qelvo
