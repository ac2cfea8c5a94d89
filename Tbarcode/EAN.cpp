// SPDX-License-Identifier: MIT
// EAN-13 and EAN-8.
#include "CharacterTable.h"
#include "EAN.h"

#include <algorithm>
#include <cstring>

#include "Encoding.h"
#include "Digits.h"
#include "bcchksum.h"

namespace qelvo {

namespace {

// The set of each left-half character, by the first digit.
constexpr std::array<std::string_view, 10> EAN13ParityTable{
    "AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB",
    "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA"};

constexpr const char* UnitName = "Tbarcode\\Barcode";

// Every character of the sets is four elements.
constexpr std::size_t EANCodeLength = 4;
// Digit copies exactly four characters without looking at the length, so a code of another size
// must not compile.
static_assert([] {
    for (const TEANSet* set : {&EANSetA, &EANSetB, &EANSetC})
        for (const std::string_view code : *set)
            if (code.size() != EANCodeLength)
                return false;
    return true;
}());

// Twelve digits and not thirteen: the first one is not drawn but chooses the sets of the left
// half.
constexpr std::size_t EAN13Length = 2 * EANGuard.size() + EANCentreGuard.size() + 12 * EANCodeLength;

// Writes a symbol of known length into room made once: appending code by
// code cost more than the rest of the encoding.
class TEANWriter {
public:
    // `length` must be the exact total of what Guard and Digit will write, since neither checks
    // for the end.
    TEANWriter(std::string& lines, std::size_t length)
    {
        const std::size_t at = lines.size();
        lines.resize(at + length);
        // Fetched after the resize, which may move the buffer. For the same reason `lines` must
        // not grow while the writer is in use.
        FOut = lines.data() + at;
    }
    void Guard(std::string_view guard) { FOut = std::copy(guard.begin(), guard.end(), FOut); }
    void Digit(const TEANSet& set, char d)
    {
        std::memcpy(FOut, set[DigitValue(d)].data(), EANCodeLength);
        FOut += EANCodeLength;
    }

private:
    char* FOut;
};

// What fitting Text to the symbol's digits did: zeros in front, leading
// digits dropped (EAN-8 keeps the last seven), and the check digit added
// where one is computed, else typed and drawn as it is.
void ReportFitting(TEncoding& e, std::string_view digits, std::size_t data)
{
    if (!e.Keeping())
        return;
    const std::string_view t = e.Text;
    if (e.Checksum && e.Settings.CheckSumMethod == csmModulo10) {
        e.Dropped(1, t.substr(0, t.size() > data ? t.size() - data : 0), data);
        e.Zeros(t.size() < data ? data - t.size() : 0);
        e.CheckAdded(digits[data], true);
        return;
    }
    e.Zeros(t.size() < data + 1 ? data + 1 - t.size() : 0);
    if (!t.empty())
        e.VerifyCheck(t.size(), digits[data], DigitChar(Modulo10Digit(digits.substr(0, data))), false);
}

}  // namespace

void EncodeEAN8(TEncoding& e)
{
    std::string digits;
    if (e.Checksum) {
        const std::string fitted = e.FitDigits(7);
        digits = e.ApplyCheckSum(std::string_view(fitted).substr(fitted.size() - 7));
    } else {
        digits = e.FitDigits(8);
    }
    if (digits.size() != 8)
        throw EAssertionFailed("Invalid Text len (EAN8)", UnitName, 601);

    AppendEANHalves(e.Lines, digits, 4);
    ReportFitting(e, digits, 7);
    if (e.Keeping() && digits != e.Text)
        e.SetData(std::move(digits));
}

void EncodeEAN13(TEncoding& e)
{
    const std::string digits = e.Checksum ? e.ApplyCheckSum(e.FitDigits(12)) : e.FitDigits(13);
    if (digits.size() != 13)
        throw EAssertionFailed("Invalid Text len (EAN13)", UnitName, 662);

    const std::string_view parity = EAN13ParityTable[DigitValue(digits[0])];
    TEANWriter out(e.Lines, EAN13Length);
    out.Guard(EANGuard);
    for (std::size_t i = 0; i < 6; ++i)
        out.Digit(parity[i] == 'A' ? EANSetA : EANSetB, digits[i + 1]);
    out.Guard(EANCentreGuard);
    for (std::size_t i = 7; i < 13; ++i)
        out.Digit(EANSetC, digits[i]);
    out.Guard(EANGuard);
    ReportFitting(e, digits, 12);
    if (e.Keeping() && digits != e.Text)
        e.SetData(digits);
}

TCharacterTable EANCharacters()
{
    // Between the guards, digits of the three sets, named by set and digit
    // ("A4"); the centre guard between the halves.
    TCharacterTable table;
    table.TwoWidths = false;
    table.Modules = 7;
    table.Before = EANGuard.size();
    table.Elements = EANCodeLength;
    table.Middle = EANCentreGuard.size();
    table.After = EANGuard.size();
    const std::pair<char, const TEANSet*> sets[] = {{'A', &EANSetA}, {'B', &EANSetB}, {'C', &EANSetC}};
    for (const auto& [name, set] : sets)
        for (std::size_t d = 0; d < set->size(); ++d)
            table.Patterns.push_back({std::string{name, char('0' + d)}, WidthsOfLineCodes((*set)[d])});
    return table;
}

}  // namespace qelvo
