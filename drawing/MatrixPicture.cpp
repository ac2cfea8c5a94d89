// SPDX-License-Identifier: MIT
// Matrix symbols in pictures: the symbol's scene, its captions measured
// with the outlines the canvases draw them with, painted on each format's
// canvas.
#include "MatrixPictures.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "Frame.h"
#include "PdfPage.h"
#include "PngFile.h"
#include "SvgCanvas.h"
#include "SvgText.h"
#include "Text.h"

namespace qelvo {

namespace drawing {

namespace {

// The placed symbol's scene as the whole picture: the picture's colour
// first where the symbol's quiet zone does not reach (beside a long
// caption); the writers start white.
TScene PictureScene(const TMatrixSymbol& symbol, const TMatrixPlacement& placement)
{
    TScene scene = symbol.Scene(placement.Look);
    scene.Picture = TRect{0, 0, placement.Width, placement.Height};
    if (placement.Look.Color != clWhite)
        scene.Items.insert(scene.Items.begin(), TSceneRect{scene.Picture, placement.Look.Color});
    return scene;
}

double PixelMm(const TMatrixPlacement& placement, double xdimMm) { return xdimMm / placement.Look.Modul; }

}  // namespace

TMatrixPlacement PlaceMatrix(const TMatrixSymbol& symbol, TMatrixLook look)
{
    look.Left = look.Top = 0;
    const TScene scene = symbol.Scene(look);
    TRect box;
    for (const TSceneItem& item : scene.Items) {
        if (const auto* rect = std::get_if<TSceneRect>(&item)) {
            TakeIn(box, rect->Area.X0, rect->Area.Y0);
            TakeIn(box, rect->Area.X1 - 1, rect->Area.Y1 - 1);
        } else if (const auto* polygon = std::get_if<TScenePolygon>(&item)) {
            for (const TPoint& p : polygon->Corners)
                TakeIn(box, p.X, p.Y);
        } else if (const auto* text = std::get_if<TSceneText>(&item)) {
            // A pixel of slack, as the window's canvas leaves.
            const TTextLine line(text->Font, 1, text->Text);
            TakeIn(box, text->Cell.X, text->Cell.Y);
            TakeIn(box, std::int64_t(text->Cell.X) + line.Width() + 1, std::int64_t(text->Cell.Y) + line.Height() + 1);
        }
    }
    const std::int64_t width = box.Width(), height = box.Height();
    if (width > MaxCanvasSide || height > MaxCanvasSide)
        throw EPictureTooLarge("the picture would be " + std::to_string(width) + " x " + std::to_string(height) +
                               " pixels, more than this program draws");
    look.Left = static_cast<std::int32_t>(-box.X0);
    look.Top = static_cast<std::int32_t>(-box.Y0);
    return {look, static_cast<int>(width), static_cast<int>(height)};
}

TRaster MatrixRaster(const TMatrixSymbol& symbol, const TMatrixPlacement& placement, int scale)
{
    const auto [w, h] = PngPixels(TFrame{placement.Width, placement.Height}, scale);
    TRaster raster{int(w), int(h)};
    TRasterCanvas canvas(raster, scale);
    canvas.Draw(PictureScene(symbol, placement));
    return raster;
}

std::string MatrixSvg(const TMatrixSymbol& symbol, const TMatrixPlacement& placement, double xdimMm)
{
    const double mm = PixelMm(placement, xdimMm);
    std::string document = SvgHeader(placement.Width, placement.Height, placement.Width * mm,
                                     placement.Height * mm, symbol.TypeCaption());
    TSvgCanvas canvas(document);
    canvas.FillRect(0, 0, placement.Width, placement.Height, clWhite);
    canvas.Draw(PictureScene(symbol, placement));
    canvas.Finish();
    document += SvgFooter;
    return document;
}

TPdfWriter::TDrawnPage MatrixPdfPage(const TMatrixSymbol& symbol, const TMatrixPlacement& placement, double xdimMm,
                                     TContentStream stream)
{
    return TPdfWriter::DrawScene(placement.Width, placement.Height, PixelMm(placement, xdimMm), stream,
                                 PictureScene(symbol, placement));
}

}  // namespace drawing

// In this file rather than beside DrawPage, so that a program without the
// matrix symbols (the fully static exporter) links none of them.
TPdfPage TPdfDocument::DrawMatrixPage(const TMatrixSymbol& symbol, const TMatrixLook& look,
                                      const TMatrixPictureOptions& options)
{
    if (!(options.XDimensionMm > 0 && options.XDimensionMm <= 100))
        throw std::invalid_argument("picture options: the X-dimension must be above 0 mm and at most 100 mm");
    TPdfPage page;
    page.FImpl = std::make_shared<const TPdfPage::TImpl>(TPdfPage::TImpl{drawing::MatrixPdfPage(
        symbol, drawing::PlaceMatrix(symbol, look), options.XDimensionMm, drawing::TContentStream::Deflated)});
    return page;
}

std::string MakeMatrixPicture(const TMatrixSymbol& symbol, const TMatrixLook& look, const TMatrixPictureOptions& o)
{
    using namespace drawing;
    if (!(o.XDimensionMm > 0 && o.XDimensionMm <= 100))
        throw std::invalid_argument("picture options: the X-dimension must be above 0 mm and at most 100 mm");
    if (o.Scale < 1 || o.Scale > 100)
        throw std::invalid_argument("picture options: the scale is 1 to 100 pixels a picture pixel");
    const TMatrixPlacement placement = PlaceMatrix(symbol, look);
    switch (o.Format) {
    case pfSvg:
        return MatrixSvg(symbol, placement, o.XDimensionMm);
    case pfPdf:
        return OnePageDocument(MatrixPdfPage(symbol, placement, o.XDimensionMm, TContentStream::Plain));
    case pfPng: {
        const TRaster raster = MatrixRaster(symbol, placement, o.Scale);
        const TPngColours colours{look.ColorBar, look.Color};
        const bool coloured = colours.Bars != clBlack || colours.Background != clWhite;
        // The resolution that prints a module XDimensionMm wide.
        const double perMetre = look.Modul * double(o.Scale) / (o.XDimensionMm / 1000);
        return EncodePng(raster, static_cast<std::uint32_t>(std::lround(std::min(perMetre, 4.0e9))),
                         coloured ? &colours : nullptr);
    }
    }
    throw std::invalid_argument("picture options: no such format");
}

}  // namespace qelvo
