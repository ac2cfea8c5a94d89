// SPDX-License-Identifier: MIT
// The drawing surface the engine paints on. The engine knows nothing of any
// toolkit: an adapter implements this interface on a real canvas.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Export.h"

namespace qelvo {

// Red in the low byte, then green, then blue.
using TColor = std::uint32_t;
inline constexpr TColor clWhite = 0x00FFFFFF;
inline constexpr TColor clBlack = 0x00000000;

struct TPoint {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

using TQuad = std::array<TPoint, 4>;

// An axis-aligned rectangle with A opposite C, as every element of a symbol
// at a whole quarter turn is.
constexpr bool IsUpright(const TQuad& p)
{
    const bool vertical = p[0].X == p[1].X && p[2].X == p[3].X && p[0].Y == p[3].Y && p[1].Y == p[2].Y;
    const bool horizontal = p[0].Y == p[1].Y && p[2].Y == p[3].Y && p[0].X == p[3].X && p[1].X == p[2].X;
    return vertical || horizontal;
}

// Stripes side by side in an upright frame, the first at frame column
// Left, Width columns in all: each covers its own Width columns and the
// frame's rows from its Top to Bottom. The frame's point (x, y) lands on the
// canvas at Origin turned counter-clockwise by QuarterTurns (0..3) quarter
// turns; every corner lies within canvas coordinates. A stripe has no
// default values: a symbol's stripes are made by the hundred.
struct TStripe {
    std::int32_t Width;  // at least 1
    std::int32_t Top;
    TColor Color;
};

struct QELVO_API TStripes {
    std::span<const TStripe> Items;
    std::int64_t Left = 0;
    std::int64_t Width = 0;  // of all the items together
    std::int32_t Bottom = 0;
    TPoint Origin;
    int QuarterTurns = 0;

    // The corners A, B, C, D of a stripe whose left column is x.
    TQuad Corners(std::int64_t x, const TStripe& stripe) const;
};

struct TPen {
    int Width = 1;
    TColor Color = clBlack;
    friend bool operator==(const TPen&, const TPen&) = default;
};

enum class TBrushStyle : std::uint8_t { bsSolid, bsClear };

struct TBrush {
    TColor Color = clWhite;
    TBrushStyle Style = TBrushStyle::bsSolid;
    friend bool operator==(const TBrush&, const TBrush&) = default;
};

struct TFont {
    std::string Name;
    int Size = 8;  // points
    TColor Color = clBlack;
    friend bool operator==(const TFont&, const TFont&) = default;
};

class QELVO_API TCanvas {
public:
    virtual ~TCanvas() = default;

    virtual TPen Pen() const = 0;
    virtual void SetPen(const TPen& pen) = 0;
    virtual TBrush Brush() const = 0;
    virtual void SetBrush(const TBrush& brush) = 0;
    virtual TFont Font() const = 0;
    virtual void SetFont(const TFont& font) = 0;

    // Filled with the brush and outlined with the pen.
    virtual void Polygon(const TQuad& points) = 0;
    // (x, y) is the top-left corner of the text cell; the background is the
    // brush colour, opaque.
    virtual void TextOut(std::int32_t x, std::int32_t y, std::string_view text) = 0;

    // Each stripe in turn as Polygon with a one-pixel pen and a solid brush
    // in its colour, which stay set afterwards; this default does just that.
    // A canvas that can fill the stripes at once overrides it.
    virtual void FillStripes(const TStripes& stripes);

    // Convenience for the common case of changing one attribute.
    // Setting a colour makes a clear brush solid.
    void SetBrushColor(TColor c) { SetBrush({c, TBrushStyle::bsSolid}); }
    void SetFontSize(int points) { auto f = Font(); f.Size = points; SetFont(f); }
};

// What an element filled in its own outline's colour covers when each
// canvas pixel is drawn larger: its corners' whole pixels and all between,
// the convex hull of the four corners' pixel squares, in pixel-corner
// coordinates (a corner (x, y) adds (x, y) to (x + 1, y + 1)).
QELVO_API std::vector<TPoint> CoveredOutline(const TQuad& corners);

// Puts a canvas's font, pen and brush back as they were, however the
// painting in between ends.
class TCanvasStateGuard {
public:
    explicit TCanvasStateGuard(TCanvas& canvas)
        : FCanvas(canvas), FFont(canvas.Font()), FPen(canvas.Pen()), FBrush(canvas.Brush())
    {
    }
    ~TCanvasStateGuard()
    {
        FCanvas.SetFont(FFont);
        FCanvas.SetPen(FPen);
        FCanvas.SetBrush(FBrush);
    }
    TCanvasStateGuard(const TCanvasStateGuard&) = delete;
    TCanvasStateGuard& operator=(const TCanvasStateGuard&) = delete;

private:
    TCanvas& FCanvas;
    TFont FFont;
    TPen FPen;
    TBrush FBrush;
};

// A canvas that only keeps pen, brush and font; a subclass draws with them.
class QELVO_API TStateCanvas : public TCanvas {
public:
    TPen Pen() const override { return FPen; }
    void SetPen(const TPen& pen) override { FPen = pen; }
    TBrush Brush() const override { return FBrush; }
    void SetBrush(const TBrush& brush) override { FBrush = brush; }
    TFont Font() const override { return FFont; }
    void SetFont(const TFont& font) override { FFont = font; }

protected:
    TStateCanvas() = default;
    TStateCanvas(const TPen& pen, const TBrush& brush, const TFont& font) : FPen(pen), FBrush(brush), FFont(font) {}

    TPen FPen;
    TBrush FBrush;
    TFont FFont;
};

}  // namespace qelvo
