#include "PlainWriters.h"

#include "BitmapCanvas.h"
#include "Frame.h"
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
    const std::int64_t w = std::int64_t(frame.Width) * settings.Scale;
    const std::int64_t h = std::int64_t(frame.Height) * settings.Scale;
    if (w * h > MaxPngPixels || w > MaxCanvasSide || h > MaxCanvasSide)
        throw EPictureTooLarge("the picture would be " + std::to_string(w) + " x " + std::to_string(h) +
                               " pixels, more than this program draws");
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
    if (options.ShowText != bcoNone)
        return false;
    return format == TFormat::Svg || (format == TFormat::Png && QuarterTurn(options.Angle));
}

TExitStatus DrawPlain(TBarcode& barcode, TFormat format, const TPictureSettings& settings, std::string& out,
                      std::string& error)
{
    try {
        out = format == TFormat::Svg ? Svg(barcode, settings) : Png(barcode, settings);
        return esOk;
    } catch (const qelvo::Exception& e) {
        error = e.what();
        return esEncodeFailed;
    } catch (const EPictureTooLarge& e) {
        error = e.what();
        return esEncodeFailed;
    } catch (const std::bad_alloc&) {
        error = "not enough memory to draw the picture";
        return esEncodeFailed;
    } catch (const std::exception& e) {
        error = e.what();
        return esWriteFailed;
    }
}

}  // namespace qelvo::cli
