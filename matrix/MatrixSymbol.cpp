// SPDX-License-Identifier: MIT
// Two-dimensional symbols encoded by libzint: the options checked in our
// own words, the library asked for the module grid only, and its failures
// told as the user's mistakes.
#include "MatrixSymbol.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>

#include <zint.h>

#include "GS1.h"
#include "GS1DigitalLink.h"

namespace qelvo {

namespace {

// What the encoder needs to know of each symbology, in TMatrixType order.
struct TMatrixFacts {
    int ZintId;
    int QuietZone;   // modules
    bool HasEci;     // can declare the character set of the text
    int MaxVersion;  // 0: no version to choose
};

constexpr std::array<TMatrixFacts, MatrixTypeCount> Facts{{
    {BARCODE_QRCODE, 4, true, 40},
    {BARCODE_MICROQR, 2, false, 4},
    {BARCODE_DATAMATRIX, 1, true, 48},
    {BARCODE_PDF417, 2, true, 0},
    {BARCODE_MICROPDF417, 1, true, 0},
    {BARCODE_AZTEC, 0, true, 32},
}};

// The side of a full-range Aztec symbol of 1..32 layers (the reference
// grid's lines included); a compact one of L layers is 11 + 4L.
constexpr std::array<int, 32> AztecFullSides{19, 23, 27, 31, 37, 41, 45, 49, 53, 57, 61, 67, 71, 75, 79, 83,
                                             87, 91, 95, 101, 105, 109, 113, 117, 121, 125, 131, 135, 139, 143, 147, 151};
constexpr int AztecCompactLayers = 4;
constexpr int AztecFullLayers = 32;
// The library's error correction levels and the share of each.
constexpr std::array<int, 4> AztecEccPercents{10, 23, 36, 50};

// MicroPDF417's widths with 1..4 data columns.
constexpr std::array<int, 4> MicroPdfWidths{38, 55, 82, 99};

constexpr int Latin1Eci = 3;
constexpr int Utf8Eci = 26;

const TMatrixFacts& FactsOf(TMatrixType typ) { return Facts.at(typ); }

[[noreturn]] void Refuse(TMatrixType typ, const std::string& what)
{
    throw Exception(std::string(MatrixTypeName(typ)) + ": " + what);
}

std::string_view EccName(TMatrixEcc ecc) { return std::string_view("?LMQH").substr(ecc, 1); }

// The code points of `text`, or nothing when it is not UTF-8 (overlong
// forms, surrogates and values beyond U+10FFFF are not).
std::optional<std::vector<char32_t>> DecodeUtf8(std::string_view text)
{
    std::vector<char32_t> out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
        if (extra < 0 || text.size() - i <= std::size_t(extra))
            return std::nullopt;
        char32_t c = extra == 0 ? b : b & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return std::nullopt;
            c = c << 6 | (next & 0x3F);
        }
        constexpr char32_t Least[] = {0, 0x80, 0x800, 0x10000};
        if (c < Least[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return std::nullopt;
        out.push_back(c);
        i += extra + 1;
    }
    return out;
}

std::string Utf8Of(char32_t c)
{
    std::string out;
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | c >> 6);
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | c >> 12);
        out += char(0x80 | (c >> 6 & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | c >> 18);
        out += char(0x80 | (c >> 12 & 0x3F));
        out += char(0x80 | (c >> 6 & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
    return out;
}

// Options that do not belong to the symbology, or lie outside its range.
void CheckOptions(const TMatrixOptions& o)
{
    const TMatrixType typ = o.Typ;
    const TMatrixFacts& facts = FactsOf(typ);
    const bool qr = typ == bcQRCode || typ == bcMicroQR;
    const bool pdf = typ == bcPDF417 || typ == bcMicroPDF417;
    if (o.Ecc != eccAutomatic && !qr)
        Refuse(typ, "there is no error correction level L, M, Q or H to choose");
    if (o.Ecc > eccH)
        Refuse(typ, "unknown error correction level");
    if (typ == bcMicroQR && o.Ecc == eccH)
        Refuse(typ, "error correction level H is QR Code's only; Micro QR has L, M and Q");
    if (o.Version != 0 && facts.MaxVersion == 0)
        Refuse(typ, "there is no version to choose; choose its columns");
    if (o.Version < 0 || o.Version > facts.MaxVersion)
        Refuse(typ, "version " + std::to_string(o.Version) + " does not exist (1 to " +
                        std::to_string(facts.MaxVersion) + ")");
    if (o.Shape != msAutomatic && typ != bcDataMatrix)
        Refuse(typ, "there is no square or rectangular shape to choose");
    if (o.Shape > msDMRE)
        Refuse(typ, "unknown shape");
    if (typ == bcDataMatrix && o.Version != 0 && o.Shape != msAutomatic)
        Refuse(typ, "choose a size or a shape, not both");
    const int maxColumns = typ == bcPDF417 ? 30 : 4;
    if (o.Columns != 0 && !pdf)
        Refuse(typ, "there are no columns to choose");
    if (o.Columns < 0 || o.Columns > maxColumns)
        Refuse(typ, std::to_string(o.Columns) + " columns are not possible (1 to " + std::to_string(maxColumns) + ")");
    if (o.SecurityLevel != -1 && typ != bcPDF417)
        Refuse(typ, "there is no security level to choose");
    if (o.SecurityLevel < -1 || o.SecurityLevel > 8)
        Refuse(typ, "security level " + std::to_string(o.SecurityLevel) + " does not exist (0 to 8)");
    if ((o.EccPercent != 0 || o.Form != afAutomatic) && typ != bcAztec)
        Refuse(typ, "there is no error correction share or compact form to choose");
    if (o.EccPercent < 0 || o.EccPercent > AztecEccPercents.back())
        Refuse(typ, "error correction of " + std::to_string(o.EccPercent) + " % is not possible (up to 50 %)");
    if (o.Form > afFull)
        Refuse(typ, "unknown form");
    if (typ == bcAztec) {
        if (o.EccPercent != 0 && (o.Version != 0 || o.Form != afAutomatic))
            Refuse(typ, "choose the error correction share or the form and layers, not both");
        if (o.Version != 0 && o.Form == afAutomatic)
            Refuse(typ, "say whether " + std::to_string(o.Version) + " layers are of a compact or a full symbol");
        if (o.Form == afCompact && o.Version > AztecCompactLayers)
            Refuse(typ, "a compact symbol has 1 to 4 layers");
    }
    if (o.Gs1 && typ != bcQRCode && typ != bcDataMatrix)
        Refuse(typ, "GS1 data goes in QR Code and Data Matrix here, not in " + std::string(MatrixTypeName(typ)));
    if (o.QuietZone < -1 || o.QuietZone > 1000)
        Refuse(typ, "a quiet zone of " + std::to_string(o.QuietZone) + " modules is not possible (0 to 1000)");
}

// The library's size option for each symbol to try in turn, smallest
// first; 0 lets the library choose.
std::vector<int> SizeAttempts(const TMatrixOptions& o)
{
    switch (o.Typ) {
    case bcDataMatrix:
        if (o.Version == 0 && o.Shape == msRectangular)
            return {25, 26, 27, 28, 29, 30};
        return {o.Version};
    case bcAztec:
        if (o.Form == afAutomatic)
            return {0};
        if (o.Version != 0)
            return {o.Form == afCompact ? o.Version : AztecCompactLayers + o.Version};
        {
            std::vector<int> sizes;
            const int first = o.Form == afCompact ? 1 : AztecCompactLayers + 1;
            const int last = o.Form == afCompact ? AztecCompactLayers : AztecCompactLayers + AztecFullLayers;
            for (int s = first; s <= last; ++s)
                sizes.push_back(s);
            return sizes;
        }
    case bcPDF417:
    case bcMicroPDF417:
        return {o.Columns};
    default:
        return {o.Version};
    }
}

struct TZintDeleter {
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};
using TZintSymbol = std::unique_ptr<zint_symbol, TZintDeleter>;

struct TInput {
    std::string_view Bytes;
    int Mode = DATA_MODE;
    int Eci = 0;
};

// One call of the library; the symbol holds the grid when the result is
// below ZINT_ERROR.
int EncodeOnce(const TMatrixOptions& o, const TInput& input, int size, TZintSymbol& symbol)
{
    symbol.reset(ZBarcode_Create());
    if (!symbol)
        throw std::bad_alloc();
    zint_symbol& s = *symbol;
    s.symbology = FactsOf(o.Typ).ZintId;
    s.input_mode = input.Mode;
    s.eci = input.Eci;
    switch (o.Typ) {
    case bcQRCode:
    case bcMicroQR:
        s.option_1 = o.Ecc == eccAutomatic ? -1 : int(o.Ecc);
        s.option_2 = size;
        break;
    case bcDataMatrix:
        s.option_2 = size;
        s.option_3 = o.Shape == msSquare ? DM_SQUARE : o.Shape == msDMRE ? DM_DMRE : 0;
        break;
    case bcPDF417:
        s.option_1 = o.SecurityLevel;
        s.option_2 = size;
        break;
    case bcMicroPDF417:
        s.option_2 = size;
        break;
    case bcAztec: {
        int level = 0;
        while (o.EccPercent != 0 && AztecEccPercents[level] < o.EccPercent)
            ++level;
        s.option_1 = o.EccPercent == 0 ? -1 : level + 1;
        s.option_2 = size;
        break;
    }
    }
    return ZBarcode_Encode(&s, reinterpret_cast<const unsigned char*>(input.Bytes.data()),
                           static_cast<int>(input.Bytes.size()));
}

std::string LibraryReason(const zint_symbol& s)
{
    std::string_view text(s.errtxt);
    if (const auto colon = text.find(": "); colon != std::string_view::npos && text.substr(0, colon).find(' ') != 0)
        text.remove_prefix(colon + 2);
    return std::string(text);
}

std::string Columns(int n) { return std::to_string(n) + (n == 1 ? " column" : " columns"); }

std::string TooLongMessage(const TMatrixOptions& o)
{
    const std::string level = o.Ecc == eccAutomatic ? "" : " at error correction level " + std::string(EccName(o.Ecc));
    std::string what;
    switch (o.Typ) {
    case bcQRCode:
        what = o.Version ? "version " + std::to_string(o.Version) + level : "any version" + level;
        break;
    case bcMicroQR:
        what = o.Version ? "version M" + std::to_string(o.Version) + level : "any version" + level;
        break;
    case bcDataMatrix:
        if (o.Version) {
            const TMatrixSize& dims = DataMatrixSizes[o.Version - 1];
            what = "the " + std::to_string(dims.Rows) + "x" + std::to_string(dims.Columns) + " symbol";
        } else {
            what = o.Shape == msSquare        ? "any square symbol"
                   : o.Shape == msRectangular ? "any rectangular symbol"
                   : o.Shape == msDMRE        ? "any symbol, rectangular extensions included"
                                              : "any square or rectangular symbol";
        }
        break;
    case bcPDF417:
        what = std::string(o.Columns ? Columns(o.Columns) : "one symbol") +
               (o.SecurityLevel >= 0 ? " at security level " + std::to_string(o.SecurityLevel) : "");
        break;
    case bcMicroPDF417:
        what = o.Columns ? Columns(o.Columns) : "one symbol";
        break;
    case bcAztec:
        if (o.Version)
            what = std::string(o.Form == afCompact ? "a compact" : "a full") + " symbol of " +
                   std::to_string(o.Version) + (o.Version == 1 ? " layer" : " layers");
        else if (o.Form != afAutomatic)
            what = o.Form == afCompact ? "any compact symbol" : "any full symbol";
        else
            what = "any symbol" + (o.EccPercent ? " with " + std::to_string(o.EccPercent) + " % error correction" : "");
        break;
    }
    return "the data is too long for " + what;
}

// The first character the symbology cannot carry on its own, found by
// encoding each alone; its message, or nothing when each encodes alone.
std::optional<std::string> UnencodableCharacter(const TMatrixOptions& o, const TInput& input,
                                                const std::vector<char32_t>& points)
{
    // A fixed version stays: Micro QR's M1 holds digits only, M2 no bytes.
    TMatrixOptions alone = o;
    alone.Columns = 0;
    alone.Shape = msAutomatic;
    alone.Form = afAutomatic;
    alone.EccPercent = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const std::string one = Utf8Of(points[i]);
        TZintSymbol symbol;
        const TInput single{one, input.Mode, input.Eci};
        if (EncodeOnce(alone, single, SizeAttempts(alone).front(), symbol) == ZINT_ERROR_INVALID_DATA) {
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", unsigned(points[i]));
            const bool printable = points[i] >= 0x20 && points[i] != 0x7F;
            const std::string version =
                o.Version == 0 || o.Typ != bcMicroQR ? "" : " in version M" + std::to_string(o.Version);
            return "cannot encode the character " + (printable ? "'" + one + "' " : std::string()) + "(" + code +
                   ", character " + std::to_string(i + 1) + ")" + version;
        }
    }
    return std::nullopt;
}

// The full form's bullseye has light and dark rings out to the sixth
// module from its centre; the compact one's sixth ring is data and its
// fifth carries the orientation marks.
bool IsFullAztec(const TMatrixSymbol& s)
{
    const int c = s.Rows() / 2;
    for (int ring = 5; ring <= 6; ++ring)
        for (int k = -ring; k <= ring; ++k)
            for (const auto& [r, col] : {std::pair{c - ring, c + k}, {c + ring, c + k}, {c + k, c - ring}, {c + k, c + ring}})
                if (s.Dark(r, col) != (ring == 6))
                    return false;
    return true;
}

}  // namespace

const std::array<TMatrixSize, 48> DataMatrixSizes{{
    {10, 10}, {12, 12}, {14, 14}, {16, 16}, {18, 18}, {20, 20}, {22, 22}, {24, 24}, {26, 26}, {32, 32},
    {36, 36}, {40, 40}, {44, 44}, {48, 48}, {52, 52}, {64, 64}, {72, 72}, {80, 80}, {88, 88}, {96, 96},
    {104, 104}, {120, 120}, {132, 132}, {144, 144},
    {8, 18}, {8, 32}, {12, 26}, {12, 36}, {16, 36}, {16, 48},
    {8, 48}, {8, 64}, {8, 80}, {8, 96}, {8, 120}, {8, 144}, {12, 64}, {12, 88}, {16, 64},
    {20, 36}, {20, 44}, {20, 64}, {22, 48}, {24, 48}, {24, 64}, {26, 40}, {26, 48}, {26, 64},
}};

int DefaultQuietZone(TMatrixType typ) { return FactsOf(typ).QuietZone; }

TMatrixSymbol::TMatrixSymbol(std::string_view data, const TMatrixOptions& options)
    : FOptions(options), FData(data)
{
    if (!IsValidMatrixType(options.Typ))
        throw Exception("TMatrixSymbol: unknown symbology " + std::to_string(int(options.Typ)));
    CheckOptions(options);
    const TMatrixType typ = options.Typ;
    if (data.empty())
        Refuse(typ, "there is no data to encode");
    if (data.size() > ZINT_MAX_DATA_LEN)
        Refuse(typ, TooLongMessage(options) + " (" + std::to_string(data.size()) + " bytes)");

    // GS1 data: our parser's validation, then the library told the fields
    // in its bracketed form, FNC1s its own to place. A Digital Link URI is
    // validated the same way but carried as the text it is.
    std::string gs1Fields;
    const bool elementString = CarriesElementString();
    FTransmitted = FData;
    if (elementString) {
        const TGS1ElementString parsed = ParseGS1(data);
        for (const TGS1Element& element : parsed.Elements)
            gs1Fields += "[" + element.AI + "]" + element.Data;
        FTransmitted = parsed.Message;
    } else if (options.Gs1) {
        ParseGS1DigitalLink(data);
    }

    // Text in UTF-8 is carried as text: ASCII as it is, Latin-1 under its
    // ECI (without one, decoders guess the character set and some guess
    // Shift JIS), anything beyond under the UTF-8 ECI.
    TInput input{data};
    const auto points = DecodeUtf8(data);
    if (points) {
        input.Mode = UNICODE_MODE;
        // ISO 8859-1 has no C1 controls (U+0080 to U+009F): those go as UTF-8.
        bool ascii = true, latin1 = true;
        for (const char32_t c : *points) {
            ascii = ascii && c < 0x80;
            latin1 = latin1 && (c < 0x80 || (c >= 0xA0 && c <= 0xFF));
        }
        if (FactsOf(typ).HasEci && !ascii)
            input.Eci = latin1 ? Latin1Eci : Utf8Eci;
    }

    if (elementString) {
        input = TInput{gs1Fields, GS1_MODE | GS1NOCHECK_MODE, 0};
        FCarriesText = true;
    }

    TZintSymbol symbol;
    int result = ZINT_ERROR;
    const std::vector<int> attempts = SizeAttempts(options);
    for (const int size : attempts) {
        result = EncodeOnce(options, input, size, symbol);
        if (result != ZINT_ERROR_TOO_LONG)
            break;
    }
    if (result == ZINT_ERROR_TOO_LONG)
        Refuse(typ, TooLongMessage(options));
    if (result == ZINT_ERROR_INVALID_DATA) {
        if (points && !elementString)
            if (const auto which = UnencodableCharacter(options, input, *points))
                Refuse(typ, *which);
        if (points && !FactsOf(typ).HasEci && !elementString)
            Refuse(typ, "cannot encode this text: without an ECI it carries Latin-1 or Shift JIS (Japanese) "
                        "characters, not both");
        Refuse(typ, "cannot encode this data (" + LibraryReason(*symbol) + ")");
    }
    if (result == ZINT_ERROR_MEMORY)
        throw std::bad_alloc();
    // The library widens a PDF417 whose rows would not hold the data.
    if (result == ZINT_WARN_INVALID_OPTION && (typ == bcPDF417 || typ == bcMicroPDF417) && options.Columns != 0)
        Refuse(typ, TooLongMessage(options));
    if (result >= ZINT_ERROR || result == ZINT_WARN_INVALID_OPTION)
        Refuse(typ, "the options do not go together (" + LibraryReason(*symbol) + ")");

    const zint_symbol& s = *symbol;
    FRows = s.rows;
    FColumns = s.width;
    FEci = input.Eci;
    FCarriesText = FCarriesText || points.has_value();
    FQuietZone = options.QuietZone >= 0 ? options.QuietZone : FactsOf(typ).QuietZone;
    FModules.resize(std::size_t(FRows) * FColumns);
    for (int r = 0; r < FRows; ++r)
        for (int c = 0; c < FColumns; ++c)
            FModules[std::size_t(r) * FColumns + c] = (s.encoded_data[r][c >> 3] >> (c & 7)) & 1;
    // Rows the library leaves at 0 share the height the others leave.
    float fixed = 0;
    int shared = 0;
    for (int r = 0; r < FRows; ++r) {
        if (s.row_height[r] > 0)
            fixed += s.row_height[r];
        else
            ++shared;
    }
    const float sharedHeight = shared ? (s.height - fixed) / shared : 0;
    FRowHeights.resize(FRows);
    for (int r = 0; r < FRows; ++r) {
        const float h = s.row_height[r] > 0 ? s.row_height[r] : sharedHeight;
        FRowHeights[r] = std::max(1, static_cast<int>(std::lround(h)));
        FHeightModules += FRowHeights[r];
    }
}

bool TMatrixSymbol::CarriesElementString() const { return FOptions.Gs1 && !IsWebAddress(FData); }

std::string TMatrixSymbol::SizeName() const
{
    const std::string dims = std::to_string(FRows) + "x" + std::to_string(FColumns);
    switch (Typ()) {
    case bcQRCode:
        return "version " + std::to_string((FColumns - 17) / 4);
    case bcMicroQR:
        return "M" + std::to_string((FColumns - 9) / 2);
    case bcDataMatrix:
        return dims;
    case bcPDF417:
    case bcMicroPDF417: {
        int columns = (FColumns - 69) / 17;
        if (Typ() == bcMicroPDF417)
            for (std::size_t i = 0; i < MicroPdfWidths.size(); ++i)
                if (MicroPdfWidths[i] == FColumns)
                    columns = int(i) + 1;
        return std::to_string(FRows) + " rows, " + std::to_string(columns) + (columns == 1 ? " column" : " columns");
    }
    case bcAztec: {
        const bool full = IsFullAztec(*this);
        int layers = (FColumns - 11) / 4;
        if (full)
            for (std::size_t i = 0; i < AztecFullSides.size(); ++i)
                if (AztecFullSides[i] == FColumns)
                    layers = int(i) + 1;
        return std::string(full ? "full " : "compact ") + std::to_string(layers) +
               (layers == 1 ? " layer" : " layers");
    }
    }
    return dims;
}

}  // namespace qelvo
