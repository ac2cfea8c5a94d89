// SPDX-License-Identifier: MIT
// The component's core: settings, module widths, validation and dispatch.
#include "Barcode.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>

#include "Encoding.h"
#include "TextRules.h"
#include "bcchksum.h"

namespace qelvo {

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
    {"Code128", false},
    {"GS1-128", false},
    {"ITF-14", true},
    {"EAN-14", true},
    {"SSCC-18", true},
    {"ISBN", false},
    {"ISSN", false},
    {"ISMN", false},
}};

const std::array<std::string_view, BarcodeTypeCount> BarcodeTypeNames{
    "bcCode_2_5_interleaved", "bcCode_2_5_industrial", "bcCode_2_5_matrix", "bcCode39", "bcCode39Extended",
    "bcCode128A", "bcCode128B", "bcCode128C", "bcCode93", "bcCode93Extended", "bcCodeMSI", "bcCodePostNet",
    "bcCodeCodabar", "bcCodeEAN8", "bcCodeEAN13", "bcCodeUPC_A", "bcCodeUPC_E0", "bcCodeUPC_E1",
    "bcCodeUPC_Supp2", "bcCodeUPC_Supp5", "bcCodeEAN128A", "bcCodeEAN128B", "bcCodeEAN128C",
    "bcCode128", "bcCodeGS1_128", "bcCodeITF14", "bcCodeEAN14", "bcCodeSSCC18", "bcCodeISBN", "bcCodeISSN",
    "bcCodeISMN",
};

namespace {

using TEncoder = void (*)(TEncoding&);

// By TBarcodeType ordinal; a symbology added later adds its row.
const std::array<TEncoder, BarcodeTypeCount> Encoders{{
    &EncodeInterleaved2of5,
    &EncodeIndustrial2of5,
    &EncodeMatrix2of5,
    &EncodeCode39,
    &EncodeCode39Extended,
    &EncodeCode128,
    &EncodeCode128,
    &EncodeCode128,
    &EncodeCode93,
    &EncodeCode93Extended,
    &EncodeMSI,
    &EncodePostNet,
    &EncodeCodabar,
    &EncodeEAN8,
    &EncodeEAN13,
    &EncodeUPCA,
    &EncodeUPCE0,
    &EncodeUPCE1,
    &EncodeUPCSupp2,
    &EncodeUPCSupp5,
    &EncodeCode128,
    &EncodeCode128,
    &EncodeCode128,
    &EncodeCode128Auto,
    &EncodeGS1_128,
    &EncodeITF14,
    &EncodeEAN14,
    &EncodeSSCC18,
    &EncodeISBN,
    &EncodeISSN,
    &EncodeISMN,
}};

// Wider than any symbol a canvas can show, small enough that no sum of
// widths over a long text can overflow.
constexpr std::int64_t MaxModuleWidth = 1 << 20;

// The lower bound of Ratio per symbology; 0 where Ratio is not clamped.
double RatioLowerBound(int typ)
{
    if (typ == bcCode_2_5_matrix)
        return 2.25;
    // GS1 allows ITF-14 2.25 to 3 and names 2.5; from 2.5 up, whole pixels
    // of a narrow module of 2 or more never round below 2.25.
    if (typ == bcCodeITF14)
        return 2.5;
    if (typ == bcCodeISBN || typ == bcCodeISSN || typ == bcCodeISMN)
        return 2.0;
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

thread_local std::uint64_t EncodingCount = 0;

void TrimAndValidateText(std::string& text)
{
    if (const std::string_view kept = TrimBlanks(text); kept.size() != text.size())
        text = std::string(kept);
    for (const char c : text)
        if (c < '0' || c > '9')
            throw Exception("Barcode must be numeric");
}

std::int64_t LinesWidth(const std::array<std::int32_t, 4>& widths, std::string_view lines)
{
    std::int64_t width = 0;
    for (const char c : lines)
        width += DecodeLineCode(widths, c).Width;
    return width;
}

}  // namespace

void ComputeModuleWidths(TBarcodeSettings& settings, std::array<std::int32_t, 4>& widths)
{
    double& ratio = settings.Ratio;
    const double lower = RatioLowerBound(settings.Typ);
    if (lower > 0) {
        if (!(ratio >= lower))
            ratio = lower;
        if (ratio > 3.0)
            ratio = 3.0;
    }
    if (!IsValidBarcodeType(settings.Typ))
        return;  // EncodeLines refuses the type next
    // Unclamped types take any Ratio; refuse those that cannot be drawn
    // rather than painting a broken symbol.
    if (std::isnan(ratio))
        throw Exception("TBarcode: Ratio is not a number");
    const long double product = static_cast<long double>(settings.Modul()) * ratio;
    if (!(product >= 0.5L))
        throw Exception("TBarcode: Ratio " + FormatNumber(ratio) +
                        " gives a wide module narrower than 1 pixel");
    if (product > MaxModuleWidth / 2)
        throw Exception("TBarcode: Ratio " + FormatNumber(ratio) + " gives modules wider than " +
                        std::to_string(MaxModuleWidth) + " pixels");
    // llrint rounds halves to even in the default rounding mode, which
    // nothing in this program changes; the renderer rounds the same way.
    const std::int64_t w1 = std::llrint(product);
    if (w1 < 1)  // exactly 0.5 rounds to 0
        throw Exception("TBarcode: Ratio " + FormatNumber(ratio) +
                        " gives a wide module narrower than 1 pixel");
    const auto wide = static_cast<std::int32_t>(w1);
    widths = {settings.Modul(), wide, wide * 3 / 2, wide * 2};
}

std::string ApplyCheckSum(TCheckSumMethod method, std::string_view digits)
{
    if (method == csmModulo10)
        return Modulo10CheckDigit(digits);
    return std::string(digits);
}

std::string FitDigits(std::string_view text, std::size_t n)
{
    std::string fitted(text.size() < n ? n - text.size() : 0, '0');
    fitted += text;
    return fitted;
}

void EncodeInto(TBarcodeSettings& settings, std::string& lines, std::array<std::int32_t, 4>& widths,
                TCaptionNote caption, TEncodingNotes* kept)
{
    ++EncodingCount;
    lines.clear();
    caption.Set = false;
    ComputeModuleWidths(settings, widths);
    if (!IsValidBarcodeType(settings.Typ))
        throw Exception("TBarcode: wrong BarcodeType");
    if (BarcodeTypeTable[settings.Typ].NumericOnly) {
        if (kept) {
            const std::string_view text = settings.Text;
            kept->Offset = static_cast<std::size_t>(TrimBlanks(text).data() - text.data());
        }
        TrimAndValidateText(settings.Text);
    }
    if (kept)
        kept->TextLength = settings.Text.size();
    TEncoding encoding(settings, lines, caption, kept);
    Encoders[settings.Typ](encoding);
}

std::uint64_t EncodingsOnThisThread() { return EncodingCount; }

// The symbol value.

struct TEncodedSymbol::TData {
    TBarcodeSettings Settings;
    std::string Lines;
    std::array<std::int32_t, 4> ModuleWidth{};
    TEncodingNotes Notes;
    std::int64_t Width = 0;
};

TEncodedSymbol Encode(const TBarcodeSettings& settings)
{
    auto data = std::make_shared<TEncodedSymbol::TData>();
    data->Settings = settings;
    EncodeInto(data->Settings, data->Lines, data->ModuleWidth, data->Notes.CaptionNote(), &data->Notes);
    data->Width = LinesWidth(data->ModuleWidth, data->Lines);
    return TEncodedSymbol(std::move(data));
}

const TBarcodeSettings& TEncodedSymbol::Settings() const { return FData->Settings; }
const std::string& TEncodedSymbol::Lines() const { return FData->Lines; }
const std::array<std::int32_t, 4>& TEncodedSymbol::ModuleWidth() const { return FData->ModuleWidth; }
TLineCode TEncodedSymbol::DecodeLineCode(char c) const { return qelvo::DecodeLineCode(FData->ModuleWidth, c); }
std::int64_t TEncodedSymbol::Width() const { return FData->Width; }

const std::string& TEncodedSymbol::CaptionText() const
{
    return FData->Notes.HasCaption ? FData->Notes.Caption : FData->Settings.Text;
}

const std::string& TEncodedSymbol::Data() const
{
    return FData->Notes.HasData ? FData->Notes.Data : CaptionText();
}

std::vector<TAlteration> TEncodedSymbol::Alterations() const
{
    return AlterationsOf(FData->Notes, TypeCaption());
}

TEncodedSymbol TEncodedSymbol::WithLook(const TBarcodeSettings& look) const
{
    if (!SameEncoding(look, FData->Settings))
        throw std::invalid_argument("TEncodedSymbol::WithLook: the settings encode to another symbol");
    const TBarcodeSettings& now = FData->Settings;
    // The same look shares the data: a picture asks for its look twice.
    if (look.Height == now.Height && look.Top == now.Top && look.Left == now.Left && look.Angle == now.Angle &&
        std::signbit(look.Angle) == std::signbit(now.Angle) &&
        look.ShowText == now.ShowText && look.Color == now.Color && look.ColorBar == now.ColorBar)
        return *this;
    auto data = std::make_shared<TData>(*FData);
    TBarcodeSettings& s = data->Settings;
    s.Height = look.Height;
    s.Top = look.Top;
    s.Left = look.Left;
    s.Angle = look.Angle;
    s.ShowText = look.ShowText;
    s.Color = look.Color;
    s.ColorBar = look.ColorBar;
    return TEncodedSymbol(std::move(data));
}

bool SameEncoding(const TBarcodeSettings& a, const TBarcodeSettings& b)
{
    return a.Typ == b.Typ && a.Text == b.Text && a.Checksum == b.Checksum && a.CheckSumMethod == b.CheckSumMethod &&
           a.Ratio == b.Ratio && a.Modul() == b.Modul();
}

std::string_view TEncodedSymbol::TypeCaption() const { return BarcodeTypeTable[Typ()].DisplayName; }

// The front.

void TBarcode::ComputeModuleWidths() { qelvo::ComputeModuleWidths(*this, FModuleWidth); }

TLineCode TBarcode::DecodeLineCode(char c) const { return qelvo::DecodeLineCode(FModuleWidth, c); }

void TBarcode::EncodeLines(std::string& lines)
{
    EncodeInto(*this, lines, FModuleWidth, {FEncodedData, FHasEncodedData}, nullptr);
}

std::string TBarcode::EncodeLines()
{
    std::string lines;
    EncodeLines(lines);
    return lines;
}

TEncodedSymbol TBarcode::Encode() const { return qelvo::Encode(*this); }

TEncodedSymbol TBarcode::EncodeSymbol()
{
    auto data = std::make_shared<TEncodedSymbol::TData>();
    data->Settings = *this;
    data->ModuleWidth = FModuleWidth;
    try {
        EncodeInto(data->Settings, data->Lines, data->ModuleWidth, data->Notes.CaptionNote(), &data->Notes);
    } catch (...) {
        Keep(*data);
        throw;
    }
    data->Width = LinesWidth(data->ModuleWidth, data->Lines);
    Keep(*data);
    return TEncodedSymbol(std::move(data));
}

void TBarcode::Keep(const TEncodedSymbol::TData& encoded)
{
    static_cast<TBarcodeSettings&>(*this) = encoded.Settings;
    FModuleWidth = encoded.ModuleWidth;
    FHasEncodedData = encoded.Notes.HasCaption;
    if (FHasEncodedData)
        FEncodedData = encoded.Notes.Caption;
}

std::int32_t TBarcode::Width()
{
    EncodeLines(FLines);
    const std::int64_t width = LinesWidth(FModuleWidth, FLines);
    CheckPaintable(width);
    return static_cast<std::int32_t>(width);
}

void TBarcode::CheckPaintable(std::int64_t width) const
{
    if (width > std::numeric_limits<std::int32_t>::max())
        throw Exception("TBarcode: the symbol is too wide to draw (" + std::to_string(width) +
                        " pixels)");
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
    return qelvo::ApplyCheckSum(CheckSumMethod, digits);
}

std::string TBarcode::FitDigits(std::size_t n) const { return qelvo::FitDigits(Text, n); }

}  // namespace qelvo
