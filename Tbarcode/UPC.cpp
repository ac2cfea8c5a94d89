// SPDX-License-Identifier: MIT
// UPC-A, UPC-E0 and UPC-E1.
#include "CharacterTable.h"
#include "UPC.h"

#include "Encoding.h"
#include "Digits.h"
#include "EAN.h"
#include "bcchksum.h"

namespace qelvo {

namespace {

constexpr std::size_t UPCADataLength = 11;
constexpr std::size_t UPCEDataLength = 6;

// Six narrow elements; UPC-E has no centre guard and no right half.
constexpr std::string_view UPCEEndGuard = "050505";

// How UPC-E's six digits d1..d6 stand for the ten digits that follow the
// number system in the UPC-A number, by the value of d6: '1'..'6' name the
// digit taken, '0' is a zero.
constexpr std::array<std::string_view, 10> UPCEExpansionTable{
    "1260000345", "1260000345", "1260000345", "1230000045", "1234000005",
    "1234500006", "1234500006", "1234500006", "1234500006", "1234500006"};

// Text as exactly the n data digits: zeros in front of a shorter one, the
// digits after the first n dropped (that is where the check digit goes).
void FitData(TEncoding& b, std::size_t n)
{
    PadText(b, n);
    b.Text.resize(n);
}

// What fitting the `typed` text to `data` digits and the check digit's
// place did: zeros in front, the check digit added or a typed one told
// against the `right` one (`replaced` where the symbol carries the right
// one), and the digits beyond the check digit's place dropped.
void ReportFitting(TEncoding& e, std::string_view typed, std::size_t data, int right, bool replaced)
{
    const std::size_t length = e.Checksum ? data : data + 1;
    const std::size_t zeros = typed.size() < length ? length - typed.size() : 0;
    e.Zeros(zeros);
    const std::string fitted = std::string(zeros, '0') + std::string(typed);
    if (fitted.size() > data)
        e.VerifyCheck(std::min(typed.size(), data + 1), fitted[data], DigitChar(right), replaced);
    else
        e.CheckAdded(DigitChar(right), true);
    if (typed.size() > data + 1)
        e.Dropped(data + 2, typed.substr(data + 1), data + 1);
}

// The check digit of a UPC-E symbol is that of the UPC-A number it stands
// for, with the number system '0' or '1'.
int UPCECheckDigit(char numberSystem, std::string_view digits)
{
    std::array<char, UPCADataLength> expanded;
    expanded[0] = numberSystem;
    const std::string_view rule = UPCEExpansionTable[DigitValue(digits[5])];
    for (std::size_t i = 0; i < rule.size(); ++i)
        expanded[i + 1] = rule[i] == '0' ? '0' : digits[DigitValue(rule[i]) - 1];
    return Modulo10Digit(std::string_view(expanded.data(), expanded.size()));
}

// The two UPC-E encoders differ in their number system and in the set each
// parity letter selects.
void EncodeUPCE(TEncoding& b, char numberSystem, const TEANSet& even,
                const TEANSet& odd)
{
    const std::string typed = b.Keeping() ? b.Text : std::string();
    if (b.Checksum)
        FitData(b, UPCEDataLength);
    else
        PadText(b, UPCEDataLength + 1);
    const int check = UPCECheckDigit(numberSystem, std::string_view(b.Text).substr(0, UPCEDataLength));
    if (b.Checksum)
        b.Text += DigitChar(check);

    const std::string_view parity = UPCEParityTable[check];
    b.Lines += EANGuard;
    for (std::size_t i = 0; i < UPCEDataLength; ++i)
        b.Lines += (parity[i] == 'E' ? even : odd)[DigitValue(b.Text[i])];
    b.Lines += UPCEEndGuard;
    if (b.Keeping())
        ReportFitting(b, typed, UPCEDataLength, check, true);

    if (!b.Keeping())
        return;
    // The check digit chose the parities, whatever Text's seventh digit is.
    std::string data(1, numberSystem);
    data.append(b.Text, 0, UPCEDataLength);
    data += DigitChar(check);
    b.SetData(std::move(data));
}

}  // namespace

void EncodeUPCA(TEncoding& e)
{
    // UPC has no symbol without its check digit, whatever CheckSumMethod says.
    const std::string typed = e.Keeping() ? e.Text : std::string();
    if (e.Checksum) {
        FitData(e, UPCADataLength);
        e.Text += DigitChar(Modulo10Digit(e.Text));
    } else {
        PadText(e, UPCADataLength + 1);
    }

    AppendEANHalves(e.Lines, e.Text, 6);
    // Without Checksum the typed check digit is drawn as it is.
    if (e.Keeping())
        ReportFitting(e, typed, UPCADataLength,
                      Modulo10Digit(std::string_view(e.Text).substr(0, UPCADataLength)), e.Checksum);
    if (e.Keeping() && e.Text.size() > UPCADataLength + 1)
        e.SetData(e.Text.substr(0, UPCADataLength + 1));  // the digits beyond are not drawn
}

void EncodeUPCE0(TEncoding& e)
{
    EncodeUPCE(e, '0', EANSetB, EANSetA);
}

void EncodeUPCE1(TEncoding& e)
{
    EncodeUPCE(e, '1', EANSetA, EANSetB);
}

TCharacterTable UPCECharacters()
{
    // EAN's digits, six between the start guard and UPC-E's own end guard.
    TCharacterTable table = EANCharacters();
    table.Middle = 0;
    table.After = UPCEEndGuard.size();
    return table;
}

}  // namespace qelvo
