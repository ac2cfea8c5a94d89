// SPDX-License-Identifier: MIT
#include "Pictures.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "SparseCanvas.h"
#include "SvgCanvas.h"
#include "SvgText.h"
#include "Text.h"

namespace qelvo::drawing {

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

// The heights the canvas's whole pixels round, exactly: each colour's
// strips one path.
void AppendExactTrims(std::string& document, const std::vector<TExactRect>& trims)
{
    std::vector<TColor> colours;
    for (const TExactRect& r : trims)
        if (std::find(colours.begin(), colours.end(), r.Color) == colours.end())
            colours.push_back(r.Color);
    for (const TColor colour : colours) {
        document += "<path";
        AppendFill(document, colour);
        document += " d=\"";
        for (const TExactRect& r : trims) {
            if (r.Color != colour)
                continue;
            document += 'M';
            AppendNumber(document, r.X0);
            document += ',';
            AppendNumber(document, r.Y0);
            document += 'h';
            AppendNumber(document, r.X1 - r.X0);
            document += 'v';
            AppendNumber(document, r.Y1 - r.Y0);
            document += 'h';
            AppendNumber(document, r.X0 - r.X1);
            document += 'z';
        }
        document += "\"/>\n";
    }
}

}  // namespace

TPlacement PlaceSymbol(TBarcode& barcode, const TPictureSettings& settings, const std::string& addOn)
{
    if (settings.Layout == TLayoutKind::Classic) {
        TBox box = SymbolBox(barcode);
        AddCaptions(barcode, box);
        return {FrameAround(barcode, box, settings), std::nullopt};
    }
    TStandardLayout standard;
    standard.XDimension = settings.XDimMm;
    standard.BarHeight = settings.BarHeight;
    standard.QuietZoneLeft = standard.QuietZoneRight = settings.QuietZone;
    standard.AddOn = addOn;
    standard.ShowText = settings.ShowText;
    standard.ShowCode39Delimiters = settings.Code39Stars;
    barcode.Left = barcode.Top = 0;
    TLayout layout = standard.Compute(barcode);
    if (layout.Width() > MaxCanvasSide || layout.Height() > MaxCanvasSide)
        throw EPictureTooLarge("the picture would be " + std::to_string(layout.Width()) + " x " +
                               std::to_string(layout.Height()) + " pixels, more than this program draws");
    const TFrame frame{layout.Width(), layout.Height()};
    return {frame, std::move(layout)};
}

TScene SceneOf(TBarcode& barcode, const TPlacement& placement)
{
    if (placement.Layout)
        return LayoutScene(*placement.Layout);
    TScene symbol = ClassicScene(barcode.EncodeSymbol());
    TScene scene;
    scene.Picture = {0, 0, placement.Frame.Width, placement.Frame.Height};
    scene.Background = barcode.Color;
    scene.ModulePixels = symbol.ModulePixels;
    scene.Items.reserve(symbol.Items.size() + 1);
    // The picture starts white; a --bg colour covers the quiet zone too.
    if (barcode.Color != clWhite)
        scene.Items.emplace_back(TSceneRect{scene.Picture, barcode.Color});
    std::move(symbol.Items.begin(), symbol.Items.end(), std::back_inserter(scene.Items));
    return scene;
}

void PaintPlaced(TBarcode& barcode, const TPlacement& placement, TCanvas& canvas)
{
    if (placement.Layout) {
        PaintLayout(*placement.Layout, canvas);
        return;
    }
    if (barcode.Color != clWhite) {
        // The picture starts white; a --bg colour covers the quiet zone too.
        const int w = placement.Frame.Width - 1, h = placement.Frame.Height - 1;
        canvas.SetPen({1, barcode.Color});
        canvas.SetBrushColor(barcode.Color);
        canvas.Polygon({TPoint{0, 0}, TPoint{0, h}, TPoint{w, h}, TPoint{w, 0}});
    }
    if (!QuarterTurn(barcode.Angle)) {
        barcode.PaintTo(canvas);
        return;
    }
    TSparseCanvas sparse(canvas, barcode.Color);
    barcode.PaintTo(sparse);
}

TRaster RasterOf(TBarcode& barcode, const TPlacement& placement, int scale)
{
    const auto [w, h] = PngPixels(placement.Frame, scale);
    TRaster raster{int(w), int(h)};
    TRasterCanvas canvas(raster, scale);
    canvas.Draw(SceneOf(barcode, placement));
    return raster;
}

std::string SvgOf(TBarcode& barcode, const TPlacement& placement, const TPictureSettings& settings)
{
    const TFrame& frame = placement.Frame;
    const double mm = CanvasPixelMm(barcode, settings);
    std::string document =
        SvgHeader(frame.Width, frame.Height, frame.Width * mm, frame.Height * mm, barcode.TypeCaption());
    TSvgCanvas canvas(document);
    if (!placement.Layout)
        canvas.FillRect(0, 0, frame.Width, frame.Height, clWhite);
    PaintPlaced(barcode, placement, canvas);
    canvas.Finish();
    if (placement.Layout)
        AppendExactTrims(document, ExactTrims(*placement.Layout));
    document += SvgFooter;
    return document;
}

std::uint32_t PngPixelsPerMetre(const TBarcode& barcode, const TPictureSettings& settings)
{
    const double perMetre = settings.Layout == TLayoutKind::Classic
                                ? settings.Dpi / 0.0254
                                : barcode.Modul() * double(settings.Scale) / (settings.XDimMm / 1000);
    return static_cast<std::uint32_t>(std::lround(std::min(perMetre, 4.0e9)));
}

}  // namespace qelvo::drawing
