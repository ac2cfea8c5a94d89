// SPDX-License-Identifier: MIT
// How a symbol's data will differ from Text, told before anything is drawn.
// Each rule follows what its encoder does; symbol check characters that a
// scanner never passes on (Code 128's, Code 93's) are not listed.

#include "Barcode.h"
#include "Code128.h"
#include "Code39.h"
#include "Code93.h"
#include "EncoderRules.h"
#include "Encoding.h"
#include "TextRules.h"
#include "bcchksum.h"

namespace qelvo {

namespace {

char DigitChar(int value) { return static_cast<char>('0' + value); }

// Collects the report over the text the encoder sees, in its order.
// Positions are counted in that text; the report gives them in Text, which
// may have blanks in front that a numeric-only symbology trims.
class TReport {
public:
    TReport(std::string_view text, std::size_t offset, std::string_view symbology)
        : FText(text), FOffset(offset), FSymbology(symbology)
    {
    }

    std::string_view Text() const { return FText; }

    void Zeros(std::size_t n, std::string_view why = {})
    {
        if (n == 0)
            return;
        std::string message = n == 1 ? "a zero is put in front" : std::to_string(n) + " zeros are put in front";
        if (!why.empty())
            message += std::string(" (") + std::string(why) + ")";
        Add(TAlterationKind::ZerosPrepended, 0, std::string(n, '0'), std::move(message));
    }

    // `count` digits from position `from` on, beyond the `holds` digits the
    // symbol has room for.
    void Dropped(std::size_t from, std::size_t count, std::size_t holds)
    {
        if (count == 0)
            return;
        const std::string digits(FText.substr(from - 1, count));
        FLeftOut += count;
        const std::string where = count == 1 ? "digit " + Place(from) + " " + Quoted(digits) + " is"
                                             : "digits " + Place(from) + " to " + Place(from + count - 1) + " " +
                                                   Quoted(digits) + " are";
        Add(TAlterationKind::DigitsDropped, from, digits,
            where + " dropped: " + std::string(FSymbology) + " holds " + std::to_string(holds));
    }

    void Skipped(std::size_t position)
    {
        ++FLeftOut;
        Add(TAlterationKind::Skipped, position, Character(position),
            "character " + Place(position) + " " + Quoted(Character(position)) + " is skipped: " +
                std::string(FSymbology) + " cannot carry it");
    }

    void ReplacedBySpace(std::size_t position)
    {
        Add(TAlterationKind::ReplacedBySpace, position, Character(position),
            "character " + Place(position) + " " + Quoted(Character(position)) + " is drawn as a space: " + std::string(FSymbology) + " has no such character");
    }

    void Shift(std::size_t position)
    {
        Add(TAlterationKind::ShiftCharacter, position, Character(position),
            "character " + Place(position) + " " + Quoted(Character(position)) + " is a shift character: a scanner reads it and the next one as one other character");
    }

    void CheckAdded(char check, bool digit)
    {
        const std::string c(1, check);
        Add(TAlterationKind::CheckAdded, 0, c,
            digit ? "check digit " + c + " is added" : "check character " + Quoted(c) + " is added");
    }

    // The typed check digit at `position` against the right one; `replaced`
    // when the encoder draws the right one instead.
    void VerifyCheck(std::size_t position, char typed, int right, bool replaced)
    {
        if (typed == DigitChar(right))
            return;
        TAlteration& a = Add(replaced ? TAlterationKind::CheckDigitReplaced : TAlterationKind::WrongCheckDigit,
                             position, std::string(1, typed),
                             "check digit " + std::string(1, typed) + " is wrong, the right one is " + DigitChar(right));
        a.Right = std::string(1, DigitChar(right));
        if (replaced)
            a.Message += "; the symbol carries " + a.Right;
    }

    void StartStop(char start, char stop)
    {
        Add(TAlterationKind::StartStopAdded, 0, std::string{start, stop},
            "start " + Quoted(std::string(1, start)) + " and stop " + Quoted(std::string(1, stop)) + " are added");
    }

    // The list, closed by "no data" when no character of the text is left.
    std::vector<TAlteration> Take()
    {
        if (FLeftOut == FText.size())
            Add(TAlterationKind::Empty, 0, {}, "the symbol carries no data");
        return std::move(FList);
    }

private:
    std::string_view FText;
    std::size_t FOffset;
    std::string_view FSymbology;
    std::vector<TAlteration> FList;
    std::size_t FLeftOut = 0;  // characters of the text the symbol does not carry

    std::string Character(std::size_t position) const { return std::string(1, FText[position - 1]); }

    std::string Place(std::size_t position) const { return std::to_string(position + FOffset); }

    TAlteration& Add(TAlterationKind kind, std::size_t position, std::string chars, std::string message)
    {
        FList.push_back({kind, position == 0 ? 0 : position + FOffset, std::move(chars), {}, std::move(message)});
        return FList.back();
    }
};

// Zeros in front up to n digits, as FitDigits puts them.
std::string Fitted(std::string_view digits, std::size_t n)
{
    return std::string(digits.size() < n ? n - digits.size() : 0, '0') + std::string(digits);
}

// EAN-13 and EAN-8: with Checksum on the data digits fitted and the check
// digit added (EAN-8 keeps the last seven); with it off the whole code
// fitted and its typed check digit drawn as it is.
void EAN(TReport& r, std::size_t length, bool checksum)
{
    const std::string_view t = r.Text();
    const std::size_t data = length - 1;
    if (checksum) {
        r.Dropped(1, t.size() > data ? t.size() - data : 0, data);  // EAN-8 only: EAN-13 refuses first
        r.Zeros(t.size() < data ? data - t.size() : 0);
        const std::string fitted = Fitted(t.substr(t.size() > data ? t.size() - data : 0), data);
        r.CheckAdded(DigitChar(Modulo10Digit(fitted)), true);
        return;
    }
    r.Zeros(t.size() < length ? length - t.size() : 0);
    const std::string fitted = Fitted(t, length);
    if (!t.empty())
        r.VerifyCheck(t.size(), fitted[data], Modulo10Digit(std::string_view(fitted).substr(0, data)), false);
}

// UPC-A and UPC-E: `data` digits and the check digit's place after them.
// With Checksum on the data is fitted and the check digit computed; with
// it off the text is fitted to the whole code, UPC-E drawing the right
// check digit whatever was typed.
template <class CheckOf>
void UPC(TReport& r, std::size_t data, bool checksum, bool drawsTyped, CheckOf checkOf)
{
    const std::string_view t = r.Text();
    const std::size_t length = checksum ? data : data + 1;
    r.Zeros(t.size() < length ? length - t.size() : 0);
    const std::string fitted = Fitted(t, length);
    const int right = checkOf(std::string_view(fitted).substr(0, data));
    if (fitted.size() > data)
        r.VerifyCheck(std::min(t.size(), data + 1), fitted[data], right, checksum || !drawsTyped);
    else
        r.CheckAdded(DigitChar(right), true);
    r.Dropped(data + 2, t.size() > data + 1 ? t.size() - data - 1 : 0, data + 1);
}

void AddOn(TReport& r, std::size_t n)
{
    const std::string_view t = r.Text();
    r.Zeros(t.size() < n ? n - t.size() : 0);
    r.Dropped(n + 1, t.size() > n ? t.size() - n : 0, n);
}

// The check character is taken over the Code 39 characters drawn: the
// extended pairs, not the text.
void Code39(TReport& r, bool checksum, bool extended)
{
    const std::string_view t = r.Text();
    std::string drawn;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const bool carried = extended ? !Code39ExtendedEntry(t[i]).empty()
                                      : FindCode39(t[i]) >= 0 && t[i] != '*';  // "*" would end the symbol
        if (!carried)
            r.Skipped(i + 1);
        else if (extended)
            drawn += Code39ExtendedEntry(t[i]);
        else
            drawn += t[i];
    }
    if (checksum)
        r.CheckAdded(Code39CheckCharacter(drawn), false);
}

void Codabar(TReport& r)
{
    const std::string_view t = r.Text();
    const bool own = t.size() >= 2 && IsCodabarStartStop(t.front()) && IsCodabarStartStop(t.back());
    const std::size_t first = own ? 1 : 0;
    const std::size_t last = own ? t.size() - 1 : t.size();
    for (std::size_t i = first; i < last; ++i)
        if (!IsCodabarData(t[i]))
            r.Skipped(i + 1);
    if (!own)
        r.StartStop('A', 'B');
}

}  // namespace

std::vector<TAlteration> TBarcode::Alterations() const
{
    TBarcode probe = *this;
    probe.EncodeLines();  // the same refusals as drawing

    const bool numeric = BarcodeTypeTable[Typ].NumericOnly;
    const std::string_view t = numeric ? TrimBlanks(Text) : std::string_view(Text);
    TReport r(t, static_cast<std::size_t>(t.data() - Text.data()), BarcodeTypeTable[Typ].DisplayName);
    const bool modulo10 = Checksum && CheckSumMethod == csmModulo10;
    switch (Typ) {
    case bcCode_2_5_interleaved:
        r.Zeros(t.size() % 2, "the digits go in pairs");
        break;
    case bcCode39:
    case bcCode39Extended:
        Code39(r, Checksum, Typ == bcCode39Extended);
        break;
    case bcCode128A:
    case bcCode128B:
    case bcCodeEAN128A:
    case bcCodeEAN128B:
        for (std::size_t i = 0; i < t.size(); ++i)
            if (FindCode128Char(Typ, t[i]) < 0)
                r.ReplacedBySpace(i + 1);
        if (Typ >= bcCodeEAN128A && modulo10)
            r.CheckAdded(DigitChar(Modulo10Digit(t)), true);
        break;
    case bcCode128C:
    case bcCodeEAN128C: {
        const bool check = Typ == bcCodeEAN128C && modulo10;
        r.Zeros((t.size() + (check ? 1 : 0)) % 2, "the digits go in pairs");
        if (check)
            r.CheckAdded(DigitChar(Modulo10Digit(t)), true);
        break;
    }
    case bcCode93:
        for (std::size_t i = 0; i < t.size(); ++i)
            if (FindCode93Char(t[i]) >= FindCode93Char('['))  // the four shifts end the table
                r.Shift(i + 1);
        break;
    case bcCode93Extended:
        for (std::size_t i = 0; i < t.size(); ++i)
            if (static_cast<unsigned char>(t[i]) >= 128)  // no 8-bit characters in Code 93
                r.Skipped(i + 1);
        break;
    case bcCodeMSI:
        r.CheckAdded(DigitChar(MSICheckDigit(t)), true);
        break;
    case bcCodePostNet:
        r.CheckAdded(DigitChar(PostNetCorrectionDigit(t)), true);
        break;
    case bcCodeCodabar:
        Codabar(r);
        break;
    case bcCodeEAN8:
        EAN(r, 8, modulo10);
        break;
    case bcCodeEAN13:
        EAN(r, 13, modulo10);
        break;
    case bcCodeUPC_A:
        UPC(r, 11, Checksum, true, [](std::string_view d) { return Modulo10Digit(d); });
        break;
    case bcCodeUPC_E0:
    case bcCodeUPC_E1: {
        const char numberSystem = Typ == bcCodeUPC_E0 ? '0' : '1';
        UPC(r, 6, Checksum, false, [numberSystem](std::string_view d) { return UPCECheckDigit(numberSystem, d); });
        break;
    }
    case bcCodeUPC_Supp2:
        AddOn(r, 2);
        break;
    case bcCodeUPC_Supp5:
        AddOn(r, 5);
        break;
    default:  // industrial and matrix 2 of 5 carry every digit as typed
        break;
    }
    return r.Take();
}

}  // namespace qelvo
