// SPDX-License-Identifier: MIT
#include "MatrixOutput.h"

#include <cmath>
#include <optional>

#include "ExitStatus.h"
#include "MatrixPictures.h"
#include "Numbers.h"
#include "ReadBack.h"

namespace qelvo::cli {

namespace {

TMatrixPictureOptions PictureOf(const TOptions& options, TFormat format)
{
    TMatrixPictureOptions o;
    o.Format = PictureFormatOf(format);
    o.XDimensionMm = options.Picture.XDimMm;
    o.Scale = options.Picture.Scale;
    return o;
}

// With --verify or --strict: what a scanner reads of the PNG these options
// give (through the read-back module), zbar's reading beside it.
TExitStatus CheckForScan(const TOptions& options, const TMatrixSymbol& symbol, std::string& verdict,
                         std::string& error)
{
    if (!WantsScanCheck(options))
        return esOk;
    return Guarded(error, [&] {
        const drawing::TRaster raster = drawing::MatrixRaster(
            symbol, drawing::PlaceMatrix(symbol, MatrixLookOf(options)), options.Picture.Scale);
        // Each row behind its filter byte.
        const TGrayImage image{raster.Height() > 0 ? raster.Row(0) : nullptr, raster.Width(), raster.Height(),
                               raster.Width() + 1};
        const TReadBack read = ReadBackMatrix(MatrixExpectationOf(symbol), image, options.Verify);
        verdict = read.Second.empty() ? read.Verdict : read.Verdict + "; " + read.Second;
        if (options.Strict && read.Outcome != TScanOutcome::ReadsAsTyped)
            throw Exception("--strict: the symbol " + read.Verdict + "; nothing written");
    });
}

}  // namespace

void CheckMatrixOptions(const TMatrixOptions& options)
{
    try {
        const TMatrixSymbol check("1", options);
    } catch (const Exception& e) {
        throw EUsageError(e.what());
    }
}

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

TProduced ProduceMatrix(const TOptions& options, TFormat format, const std::string& text)
{
    TProduced produced;
    produced.Status = [&] {
        std::optional<TMatrixSymbol> symbol;
        if (const TExitStatus status = Guarded(produced.Error, [&] { symbol.emplace(text, options.MatrixOptions); });
            status != esOk)
            return status;
        if (const TExitStatus status = CheckForScan(options, *symbol, produced.Verdict, produced.Error);
            status != esOk)
            return status;
        return Guarded(produced.Error, [&] {
            if (IsDrawingFormat(format))
                produced.Bytes = MakeMatrixPicture(*symbol, MatrixLookOf(options), PictureOf(options, format));
            else
                produced.Bytes =
                    format == TFormat::Info ? MatrixInfoRecord(*symbol, options) : MatrixLinesRecord(*symbol);
        });
    }();
    return produced;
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
