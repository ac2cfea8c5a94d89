// SPDX-License-Identifier: MIT
// Strict by default: a symbol that would carry other data than typed is
// refused before it is drawn, so a script never writes a wrong label quietly.
#include "DataCheck.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Numbers.h"
#include "Symbol.h"
#include "TextRules.h"
#include "bcchksum.h"

namespace qelvo::cli {

namespace {

// At most this many changes are spelled out in the one line.
constexpr std::size_t MaxTold = 4;

// The length of the whole code, check digit included, of the symbologies
// whose missing check digit the exporter computes; 0 for the others.
std::size_t WholeCodeLength(TBarcodeType typ)
{
    switch (typ) {
    case bcCodeEAN13: return 13;
    case bcCodeEAN8: return 8;
    case bcCodeUPC_A: return 12;
    case bcCodeUPC_E0:
    case bcCodeUPC_E1: return 7;
    default: return 0;
    }
}

std::size_t TrimmedLength(std::string_view text) { return TrimBlanks(text).size(); }

bool IsDigits(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Zeros in front, check characters and Codabar's frame are what the
// symbology is made of; every other change loses or alters typed data.
bool IsRefused(TAlterationKind kind)
{
    switch (kind) {
    case TAlterationKind::ZerosPrepended:
    case TAlterationKind::CheckAdded:
    case TAlterationKind::StartStopAdded:
        return false;
    default:
        return true;
    }
}

// "<type> '<text>': change; change; and 2 more". Zeros put in front are
// told too: they explain which digit became the check digit.
std::string Told(const TBarcode& barcode, const std::vector<TAlteration>& report)
{
    std::vector<const TAlteration*> changes;
    for (const TAlteration& a : report)
        if (IsRefused(a.Kind) || a.Kind == TAlterationKind::ZerosPrepended)
            changes.push_back(&a);
    std::string line = std::string(barcode.TypeCaption()) + " " + Quoted(barcode.Text) + ": ";
    for (std::size_t i = 0; i < changes.size() && i < MaxTold; ++i)
        line += (i == 0 ? "" : "; ") + changes[i]->Message;
    if (changes.size() > MaxTold)
        line += "; and " + std::to_string(changes.size() - MaxTold) + " more";
    return line;
}

// Codabar's characters in the order of their values for the modulo-16
// check character; the start and stop characters count 16 to 19.
constexpr std::string_view CodabarValues = "0123456789-$:/.+ABCD";

bool IsCodabarFrame(char c) { return c >= 'A' && c <= 'D'; }

// The data with its modulo-16 check character before the stop character
// (the engine frames a text without one in "A" ... "B", so that frame counts).
std::string WithCodabarCheck(std::string_view text)
{
    const bool framed = text.size() >= 2 && IsCodabarFrame(text.front()) && IsCodabarFrame(text.back());
    std::string whole = framed ? std::string(text) : "A" + std::string(text) + "B";
    int sum = 0;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        const std::size_t value = CodabarValues.find(whole[i]);
        // What the engine skips is refused later; it carries no value.
        const bool inside = i > 0 && i + 1 < whole.size();
        if (value != std::string_view::npos && !(inside && value >= 16))
            sum += static_cast<int>(value);
    }
    const char check = CodabarValues[static_cast<std::size_t>((16 - sum % 16) % 16)];
    std::string out(text);
    out.insert(framed ? out.size() - 1 : out.size(), 1, check);
    return out;
}

// The engine adds no check character to these, by its own rule; -c asks
// for the symbology's standard one, so the exporter appends it to the text.
// An invalid text is left for the engine to refuse.
void AddStandardCheck(const TOptions& options, TBarcode& barcode)
{
    if (!options.Checksum || barcode.CheckSumMethod == csmNone)
        return;
    switch (barcode.Typ) {
    case bcCode_2_5_interleaved:
    case bcCode_2_5_industrial:
    case bcCode_2_5_matrix:
        if (const std::string_view digits = TrimBlanks(barcode.Text); !digits.empty() && IsDigits(digits))
            barcode.Text = Modulo10CheckDigit(digits);
        return;
    case bcCodeCodabar:
        barcode.Text = WithCodabarCheck(barcode.Text);
        return;
    default:
        return;
    }
}

// UPC-E written whole, as scanners read it: number system, six digits and
// the check digit. The engine takes the number system from the type, so the
// exporter hands it the seven digits after it. Returns the refusal, or empty.
std::string TakeUPCENumberSystem(TBarcode& barcode)
{
    if (barcode.Typ != bcCodeUPC_E0 && barcode.Typ != bcCodeUPC_E1)
        return {};
    const std::string_view digits = TrimBlanks(barcode.Text);
    if (digits.size() != 8 || !IsDigits(digits))
        return {};
    const char system = barcode.Typ == bcCodeUPC_E0 ? '0' : '1';
    if (digits.front() != system)
        return std::string(barcode.TypeCaption()) + " " + Quoted(barcode.Text) + ": number system " + digits.front() +
               " is not this type's " + system + " (UPC_E0 is number system 0, UPC_E1 number system 1)";
    barcode.Text = std::string(digits.substr(1));
    return {};
}

// The engine refuses a fixed-length code whose digits, after its check
// digit rule, do not number the whole code with an assertion of its own;
// the exporter says what is wrong in its words.
std::string LengthRefusal(const TBarcode& barcode)
{
    const std::size_t whole = WholeCodeLength(barcode.Typ);
    const std::string what = std::string(barcode.TypeCaption()) + " " + Quoted(barcode.Text) + ": ";
    if (whole == 0)
        return what + "the text does not make a whole code of this symbology";
    if (barcode.Checksum && barcode.CheckSumMethod == csmNone)
        return what + "-c with --check-method none adds no check digit, so the whole code of " +
               std::to_string(whole) + " digits must be typed, without -c";
    return what + "-c adds the check digit to " + std::to_string(whole - 1) + " digits, this text has " +
           std::to_string(TrimmedLength(barcode.Text)) + " (without -c a whole code's check digit is verified)";
}

}  // namespace

bool HasFourWidths(TBarcodeType typ)
{
    switch (typ) {
    case bcCode128A: case bcCode128B: case bcCode128C:
    case bcCodeEAN128A: case bcCodeEAN128B: case bcCodeEAN128C:
    case bcCode93: case bcCode93Extended:
    case bcCodeEAN8: case bcCodeEAN13: case bcCodeUPC_A: case bcCodeUPC_E0: case bcCodeUPC_E1:
    case bcCodeUPC_Supp2: case bcCodeUPC_Supp5:
    case bcCode128: case bcCodeGS1_128: case bcCodeEAN14: case bcCodeSSCC18:
    case bcCodeISBN: case bcCodeISSN: case bcCodeISMN:
        return true;
    default:
        return false;
    }
}

std::optional<TRatioRange> PermittedRatios(TBarcodeType typ)
{
    switch (typ) {
    case bcCode39: case bcCode39Extended:
    case bcCode_2_5_interleaved: case bcCode_2_5_industrial: case bcCode_2_5_matrix:
    case bcCodeCodabar: case bcCodeMSI:
        return TRatioRange{2.0, 3.0};
    case bcCodeITF14:
        return TRatioRange{2.25, 3.0};
    default:
        return std::nullopt;
    }
}

std::optional<TRatioRange> ApplicationRatios(TBarcodeType typ, std::string_view data)
{
    if (typ == bcCode_2_5_interleaved && data.size() == 14)
        return TRatioRange{2.25, 3.0};
    return PermittedRatios(typ);
}

double DrawnRatio(const std::array<std::int32_t, 4>& moduleWidths)
{
    return double(moduleWidths[1]) / double(moduleWidths[0]);
}

double DrawnRatio(const TOptions& options, TFormat format, const TEncodedSymbol& symbol)
{
    if (format != TFormat::Svg && format != TFormat::Pdf)
        return DrawnRatio(symbol.ModuleWidth());
    return DrawnRatio(DrawnSymbol(symbol, PictureOptionsOf(options, format, {})).ModuleWidth());
}

TExitStatus CheckData(const TOptions& options, TFormat format, TBarcode& barcode,
                      std::optional<TEncodedSymbol>& symbol, std::string& notice, std::string& error)
{
    if (const std::string refusal = TakeUPCENumberSystem(barcode); !refusal.empty()) {
        error = refusal + "; nothing written";
        return esEncodeFailed;
    }
    AddStandardCheck(options, barcode);
    const std::string_view data = TrimBlanks(barcode.Text);
    const std::optional<TRatioRange> ratios = ApplicationRatios(barcode.Typ, data);
    // GS1's ITF-14 is drawn at its target 2.5 unless -r says otherwise, or
    // at 3 where the pixels would round 2.5 below 2.25. The standard layout
    // draws the other two-width symbols at 3: their standards ask for more
    // than 2 below X = 0.5 mm, and at 3 they read under blur and ink spread
    // as often as Zint's (bench/README.md), on any pixel grid alike.
    if (!options.RatioGiven && ratios && ratios->Min > 2.0)
        barcode.Ratio = double(std::llrint(2.5 * barcode.Modul())) >= ratios->Min * barcode.Modul() - 1e-9 ? 2.5 : 3.0;
    else if (!options.RatioGiven && ratios && options.Picture.Layout == TLayoutKind::Standard)
        barcode.Ratio = StandardLayoutRatio;
    // As zint does: a code typed without its check digit gets it (unless
    // --check-method none asks for no check digits at all).
    const std::size_t whole = WholeCodeLength(barcode.Typ);
    if (!options.Lenient && !options.Checksum && barcode.CheckSumMethod == csmModulo10 && whole > 0 &&
        TrimmedLength(barcode.Text) == whole - 1)
        barcode.Checksum = true;

    // The engine's own words for this are an assertion of its length check.
    if (!options.Lenient && barcode.Typ == bcCodeEAN13 && barcode.Checksum &&
        barcode.CheckSumMethod == csmModulo10 && TrimmedLength(barcode.Text) > 12 && IsDigits(TrimBlanks(barcode.Text))) {
        error = "EAN13 " + Quoted(barcode.Text) + ": -c adds the check digit to 12 digits, this text has " +
                std::to_string(TrimmedLength(barcode.Text)) + " (without -c a whole code's check digit is verified)";
        return esEncodeFailed;
    }
    std::vector<TAlteration> report;
    try {
        symbol.emplace(barcode.Encode());
        report = symbol->Alterations();
    } catch (const EAssertionFailed&) {
        error = LengthRefusal(barcode);
        return esEncodeFailed;
    } catch (...) {
        TFailure failure = CurrentFailure();
        error = std::move(failure.Message);
        return failure.Status;
    }
    if (ratios && !options.Lenient) {
        const double n = DrawnRatio(options, format, *symbol);
        if (n + 1e-9 < ratios->Min || n > ratios->Max + 1e-9) {
            error = std::string(barcode.TypeCaption()) + " " + Quoted(barcode.Text) + ": wide elements " +
                    FormatRatio(n) + " times the narrow (-r " + FormatRatio(barcode.Ratio) + " at -m " +
                    std::to_string(barcode.Modul()) + "), outside the " + FormatRatio(ratios->Min) + " to " +
                    FormatRatio(ratios->Max) + (ratios->Min > 2.0
                                                     ? " GS1 asks of ITF-14"
                                                     : " the symbology permits") +
                    "; nothing written (--lenient writes it)";
            return esEncodeFailed;
        }
    }
    if (std::none_of(report.begin(), report.end(), [](const TAlteration& a) { return IsRefused(a.Kind); }))
        return esOk;
    if (options.Lenient) {
        notice = "lenient: " + Told(barcode, report);
        return esOk;
    }
    error = Told(barcode, report) + "; nothing written (--lenient writes it as the engine draws it)";
    return esEncodeFailed;
}

}  // namespace qelvo::cli
