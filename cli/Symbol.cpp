// SPDX-License-Identifier: MIT
#include "Symbol.h"

#include <optional>

#include "DataCheck.h"
#include "ExitStatus.h"
#include "Grading.h"
#include "MatrixOutput.h"
#include "ReadBack.h"
#include "Records.h"
#include "ScanRules.h"

namespace qelvo::cli {

namespace {

// The verifier's grade and the application checks, a line each after the
// decoders' verdict; --strict refuses a low grade or a failed check.
void AddGrade(const TOptions& options, const TEncodedSymbol& symbol, const TGreyPicture& picture, std::string& verdict)
{
    const TGradeReport report = GradeLabel(options, symbol, picture);
    verdict += "\n" + report.Lines;
    if (options.Strict && !report.Refusal.empty())
        throw Exception("--strict: " + report.Refusal + "; nothing written");
}

// The picture as the scan check reads it: each row behind a byte that is
// not a pixel.
TGrayImage GrayImage(const TGreyPicture& picture)
{
    return {picture.Height > 0 ? picture.Pixels.data() + 1 : nullptr, picture.Width, picture.Height, picture.Stride};
}

}  // namespace

// Background goes to the component's Color and Foreground to its ColorBar. The text is moved in
// unchecked; Produce runs CheckData on the result before anything is written.
TBarcode MakeBarcode(const TOptions& options, std::string text)
{
    TBarcode barcode;
    barcode.Typ = options.Typ;
    barcode.Checksum = options.Checksum;
    barcode.CheckSumMethod = options.CheckSumMethod;
    barcode.Angle = options.Angle;
    barcode.SetModul(options.Modul);
    barcode.Ratio = options.Ratio;
    barcode.Height = options.Height;
    barcode.ShowText = options.ShowText;
    barcode.Color = options.Background;
    barcode.ColorBar = options.Foreground;
    barcode.Text = std::move(text);
    return barcode;
}

TPictureOptions PictureOptionsOf(const TOptions& options, TFormat format, const std::string& addOn)
{
    const TPictureSettings& p = options.Picture;
    TPictureOptions o;
    o.Format = PictureFormatOf(format);
    o.Layout = p.Layout == TLayoutKind::Classic ? plClassic : plStandard;
    o.XDimensionMm = p.XDimMm;
    o.BarHeight = p.Layout == TLayoutKind::Classic ? 0 : p.BarHeight;
    o.QuietZone = p.QuietZone;
    o.AddOn = addOn;
    o.ShowText = p.ShowText;
    o.Code39Stars = p.Code39Stars;
    o.BearerFrame = p.BearerFrame;
    o.Scale = p.Scale;
    o.Dpi = p.Dpi;
    return o;
}

bool WantsScanCheck(const TOptions& options) { return options.Verify || options.Strict; }

std::string ScanCheckMissing() { return ReadBackMissing(); }

TExitStatus CheckForScan(const TOptions& options, TFormat format, const TEncodedSymbol& symbol,
                         const TBarcode& barcode, std::string& verdict, std::string& error,
                         std::optional<TPlacedPicture>& placed, const std::string& addOn)
{
    if (!WantsScanCheck(options))
        return esOk;
    if (std::string missing = ScanCheckMissing(); !missing.empty()) {
        error = std::move(missing);
        return esUsage;
    }
    return Guarded(error, [&] {
        // What the picture of the format written holds (a PNG's for lines
        // and info), drawn from the one symbol.
        const TPictureFormat graded = IsDrawingFormat(format) ? PictureFormatOf(format) : pfPng;
        if (!placed)
            placed.emplace(symbol, PictureOptionsOf(options, TFormat::Png, addOn));
        const TGreyPicture picture = placed->Grey(graded);
        // zbar's reading beside the verdict, for the user to weigh; the
        // verdict is zxing-cpp's, whose rules of what each symbology
        // carries are ours, from what encoding the symbol reported.
        const TReadBack read = ReadBack(scanrules::ExpectationOf(barcode, barcode.Text, symbol.Alterations()),
                                        GrayImage(picture), options.Verify);
        verdict = read.Verdict;
        if (!read.Second.empty())
            verdict += "; " + read.Second;
        if (options.Strict && read.Outcome != TScanOutcome::ReadsAsTyped)
            throw Exception("--strict: the symbol " + read.Verdict + "; nothing written");
        AddGrade(options, placed->SymbolOf(graded), picture, verdict);
    });
}

TExitStatus CheckForScan(const TOptions& options, TFormat format, const TEncodedSymbol& symbol,
                         const TBarcode& barcode, std::string& verdict, std::string& error, const std::string& addOn)
{
    std::optional<TPlacedPicture> placed;
    return CheckForScan(options, format, symbol, barcode, verdict, error, placed, addOn);
}

TExitStatus SplitAddOn(const TOptions& options, TFormat format, std::string& text, std::string& addOn,
                       std::string& error)
{
    return Guarded(error, [&] {
        TakeAddOn(options, text, addOn);
        if (!addOn.empty() && !IsDrawingFormat(format))
            throw EUsageError("an add-on is drawn in SVG, PNG and PDF, not in " + std::string(FormatName(format)));
    });
}

namespace {

// A picture: read by the scan check as the PNG of these settings, then
// drawn by the drawing library from the layout the check read.
TExitStatus DrawPicture(const TOptions& options, TFormat format, const TEncodedSymbol& symbol, const TBarcode& barcode,
                        const std::string& addOn, std::string& out, std::string& error, std::string& verdict)
{
    std::optional<TPlacedPicture> placed;
    if (const TExitStatus status = CheckForScan(options, format, symbol, barcode, verdict, error, placed, addOn);
        status != esOk)
        return status;
    const TPictureOptions picture = PictureOptionsOf(options, format, addOn);
    return Guarded(error, [&] { out = placed ? placed->File(picture.Format) : MakePicture(symbol, picture); });
}

}  // namespace

TProduced Produce(const TOptions& options, TFormat format, std::string text)
{
    if (options.Matrix)
        return ProduceMatrix(options, format, text);
    TProduced produced;
    produced.Status = [&] {
        std::string addOn;
        if (const TExitStatus status = SplitAddOn(options, format, text, addOn, produced.Error); status != esOk)
            return status;
        TBarcode barcode = MakeBarcode(options, std::move(text));
        std::optional<TEncodedSymbol> symbol;
        if (const TExitStatus status = CheckData(options, format, barcode, symbol, produced.Notice, produced.Error);
            status != esOk)
            return status;
        if (IsDrawingFormat(format))
            return DrawPicture(options, format, *symbol, barcode, addOn, produced.Bytes, produced.Error,
                               produced.Verdict);
        if (const TExitStatus status =
                CheckForScan(options, format, *symbol, barcode, produced.Verdict, produced.Error);
            status != esOk)
            return status;
        return Guarded(produced.Error, [&] {
            produced.Bytes = format == TFormat::Info
                                 ? InfoRecord(barcode, *symbol, PictureOptionsOf(options, TFormat::Png, {}))
                                 : LinesRecord(*symbol);
        });
    }();
    return produced;
}


}  // namespace qelvo::cli
