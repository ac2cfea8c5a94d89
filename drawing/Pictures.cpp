// SPDX-License-Identifier: MIT
#include "Pictures.h"

#include <algorithm>
#include <array>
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

// The widest module SetModul takes.
constexpr std::int32_t MaxModuleUnits = 49;

// Which of the widths that follow Ratio (wide, one and a half times wide,
// twice wide: ModuleWidth()[1..3]) the symbol's elements take.
std::array<bool, 4> RatioWidthsUsed(const TEncodedSymbol& symbol)
{
    const auto& widths = symbol.ModuleWidth();
    std::array<bool, 4> used{};
    for (const char c : symbol.Lines()) {
        const std::int32_t w = symbol.DecodeLineCode(c).Width;
        for (std::size_t k = 1; k < widths.size(); ++k)
            used[k] = used[k] || (w == widths[k] && w != widths[0]);
    }
    return used;
}

// How far, in modules, `widths` of a module of `units` lie from what the
// ratio makes of those `used`, at most.
double RatioError(const std::array<std::int32_t, 4>& widths, double ratio, std::int32_t units,
                  const std::array<bool, 4>& used)
{
    constexpr std::array<double, 4> Share{1, 1, 1.5, 2};
    double error = 0;
    for (std::size_t k = 1; k < used.size(); ++k)
        if (used[k])
            error = std::max(error, std::abs(widths[k] - Share[k] * ratio * units) / units);
    return error;
}

// The widths a module of `units` gives the symbol's settings.
std::array<std::int32_t, 4> WidthsAt(const TBarcodeSettings& settings, std::int32_t units)
{
    TBarcode barcode;
    barcode.Typ = settings.Typ;
    barcode.Ratio = settings.Ratio;
    barcode.SetModul(units);
    barcode.ComputeModuleWidths();
    return barcode.ModuleWidth();
}

}  // namespace

std::int32_t VectorModule(const TEncodedSymbol& symbol)
{
    const TBarcodeSettings& s = symbol.Settings();
    constexpr double Exact = 1e-9;
    std::int32_t best = s.Modul();
    // Whole pixels draw most symbols exactly (N = 2 or 3), whichever widths
    // their elements take.
    if (RatioError(symbol.ModuleWidth(), s.Ratio, best, {false, true, true, true}) < Exact)
        return best;
    const std::array<bool, 4> used = RatioWidthsUsed(symbol);
    double least = RatioError(symbol.ModuleWidth(), s.Ratio, best, used);
    for (std::int32_t units = best + 1; units <= MaxModuleUnits && least > Exact; ++units)
        if (const double error = RatioError(WidthsAt(s, units), s.Ratio, units, used); error < least - Exact) {
            best = units;
            least = error;
        }
    return best;
}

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
