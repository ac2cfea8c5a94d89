// SPDX-License-Identifier: MIT
#include "Records.h"

#include <cstdint>
#include <cmath>
#include <limits>
#include <optional>

#include "BarcodeErrors.h"
#include "DataCheck.h"
#include "Numbers.h"
#include "Utf8.h"

namespace qelvo::cli {

namespace {

// Millimetres to a hundredth, as a label is measured.
std::string FormatMm(double mm) { return FormatReal(std::round(mm * 100) / 100); }

// The N an SVG or PDF of these options draws.
double VectorRatio(const TEncodedSymbol& symbol, TPictureOptions options)
{
    options.Format = pfSvg;
    return DrawnRatio(DrawnSymbol(symbol, options).ModuleWidth());
}

// The picture's fields; none where the picture would be too large to draw
// in any format.
std::string PictureFields(const TEncodedSymbol& symbol, const TPictureOptions& options)
{
    std::optional<TPlacedPicture> placed;
    try {
        placed.emplace(symbol, options);
    } catch (const EPictureTooLarge&) {
        return {};
    }
    const TPictureSize size = placed->Size();
    std::string out = ",\"layout\":\"";
    out += options.Layout == plStandard ? "standard" : "classic";
    out += "\",\"picture_width\":" + std::to_string(size.Width);
    out += ",\"picture_height\":" + std::to_string(size.Height);
    out += ",\"picture_width_mm\":" + FormatMm(size.WidthMm);
    out += ",\"picture_height_mm\":" + FormatMm(size.HeightMm);
    out += ",\"quiet_zone_left\":" + std::to_string(size.QuietZoneLeft);
    out += ",\"quiet_zone_right\":" + std::to_string(size.QuietZoneRight);
    out += ",\"text\":\"" + JsonString(size.Text) + "\"";
    return out;
}

}  // namespace

std::string LinesRecord(const TEncodedSymbol& symbol)
{
    std::string out = symbol.Lines();
    out += '\n';
    return out;
}

std::string InfoRecord(const TBarcode& barcode, const TEncodedSymbol& symbol, const TPictureOptions& picture)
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
    out += PictureFields(symbol, picture);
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
