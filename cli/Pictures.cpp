// SPDX-License-Identifier: MIT
#include "Pictures.h"

#include "SparseCanvas.h"
#include "SvgCanvas.h"
#include "SvgText.h"
#include "Text.h"

namespace qelvo::cli {

namespace {

// The text cells of the captions, as the engine places them.
void AddCaptions(const TBarcode& barcode, TBox& box)
{
    if (barcode.ShowText == bcoNone)
        return;
    TFont font;
    font.Size = 4;
    const auto addCell = [&](std::string_view text, int y) {
        const TTextLine line(font, 1, text);
        box.Add(0, y);
        // A pixel of slack, as the window's canvas leaves.
        box.Add(line.Width() + 1, y + line.Height() + 1);
    };
    if (barcode.ShowText == bcoCode || barcode.ShowText == bcoBoth)
        addCell(barcode.CaptionText(), 0);
    if (barcode.ShowText == bcoTyp || barcode.ShowText == bcoBoth)
        addCell(barcode.TypeCaption(), 14);
}

}  // namespace

TFrame PlaceSymbol(TBarcode& barcode, const TPictureSettings& settings)
{
    TBox box = SymbolBox(barcode);
    AddCaptions(barcode, box);
    return FrameAround(barcode, box, settings);
}

void PaintPlaced(TBarcode& barcode, TCanvas& canvas)
{
    if (!QuarterTurn(barcode.Angle)) {
        barcode.PaintTo(canvas);
        return;
    }
    TSparseCanvas sparse(canvas, clWhite);
    barcode.PaintTo(sparse);
}

TRaster RasterOf(TBarcode& barcode, const TFrame& frame, int scale)
{
    const auto [w, h] = PngPixels(frame, scale);
    TRaster raster{int(w), int(h)};
    TRasterCanvas canvas(raster, scale);
    PaintPlaced(barcode, canvas);
    return raster;
}

std::string SvgOf(TBarcode& barcode, const TFrame& frame, const TPictureSettings& settings)
{
    const double mm = CanvasPixelMm(barcode, settings);
    std::string document =
        SvgHeader(frame.Width, frame.Height, frame.Width * mm, frame.Height * mm, barcode.TypeCaption());
    TSvgCanvas canvas(document);
    canvas.FillRect(0, 0, frame.Width, frame.Height, clWhite);
    PaintPlaced(barcode, canvas);
    canvas.Finish();
    document += SvgFooter;
    return document;
}

}  // namespace qelvo::cli
