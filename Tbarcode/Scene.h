// SPDX-License-Identifier: MIT
// What a label paints, worked out once: filled rectangles, the engine's
// slanted elements as polygons, and text, in painting order and in canvas
// pixels. Every writer (SVG, PNG, PDF, a QPainter) turns a scene into its
// own form; none of them works out again what a symbol looks like.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "Canvas.h"
#include "Export.h"

namespace qelvo {

// Canvas pixels [X0, X1) x [Y0, Y1); empty when either side is not positive.
struct TRect {
    std::int64_t X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;

    // The rectangle covering the pixels from (left, top) to (right, bottom)
    // inclusive, as an upright polygon with those corners fills them.
    static TRect Covering(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom)
    {
        return {left, top, right + 1, bottom + 1};
    }

    std::int64_t Width() const { return X1 - X0; }
    std::int64_t Height() const { return Y1 - Y0; }
    bool Empty() const { return X1 <= X0 || Y1 <= Y0; }
    bool Intersects(const TRect& r) const
    {
        return !Empty() && !r.Empty() && X0 < r.X1 && r.X0 < X1 && Y0 < r.Y1 && r.Y0 < Y1;
    }
    friend bool operator==(const TRect&, const TRect&) = default;
};

// A filled rectangle: every bar, space, guard and background at a whole
// quarter turn.
struct TSceneRect {
    TRect Area;
    TColor Color;
};

// An element of a slanted symbol, as the engine paints it: filled and
// outlined with the pen, corners in canvas pixels.
struct TScenePolygon {
    TQuad Corners;
    TColor Fill;
    TPen Pen;
};

// One string with its text cell's top-left corner at Cell; the cell's
// background is painted in Background unless that brush is clear. A font
// without a Name is the canvas's own face (the classic captions).
struct TSceneText {
    std::string Text;
    TFont Font;
    TPoint Cell;
    TBrush Background;
    TRect Ink;  // where the glyphs lie by the face's metrics; may be empty when unknown
};

using TSceneItem = std::variant<TSceneRect, TScenePolygon, TSceneText>;

// Items paint everything a picture shows: where a layout has a background,
// it is its first item. Background is the colour a writer gives whatever of
// Picture no item covers. The classic scene's captions are not measured and
// may reach beyond its Picture, the symbol's band.
struct TScene {
    TRect Picture;                   // the whole picture, background included
    TColor Background = clWhite;
    std::int32_t ModulePixels = 1;   // canvas pixels of one narrow module
    std::vector<TSceneItem> Items;   // in painting order, each over those before
};

class TEncodedSymbol;

// The symbol as TBarcode::PaintTo draws it: each element where Left, Top
// and Angle put it (a rectangle at a whole quarter turn, else a polygon),
// then the captions ShowText selects, unrotated. Picture is the elements'
// band; Background the symbol's Color. Raises what PaintTo raises for
// settings it cannot draw.
QELVO_API TScene ClassicScene(const TEncodedSymbol& symbol);

// Paints the items through the canvas, each as the engine paints it: a
// rectangle as a filled upright polygon in its colour, a polygon with its
// pen, a text with its font and background. The canvas's font, pen and
// brush are put back.
QELVO_API void PaintScene(const TScene& scene, TCanvas& canvas);

}  // namespace qelvo
