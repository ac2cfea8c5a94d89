// SPDX-License-Identifier: MIT
#include "Records.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <limits>
#include <optional>

#include "BarcodeErrors.h"
#include "DataCheck.h"
#include "Frame.h"
#include "Pictures.h"
#include "Utf8.h"

namespace qelvo::cli {

namespace {

std::string FormatReal(double x)
{
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

// Millimetres to a hundredth, as a label is measured.
std::string FormatMm(double mm) { return FormatReal(std::round(mm * 100) / 100); }

// Where the picture of these settings places the symbol. The standard
// layout is computed from the symbol already encoded, as the drawing
// library computes it from the settings (the test compares it with the
// PNG written), as is the classic frame.
drawing::TPlacement Placement(TEncodedSymbol symbol, const drawing::TPictureSettings& settings)
{
    if (settings.Layout == drawing::TLayoutKind::Classic)
        return drawing::PlaceSymbol(symbol, settings);
    TStandardLayout standard;
    standard.XDimension = settings.XDimMm;
    standard.BarHeight = settings.BarHeight;
    standard.QuietZoneLeft = standard.QuietZoneRight = settings.QuietZone;
    standard.ShowText = settings.ShowText;
    standard.ShowCode39Delimiters = settings.Code39Stars;
    TLayout layout = standard.Compute(symbol);
    if (layout.Width() > drawing::MaxCanvasSide || layout.Height() > drawing::MaxCanvasSide)
        throw EPictureTooLarge("too large");
    const drawing::TFrame frame{layout.Width(), layout.Height()};
    return {frame, std::move(layout)};
}

// The N an SVG or PDF of these settings draws.
double VectorRatio(const TEncodedSymbol& symbol, const drawing::TPictureSettings& settings)
{
    TPictureOptions options;
    options.Format = pfSvg;
    options.Layout = settings.Layout == drawing::TLayoutKind::Classic ? plClassic : plStandard;
    return DrawnRatio(DrawnSymbol(symbol, options).ModuleWidth());
}

// The picture's fields; none where the picture would be too large to draw.
std::string PictureFields(const TBarcode&, const TEncodedSymbol& symbol,
                          const drawing::TPictureSettings& settings)
{
    const TBarcodeSettings& placed = symbol.Settings();
    std::optional<drawing::TPlacement> placement;
    try {
        placement = Placement(symbol, settings);
    } catch (const EPictureTooLarge&) {
        return {};
    }
    const drawing::TPixels png = drawing::PngPixels(placement->Frame, settings.Scale);
    const double mm = drawing::CanvasPixelMm(placed, settings);
    int left = settings.QuietZone, right = settings.QuietZone;
    std::string text;
    if (placement->Layout) {
        left = placement->Layout->QuietZoneLeft / placed.Modul();
        right = placement->Layout->QuietZoneRight / placed.Modul();
        // Digits drawn one by one read as their groups: a space where the
        // step from the last digit is wider than a digit's step in a group.
        const auto& texts = placement->Layout->Texts;
        std::int32_t pitch = 0;
        for (std::size_t i = 1; i < texts.size(); ++i)
            if (texts[i].Cell.Y == texts[i - 1].Cell.Y) {
                const std::int32_t step = texts[i].Cell.X - texts[i - 1].Cell.X;
                pitch = pitch == 0 ? step : std::min(pitch, step);
            }
        for (std::size_t i = 0; i < texts.size(); ++i) {
            if (i > 0 && (texts[i].Cell.Y != texts[i - 1].Cell.Y ||
                          4 * (texts[i].Cell.X - texts[i - 1].Cell.X) > 5 * pitch))
                text += ' ';
            text += texts[i].Text;
        }
    } else {
        if (placed.ShowText == bcoCode || placed.ShowText == bcoBoth)
            text = symbol.CaptionText();
        if (placed.ShowText == bcoTyp || placed.ShowText == bcoBoth)
            text += (text.empty() ? "" : " ") + std::string(symbol.TypeCaption());
    }
    std::string out = ",\"layout\":\"";
    out += placement->Layout ? "standard" : "classic";
    out += "\",\"picture_width\":" + std::to_string(png.Width);
    out += ",\"picture_height\":" + std::to_string(png.Height);
    out += ",\"picture_width_mm\":" + FormatMm(placement->Frame.Width * mm);
    out += ",\"picture_height_mm\":" + FormatMm(placement->Frame.Height * mm);
    out += ",\"quiet_zone_left\":" + std::to_string(left);
    out += ",\"quiet_zone_right\":" + std::to_string(right);
    out += ",\"text\":\"" + JsonString(text) + "\"";
    return out;
}

}  // namespace

std::string LinesRecord(const TEncodedSymbol& symbol)
{
    std::string out = symbol.Lines();
    out += '\n';
    return out;
}

std::string InfoRecord(const TBarcode& barcode, const TEncodedSymbol& symbol,
                       const drawing::TPictureSettings& picture)
{
    const std::int64_t width = symbol.Width();
    // As the component's Width refuses it.
    if (width > std::numeric_limits<std::int32_t>::max())
        throw Exception("TBarcode: the symbol is too wide to draw (" + std::to_string(width) + " pixels)");
    const std::string& caption = symbol.CaptionText();
    std::string out = "{\"type\":\"";
    out += JsonString(symbol.TypeCaption());
    out += "\",\"lines\":\"" + JsonString(symbol.Lines());
    out += "\",\"width\":" + std::to_string(width);
    out += ",\"height\":" + std::to_string(barcode.Height);
    out += ",\"ratio\":" + FormatReal(symbol.Settings().Ratio);
    // What the whole pixels of a module make of it, and the vector formats.
    if (PermittedRatios(symbol.Typ())) {
        out += ",\"ratio_drawn\":" + FormatReal(DrawnRatio(symbol.ModuleWidth()));
        out += ",\"ratio_drawn_vector\":" + FormatReal(VectorRatio(symbol, picture));
    }
    out += ",\"caption\":\"" + JsonString(caption);
    out += "\",\"caption_hex\":\"" + HexBytes(caption);
    out += "\",\"checksum\":";
    out += barcode.Checksum ? "true" : "false";
    out += ",\"data\":\"" + JsonString(symbol.Data()) + "\"";
    out += PictureFields(barcode, symbol, picture);
    out += "}\n";
    return out;
}

std::string JsonString(std::string_view bytes)
{
    static constexpr char Hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() + 8);
    for (std::size_t i = 0; i < bytes.size();) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        const std::size_t n = Utf8SequenceLength(bytes, i);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            out += "\\u00";
            out += Hex[c >> 4];
            out += Hex[c & 15];
        } else {
            out.append(bytes.substr(i, n));
        }
        i += n;
    }
    return out;
}

std::string HexBytes(std::string_view bytes)
{
    static constexpr char Hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        out += Hex[c >> 4];
        out += Hex[c & 15];
    }
    return out;
}

}  // namespace qelvo::cli
