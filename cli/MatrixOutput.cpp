// SPDX-License-Identifier: MIT
#include "MatrixOutput.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "Guarded.h"
#include "MatrixPictures.h"
#include "MatrixScan.h"
#include "ZbarReader.h"

namespace qelvo::cli {

namespace {

std::string Quoted(std::string_view text) { return "\"" + Printable(text) + "\""; }

std::string FormatReal(double x)
{
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

TMatrixPictureOptions PictureOf(const TOptions& options, TFormat format)
{
    TMatrixPictureOptions o;
    o.Format = format == TFormat::Png ? pfPng : format == TFormat::Pdf ? pfPdf : pfSvg;
    o.XDimensionMm = options.Picture.XDimMm;
    o.Scale = options.Picture.Scale;
    return o;
}

// The scan check's words, as the linear symbols' verdicts have them.
std::string Verdict(const TScanResult& result, const TMatrixSymbol& symbol)
{
    std::string verdict(OutcomeName(result.Outcome));
    const std::string name(symbol.TypeCaption());
    switch (result.Outcome) {
    case TScanOutcome::ReadsAsTyped:
        return verdict + ": " + Quoted(result.Read) + " (" + result.Format + ")";
    case TScanOutcome::ReadsAsOther:
        return verdict + ": " + Quoted(result.Read) + " (" + result.Format + "), not " + Quoted(result.Expected);
    case TScanOutcome::DoesNotRead:
        return verdict + ": a scanner finds no " + name + " symbol";
    case TScanOutcome::NoDecoder:
        return verdict + " reads " + name + " here: not verified";
    }
    return verdict;
}

// With --verify or --strict: what a scanner reads of the PNG these options
// give, zbar's reading of a QR Code beside it.
TExitStatus CheckForScan(const TOptions& options, const TMatrixSymbol& symbol, std::string& verdict,
                         std::string& error)
{
    if (!options.Verify && !options.Strict)
        return esOk;
    return Guarded(error, [&] {
        const drawing::TRaster raster = drawing::MatrixRaster(
            symbol, drawing::PlaceMatrix(symbol, MatrixLookOf(options)), options.Picture.Scale);
        // Each row behind its filter byte.
        const TGrayImage image{raster.Height() > 0 ? raster.Row(0) : nullptr, raster.Width(), raster.Height(),
                               raster.Width() + 1};
        const TScanResult result = CheckMatrixScan(symbol, image);
        const std::string judged = Verdict(result, symbol);
        verdict = judged;
        if (options.Verify && symbol.Typ() == bcQRCode)
            if (const std::string second = ZbarVerdict(ReadWithZbar(image, TZbarSymbols::QRCode)); !second.empty())
                verdict += "; " + second;
        if (options.Strict && result.Outcome != TScanOutcome::ReadsAsTyped)
            throw Exception("--strict: the symbol " + judged + "; nothing written");
    });
}

}  // namespace

TMatrixLook MatrixLookOf(const TOptions& options)
{
    TMatrixLook look;
    look.Modul = options.Modul;
    look.Angle = options.Angle;
    look.Color = options.Background;
    look.ColorBar = options.Foreground;
    look.ShowText = options.ShowText;
    return look;
}

std::string MatrixLinesRecord(const TMatrixSymbol& symbol)
{
    std::string out;
    out.reserve(std::size_t(symbol.Rows()) * (symbol.Columns() + 1));
    for (int r = 0; r < symbol.Rows(); ++r) {
        for (int c = 0; c < symbol.Columns(); ++c)
            out += symbol.Dark(r, c) ? '1' : '0';
        out += '\n';
    }
    return out;
}

std::string MatrixInfoRecord(const TMatrixSymbol& symbol, const TOptions& options)
{
    const TMatrixLook look = MatrixLookOf(options);
    const double mm = options.Picture.XDimMm;
    std::string out = "{\"type\":\"";
    out += JsonString(symbol.TypeCaption());
    out += "\",\"size\":\"" + JsonString(symbol.SizeName());
    out += "\",\"rows\":" + std::to_string(symbol.Rows());
    out += ",\"columns\":" + std::to_string(symbol.Columns());
    out += ",\"height_modules\":" + std::to_string(symbol.HeightModules());
    out += ",\"quiet_zone\":" + std::to_string(symbol.QuietZone());
    out += ",\"eci\":" + std::to_string(symbol.Eci());
    out += ",\"module_pixels\":" + std::to_string(look.Modul);
    out += ",\"width\":" + std::to_string(symbol.PixelWidth(look));
    out += ",\"height\":" + std::to_string(symbol.PixelHeight(look));
    out += ",\"width_mm\":" + FormatReal(std::round(double(symbol.Columns() + 2 * symbol.QuietZone()) * mm * 1000) / 1000);
    out += ",\"height_mm\":" + FormatReal(std::round(double(symbol.HeightModules() + 2 * symbol.QuietZone()) * mm * 1000) / 1000);
    out += ",\"data\":\"" + JsonString(symbol.Data());
    out += "\",\"data_hex\":\"" + HexBytes(symbol.Data());
    out += "\"}\n";
    return out;
}

TExitStatus ProduceMatrix(const TOptions& options, TFormat format, const std::string& text, std::string& out,
                          std::string& error, std::string& verdict)
{
    std::optional<TMatrixSymbol> symbol;
    if (const TExitStatus status = Guarded(error, [&] { symbol.emplace(text, options.MatrixOptions); });
        status != esOk)
        return status;
    if (const TExitStatus status = CheckForScan(options, *symbol, verdict, error); status != esOk)
        return status;
    return Guarded(error, [&] {
        if (IsDrawingFormat(format))
            out = MakeMatrixPicture(*symbol, MatrixLookOf(options), PictureOf(options, format));
        else
            out = format == TFormat::Info ? MatrixInfoRecord(*symbol, options) : MatrixLinesRecord(*symbol);
    });
}

TExitStatus MakeMatrixRecord(const TOptions& options, TFormat format, const std::string& text, TRecord& record,
                             std::string& verdict, std::string& error)
{
    std::optional<TMatrixSymbol> symbol;
    if (const TExitStatus status = Guarded(error, [&] { symbol.emplace(text, options.MatrixOptions); });
        status != esOk)
        return status;
    if (const TExitStatus status = CheckForScan(options, *symbol, verdict, error); status != esOk)
        return status;
    return Guarded(error, [&] {
        if (format == TFormat::Pdf)
            record.Page = TPdfDocument::DrawMatrixPage(*symbol, MatrixLookOf(options), PictureOf(options, format));
        else
            record.Bytes = format == TFormat::Info ? MatrixInfoRecord(*symbol, options) : MatrixLinesRecord(*symbol);
    });
}

}  // namespace qelvo::cli
