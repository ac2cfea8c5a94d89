// SPDX-License-Identifier: MIT
// The component's core: settings, module widths, validation and dispatch.
#include "Barcode.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "TextRules.h"
#include "bcchksum.h"

namespace qelvo {

// Turns a symbol's settings into a string of line codes and measures its width. Typ indexes the
// three parallel tables, so their rows must stay in the order of TBarcodeType. An encoding drops
// the previous caption data, computes the module widths, refuses an unknown type, trims and checks
// numeric text, then calls the encoder through a member pointer. Width decodes the result with the
// module widths just computed. Ratio and Text may be rewritten on the way, so a caller finds them
// clamped and trimmed afterwards.
const std::array<TBCdata, BarcodeTypeCount> BarcodeTypeTable{{
    {"2_5_interleaved", true},
    {"2_5_industrial", true},
    {"2_5_matrix", true},
    {"Code39", false},
    {"Code39 Extended", false},
    {"Code128A", false},
    {"Code128B", false},
    {"Code128C", true},
    {"Code93", false},
    {"Code93 Extended", false},
    {"MSI", true},
    {"PostNet", true},
    {"Codebar", false},
    {"EAN8", true},
    {"EAN13", true},
    {"UPC_A", true},
    {"UPC_E0", true},
    {"UPC_E1", true},
    {"UPC Supp2", true},
    {"UPC Supp5", true},
    {"EAN128A", false},
    {"EAN128B", false},
    {"EAN128C", true},
}};

const std::array<std::string_view, BarcodeTypeCount> BarcodeTypeNames{
    "bcCode_2_5_interleaved", "bcCode_2_5_industrial", "bcCode_2_5_matrix", "bcCode39", "bcCode39Extended",
    "bcCode128A", "bcCode128B", "bcCode128C", "bcCode93", "bcCode93Extended", "bcCodeMSI", "bcCodePostNet",
    "bcCodeCodabar", "bcCodeEAN8", "bcCodeEAN13", "bcCodeUPC_A", "bcCodeUPC_E0", "bcCodeUPC_E1",
    "bcCodeUPC_Supp2", "bcCodeUPC_Supp5", "bcCodeEAN128A", "bcCodeEAN128B", "bcCodeEAN128C",
};

// The six Code 128 and EAN 128 types share one encoder. A row missing at the end would still
// compile and leave a null member pointer for EncodeLines to call.
const std::array<TBarcode::TEncoder, BarcodeTypeCount> TBarcode::Encoders{{
    &TBarcode::EncodeInterleaved2of5,
    &TBarcode::EncodeIndustrial2of5,
    &TBarcode::EncodeMatrix2of5,
    &TBarcode::EncodeCode39,
    &TBarcode::EncodeCode39Extended,
    &TBarcode::EncodeCode128,
    &TBarcode::EncodeCode128,
    &TBarcode::EncodeCode128,
    &TBarcode::EncodeCode93,
    &TBarcode::EncodeCode93Extended,
    &TBarcode::EncodeMSI,
    &TBarcode::EncodePostNet,
    &TBarcode::EncodeCodabar,
    &TBarcode::EncodeEAN8,
    &TBarcode::EncodeEAN13,
    &TBarcode::EncodeUPCA,
    &TBarcode::EncodeUPCE0,
    &TBarcode::EncodeUPCE1,
    &TBarcode::EncodeUPCSupp2,
    &TBarcode::EncodeUPCSupp5,
    &TBarcode::EncodeCode128,
    &TBarcode::EncodeCode128,
    &TBarcode::EncodeCode128,
}};

namespace {

// Wider than any symbol a canvas can show, small enough that no sum of
// widths over a long text can overflow.
constexpr std::int64_t MaxModuleWidth = 1 << 20;

// The lower bound of Ratio per symbology; 0 where Ratio is not clamped.
double RatioLowerBound(int typ)
{
    if (typ == bcCode_2_5_matrix)
        return 2.25;
    // The range test relies on enum order: it takes in Codabar, EAN-8, EAN-13 and the UPC types,
    // and a value inserted between them would be clamped too.
    if (typ == bcCode_2_5_interleaved || typ == bcCode_2_5_industrial || typ == bcCode39 ||
        typ == bcCode39Extended || (typ >= bcCodeCodabar && typ <= bcCodeUPC_Supp5))
        return 2.0;
    return 0.0;
}

std::string FormatNumber(double value)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", value);
    return buf;
}

}  // namespace

void TBarcode::SetModul(std::int32_t value)
{
    if (value >= 1 && value <= 49)
        FModul = value;
}

void TBarcode::ComputeModuleWidths()
{
    const double lower = RatioLowerBound(Typ);
    if (lower > 0) {
        // Negated so that NaN, which fails every ordered comparison, also becomes the lower bound.
        if (!(Ratio >= lower))
            Ratio = lower;
        if (Ratio > 3.0)
            Ratio = 3.0;
    }
    if (!IsValidBarcodeType(Typ))
        return;  // EncodeLines refuses the type next
    // Unclamped types take any Ratio; refuse those that cannot be drawn
    // rather than painting a broken symbol.
    if (std::isnan(Ratio))
        throw Exception("TBarcode: Ratio is not a number");
    const long double product = static_cast<long double>(FModul) * Ratio;
    if (!(product >= 0.5L))
        throw Exception("TBarcode: Ratio " + FormatNumber(Ratio) +
                        " gives a wide module narrower than 1 pixel");
    // Half the maximum, because class 3 is twice the wide module. An infinite Ratio is stopped
    // here too, before llrint would get a value it cannot represent.
    if (product > MaxModuleWidth / 2)
        throw Exception("TBarcode: Ratio " + FormatNumber(Ratio) + " gives modules wider than " +
                        std::to_string(MaxModuleWidth) + " pixels");
    // llrint rounds halves to even in the default rounding mode, which
    // nothing in this program changes; the renderer rounds the same way.
    const std::int64_t w1 = std::llrint(product);
    if (w1 < 1)  // exactly 0.5 rounds to 0
        throw Exception("TBarcode: Ratio " + FormatNumber(Ratio) +
                        " gives a wide module narrower than 1 pixel");
    const auto wide = static_cast<std::int32_t>(w1);
    // Integer division rounds class 2 down: FModul 2 and Ratio 2.5 give a wide module of 5 and the
    // widths 2, 5, 7, 10.
    FModuleWidth = {FModul, wide, wide * 3 / 2, wide * 2};
}

TLineCode TBarcode::DecodeLineCode(char c) const
{
    // The distance from the group's first character is the width class, so '6' is a bar of class
    // 1. The widths are those of the last ComputeModuleWidths.
    switch (c) {
    case '0': case '1': case '2': case '3':
        return {FModuleWidth[c - '0'], lkSpace};
    case '5': case '6': case '7': case '8':
        return {FModuleWidth[c - '5'], lkBar};
    case 'A': case 'B': case 'C': case 'D':
        return {FModuleWidth[c - 'A'], lkShortBar};
    default:
        throw Exception("TBarcode: internal Error");
    }
}

void TBarcode::TrimAndValidateText()
{
    // The kept part is a view into Text, so it is copied to a new string before Text is
    // overwritten. Empty text passes the digit check below.
    if (const std::string_view kept = TrimBlanks(Text); kept.size() != Text.size())
        Text = std::string(kept);
    for (const char c : Text)
        if (c < '0' || c > '9')
            throw Exception("Barcode must be numeric");
}

void TBarcode::EncodeLines(std::string& lines)
{
    lines.clear();
    // Cleared before anything can throw, so after a refused encoding the caption falls back to
    // Text.
    FHasEncodedData = false;
    ComputeModuleWidths();
    // Must come before the table lookups below, which do no bounds check of their own.
    if (!IsValidBarcodeType(Typ))
        throw Exception("TBarcode: wrong BarcodeType");
    if (BarcodeTypeTable[Typ].NumericOnly)
        TrimAndValidateText();
    (this->*Encoders[Typ])(lines);
}

std::string TBarcode::EncodeLines()
{
    std::string lines;
    EncodeLines(lines);
    return lines;
}

std::int32_t TBarcode::Width()
{
    EncodeLines(FLines);
    // Summed in 64 bits so that a total beyond the 32-bit range reaches CheckPaintable intact,
    // before the narrowing cast.
    std::int64_t width = 0;
    for (const char c : FLines)
        width += DecodeLineCode(c).Width;
    CheckPaintable(width);
    return static_cast<std::int32_t>(width);
}

void TBarcode::CheckPaintable(std::int64_t width) const
{
    if (width > std::numeric_limits<std::int32_t>::max())
        throw Exception("TBarcode: the symbol is too wide to draw (" + std::to_string(width) +
                        " pixels)");
}

void TBarcode::SetEncodedData(std::string data)
{
    FEncodedData = std::move(data);
    FHasEncodedData = true;
}

const std::string& TBarcode::CaptionText() const
{
    return FHasEncodedData ? FEncodedData : Text;
}

std::string_view TBarcode::TypeCaption() const
{
    return IsValidBarcodeType(Typ) ? BarcodeTypeTable[Typ].DisplayName : std::string_view{};
}

std::string TBarcode::ApplyCheckSum(std::string_view digits) const
{
    // Checksum is not consulted here; with csmNone the digits come back unchanged.
    if (CheckSumMethod == csmModulo10)
        return Modulo10CheckDigit(digits);
    return std::string(digits);
}

}  // namespace qelvo
