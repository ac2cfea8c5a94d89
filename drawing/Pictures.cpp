// SPDX-License-Identifier: MIT
#include "Pictures.h"

#include <algorithm>
#include <cmath>

#include "SvgCanvas.h"
#include "SvgText.h"
#include "Text.h"

namespace qelvo::drawing {

namespace {

// The text cells of the captions, as the engine places them.
void AddCaptions(const TEncodedSymbol& barcode, TRect& box)
{
    const TBarcodeOption show = barcode.Settings().ShowText;
    if (show == bcoNone)
        return;
    TFont font;
    font.Size = 4;
    const auto addCell = [&](std::string_view text, int y) {
        const TTextLine line(font, 1, text);
        TakeIn(box, 0, y);
        // A pixel of slack, as the window's canvas leaves.
        TakeIn(box, line.Width() + 1, y + line.Height() + 1);
    };
    if (show == bcoCode || show == bcoBoth)
        addCell(barcode.CaptionText(), 0);
    if (show == bcoTyp || show == bcoBoth)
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
            // Formatted in place and appended once: a symbol has a trim a bar.
            char trim[6 + 5 * NumberChars];
            char* at = trim;
            const auto put = [&](char command, double v) {
                *at++ = command;
                at = WriteNumber(at, v);
            };
            put('M', r.X0);
            put(',', r.Y0);
            put('h', r.X1 - r.X0);
            put('v', r.Y1 - r.Y0);
            put('h', r.X0 - r.X1);
            *at++ = 'z';
            document.append(trim, std::size_t(at - trim));
        }
        document += "\"/>\n";
    }
}

}  // namespace

TPlacement PlaceSymbol(TEncodedSymbol& symbol, const TPictureSettings& settings, const std::string& addOn)
{
    if (settings.Layout == TLayoutKind::Classic) {
        TRect box = SymbolBox(symbol);
        AddCaptions(symbol, box);
        return {FrameAround(symbol, box, settings), std::nullopt};
    }
    TStandardLayout standard;
    standard.XDimension = settings.XDimMm;
    standard.BarHeight = settings.BarHeight;
    standard.QuietZoneLeft = standard.QuietZoneRight = settings.QuietZone;
    standard.AddOn = addOn;
    standard.ShowText = settings.ShowText;
    standard.ShowCode39Delimiters = settings.Code39Stars;
    standard.BearerFrame = settings.BearerFrame;
    TBarcodeSettings placed = symbol.Settings();
    placed.Left = placed.Top = 0;
    symbol = symbol.WithLook(placed);
    TLayout layout = standard.Compute(symbol);
    if (layout.Width() > MaxCanvasSide || layout.Height() > MaxCanvasSide)
        throw EPictureTooLarge("the picture would be " + std::to_string(layout.Width()) + " x " +
                               std::to_string(layout.Height()) + " pixels, more than this program draws");
    const TFrame frame{layout.Width(), layout.Height()};
    return {frame, std::move(layout)};
}

TScene SceneOf(const TEncodedSymbol& encoded, const TPlacement& placement)
{
    if (placement.Layout)
        return LayoutScene(*placement.Layout);
    const TBarcodeSettings& barcode = encoded.Settings();
    TScene symbol = ClassicScene(encoded);
    TScene scene;
    scene.Picture = {0, 0, placement.Frame.Width, placement.Frame.Height};
    scene.Background = barcode.Color;
    scene.ModulePixels = symbol.ModulePixels;
    scene.Items.reserve(symbol.Items.size() + 1);
    // The picture starts white; a --bg colour covers the quiet zone too.
    if (barcode.Color != clWhite)
        scene.Items.emplace_back(TSceneRect{scene.Picture, barcode.Color});
    // At a quarter turn the elements do not overlap, so those in the page's
    // colour show nothing and are left out: a writer then has one run of
    // bars.
    const bool upright = QuarterTurn(barcode.Angle);
    for (TSceneItem& item : symbol.Items) {
        const auto* r = std::get_if<TSceneRect>(&item);
        if (!(upright && r && r->Color == barcode.Color))
            scene.Items.push_back(std::move(item));
    }
    return scene;
}

TRaster RasterOf(const TEncodedSymbol& barcode, const TPlacement& placement, int scale)
{
    const auto [w, h] = PngPixels(placement.Frame, scale);
    TRaster raster{int(w), int(h)};
    TRasterCanvas canvas(raster, scale);
    canvas.Draw(SceneOf(barcode, placement));
    return raster;
}

std::string SvgOf(const TEncodedSymbol& barcode, const TPlacement& placement, const TPictureSettings& settings)
{
    const TFrame& frame = placement.Frame;
    const double mm = CanvasPixelMm(barcode.Settings(), settings);
    const TScene scene = SceneOf(barcode, placement);
    std::string document =
        SvgHeader(frame.Width, frame.Height, frame.Width * mm, frame.Height * mm, barcode.TypeCaption());
    TSvgCanvas canvas(document);
    if (!placement.Layout)
        canvas.FillRect(0, 0, frame.Width, frame.Height, clWhite);
    canvas.Draw(scene);
    canvas.Finish();
    if (placement.Layout)
        AppendExactTrims(document, ExactTrims(*placement.Layout));
    document += SvgFooter;
    return document;
}

std::uint32_t PngPixelsPerMetre(const TBarcodeSettings& barcode, const TPictureSettings& settings)
{
    const double perMetre = settings.Layout == TLayoutKind::Classic && settings.Dpi > 0
                                ? settings.Dpi / 0.0254
                                : barcode.Modul() * double(settings.Scale) / (settings.XDimMm / 1000);
    return static_cast<std::uint32_t>(std::lround(std::min(perMetre, 4.0e9)));
}

}  // namespace qelvo::drawing
