// SPDX-License-Identifier: MIT
// A matrix symbol as what a label paints: its quiet zone, each row's runs
// of dark modules and the caption, placed and turned as the linear
// symbols' elements are.
#include <algorithm>
#include <cmath>
#include <limits>

#include "MatrixSymbol.h"

namespace qelvo {

namespace {

constexpr std::int32_t MaxModul = 1024;
constexpr std::int32_t CaptionLine = 14;  // pixels between the two captions, as the linear symbols'

// Frame rectangles [x0, x1) x [y0, y1) of the upright symbol to canvas
// items: at a quarter turn through the engine's own stripe placement, at
// other angles turned about the origin point by point.
class TPlacer {
public:
    explicit TPlacer(const TMatrixLook& look)
        : FOrigin{look.Left, look.Top}, FQuarter(QuarterTurns(look.Angle)),
          FTheta(FQuarter < 0 ? AngleToRadians(look.Angle) : 0)
    {
    }

    bool Slanted() const { return FQuarter < 0; }

    // The corners A, B, C, D of the rectangle: upright, of its outermost
    // pixels as a stripe's are; slanted, of its outline, so that the
    // modules of neighbouring rows and runs meet without a gap.
    TQuad Corners(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) const
    {
        if (!Slanted()) {
            const TStripes frame{{}, 0, 0, static_cast<std::int32_t>(y1 - 1), FOrigin, FQuarter};
            return frame.Corners(x0, TStripe{static_cast<std::int32_t>(x1 - x0), static_cast<std::int32_t>(y0), clBlack});
        }
        const auto at = [&](std::int64_t x, std::int64_t y) {
            return TranslatePoint(RotatePoint({static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)}, FTheta),
                                  FOrigin);
        };
        return {at(x0, y0), at(x0, y1), at(x1, y1), at(x1, y0)};
    }

    TSceneItem Item(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, TColor color) const
    {
        const TQuad q = Corners(x0, y0, x1, y1);
        if (Slanted())
            return TScenePolygon{q, color, TPen{1, color}};
        return TSceneRect{BoxOf(q), color};
    }

    // Whether every corner of the frame [0, w) x [0, h) lands within canvas
    // coordinates; all inside it then do too.
    bool Fits(std::int64_t w, std::int64_t h) const
    {
        const auto inside = [](long double v) {
            return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
        };
        const long double c = Slanted() ? std::cos(static_cast<long double>(FTheta)) : 1;
        const long double s = Slanted() ? std::sin(static_cast<long double>(FTheta)) : 0;
        for (const std::int64_t x : {std::int64_t(0), Slanted() ? w : w - 1})
            for (const std::int64_t y : {std::int64_t(0), Slanted() ? h : h - 1}) {
                long double rx = 0, ry = 0;
                if (Slanted()) {
                    rx = std::rint(x * c + y * s) + FOrigin.X;
                    ry = std::rint(y * c - x * s) + FOrigin.Y;
                } else {
                    const bool swap = FQuarter % 2 != 0;
                    rx = (swap ? y : x) * (FQuarter == 2 || FQuarter == 3 ? -1 : 1) + (long double)FOrigin.X;
                    ry = (swap ? x : y) * (FQuarter == 1 || FQuarter == 2 ? -1 : 1) + (long double)FOrigin.Y;
                }
                if (!inside(rx) || !inside(ry))
                    return false;
            }
        return true;
    }

    // The pixels the corners' outline covers, as a half-open box.
    static TRect BoxOf(const TQuad& q)
    {
        TRect box{q[0].X, q[0].Y, q[0].X, q[0].Y};
        for (const TPoint& p : q) {
            box.X0 = std::min<std::int64_t>(box.X0, p.X);
            box.Y0 = std::min<std::int64_t>(box.Y0, p.Y);
            box.X1 = std::max<std::int64_t>(box.X1, p.X);
            box.Y1 = std::max<std::int64_t>(box.Y1, p.Y);
        }
        ++box.X1;
        ++box.Y1;
        return box;
    }

private:
    TPoint FOrigin;
    int FQuarter;
    double FTheta;
};

}  // namespace

std::int64_t TMatrixSymbol::PixelWidth(const TMatrixLook& look) const
{
    return (std::int64_t(FColumns) + 2 * std::int64_t(FQuietZone)) * look.Modul;
}

std::int64_t TMatrixSymbol::PixelHeight(const TMatrixLook& look) const
{
    return (std::int64_t(FHeightModules) + 2 * std::int64_t(FQuietZone)) * look.Modul;
}

TScene TMatrixSymbol::Scene(const TMatrixLook& look) const { return SceneWithFont(look, look.CaptionFont); }

TScene TMatrixSymbol::SceneWithFont(const TMatrixLook& look, const TFont& font) const
{
    if (look.Modul < 1 || look.Modul > MaxModul)
        throw Exception("TMatrixSymbol: a module must be 1 to " + std::to_string(MaxModul) + " pixels, not " +
                        std::to_string(look.Modul));
    if (!std::isfinite(look.Angle))
        throw Exception("TMatrixSymbol: Angle must be a finite number of degrees");
    const TPlacer placer(look);
    const std::int64_t width = PixelWidth(look), height = PixelHeight(look);
    if (!placer.Fits(width, height))
        throw Exception("TMatrixSymbol: the symbol lies outside the canvas coordinates");

    TScene scene;
    scene.Background = look.Color;
    scene.ModulePixels = look.Modul;
    const TRect box = TPlacer::BoxOf(placer.Corners(0, 0, width, height));
    scene.Picture = box;
    scene.Items.push_back(placer.Item(0, 0, width, height, look.Color));

    const std::int64_t m = look.Modul;
    const std::int64_t left = std::int64_t(FQuietZone) * m;
    std::int64_t top = std::int64_t(FQuietZone) * m;
    for (int r = 0; r < FRows; ++r) {
        const std::int64_t bottom = top + std::int64_t(FRowHeights[r]) * m;
        for (int c = 0; c < FColumns;) {
            if (!Dark(r, c)) {
                ++c;
                continue;
            }
            const int start = c;
            while (c < FColumns && Dark(r, c))
                ++c;
            scene.Items.push_back(placer.Item(left + start * m, top, left + c * m, bottom, look.ColorBar));
        }
        top = bottom;
    }

    // The captions under whatever the symbol covers, at any angle.
    const bool code = look.ShowText == bcoCode || look.ShowText == bcoBoth;
    const bool typ = look.ShowText == bcoTyp || look.ShowText == bcoBoth;
    if (code || typ) {
        if (box.Y1 + 2 * CaptionLine > std::numeric_limits<std::int32_t>::max())
            throw Exception("TMatrixSymbol: the caption lies outside the canvas coordinates");
        std::int64_t y = box.Y1;
        const TBrush white{clWhite, TBrushStyle::bsSolid};
        for (const auto& [shown, text] : {std::pair{code, std::string_view(FData)}, {typ, TypeCaption()}}) {
            if (!shown)
                continue;
            scene.Items.push_back(TSceneText{std::string(text), font,
                                             TPoint{static_cast<std::int32_t>(box.X0), static_cast<std::int32_t>(y)},
                                             white, TRect{}});
            y += CaptionLine;
        }
        scene.Picture.Y1 = y;
    }
    return scene;
}

void TMatrixSymbol::PaintTo(TCanvas& canvas, const TMatrixLook& look) const
{
    TFont font = canvas.Font();
    font.Size = look.CaptionFont.Size;
    PaintScene(SceneWithFont(look, font), canvas);
}

}  // namespace qelvo
