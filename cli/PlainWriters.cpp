/*
 * Turns one symbol without captions into a complete SVG or PNG held in a string. Callers need
 * DrawsWithoutQt's consent first, since DrawPlain itself checks neither captions nor angle. Either
 * path frames the symbol, paints it over white, then closes the document or encodes the bitmap.
 */
#include "PlainWriters.h"

#include "BitmapCanvas.h"
#include "Frame.h"
#include "Guarded.h"
#include "PngFile.h"
#include "SparseCanvas.h"
#include "SvgCanvas.h"
#include "SvgText.h"

namespace qelvo::cli {

namespace {

std::string Svg(TBarcode& barcode, const TPictureSettings& settings)
{
    const TFrame frame = FrameAround(barcode, SymbolBox(barcode), settings);
    const double mm = CanvasPixelMm(barcode, settings);
    std::string document =
        SvgHeader(frame.Width, frame.Height, frame.Width * mm, frame.Height * mm, barcode.TypeCaption());
    TSvgCanvas canvas(document);
    canvas.FillRect(0, 0, frame.Width, frame.Height, clWhite);
    if (QuarterTurn(barcode.Angle)) {
        TSparseCanvas sparse(canvas, clWhite);
        barcode.PaintTo(sparse);
    } else {
        barcode.PaintTo(canvas);
    }
    canvas.Finish();
    document += SvgFooter;
    return document;
}

std::string Png(TBarcode& barcode, const TPictureSettings& settings)
{
    const TFrame frame = FrameAround(barcode, SymbolBox(barcode), settings);
    const auto [w, h] = PngPixels(frame, settings.Scale);
    TBitmap bitmap{int(w), int(h)};
    {
        TBitmapCanvas canvas(bitmap, settings.Scale);
        // Spaces are white on white already.
        TSparseCanvas sparse(canvas, clWhite);
        barcode.PaintTo(sparse);
    }
    return EncodePng(bitmap, settings.Dpi);
}

}  // namespace

bool DrawsWithoutQt(const TOptions& options, TFormat format)
{
    // The frames here are measured from SymbolBox alone, with no room added for captions.
    if (options.ShowText != bcoNone)
        return false;
    return format == TFormat::Svg || (format == TFormat::Png && QuarterTurn(options.Angle));
}

TExitStatus DrawPlain(TBarcode& barcode, TFormat format, const TPictureSettings& settings, std::string& out,
                      std::string& error)
{
    // Any format but Svg comes out as PNG. `out` is assigned only once drawing has succeeded, so a
    // failure leaves its old content.
    return Guarded(error, [&] { out = format == TFormat::Svg ? Svg(barcode, settings) : Png(barcode, settings); });
}

}  // namespace qelvo::cli
