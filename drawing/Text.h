// SPDX-License-Identifier: MIT
// Where the canvases put text and what shapes it is made of: one layout for
// SVG, PDF and PNG, in the place and size the window's canvas gives it.
#pragma once

#include <cstdint>
#include <string_view>

#include "Canvas.h"
#include "Utf8.h"
#include "glyphs/Glyphs.h"

namespace qelvo::drawing {

// The window draws at 96 dots per inch; a caption's points are sized so.
inline constexpr int CanvasDpi = 96;

// "OCR B" (or "OCR-B") selects OCR-B, any other name the sans face.
const glyphs::TFace& FaceOf(const TFont& font);

struct TPointF {
    double X, Y;
};

// One line of text in pixels of a device with `scale` pixels per canvas
// pixel, laid out as the Qt canvas lays it out: the glyphs at the point
// size rounded to whole pixels, the cell's ascent and height from the
// unrounded size.
class TTextLine {
public:
    TTextLine(const TFont& font, int scale, std::string_view utf8);

    int Width() const { return FWidth; }    // the advance, rounded
    int Ascent() const { return FAscent; }
    int Height() const { return FHeight; }

    // Each glyph with the point its origin lands on (the baseline, y
    // downwards) for a cell whose top-left corner is (x, y), for a canvas
    // that draws each glyph's outline once and places it: each(glyph,
    // origin).
    template <typename TEach>
    void ForEachGlyph(double x, double y, TEach&& each) const;

    const glyphs::TFace& Face() const { return FFace; }
    double Unit() const { return FUnit; }  // pixels per font unit

private:
    const glyphs::TFace& FFace;
    std::string_view FText;
    double FUnit;  // pixels per font unit
    int FWidth = 0, FAscent = 0, FHeight = 0;
};

// The glyph of each character of UTF-8 text, in order: invalid bytes and
// characters without a glyph show as the replacement glyph. (Templates, so
// that the caller's work is inlined: through std::function, the calls
// took a fifth of an SVG label's text.)
template <typename TEach>
void ForEachGlyph(std::string_view utf8, TEach&& each)
{
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t n = Utf8SequenceLength(utf8, i);
        const char32_t c = n == 0 ? U'\uFFFD' : Utf8CodePoint(utf8, i, n);
        each(c >= 0x20 && c < 0x7F ? int(c - 0x20) : glyphs::ReplacementGlyph);
        i += n == 0 ? 1 : n;
    }
}

template <typename TEach>
void TTextLine::ForEachGlyph(double x, double y, TEach&& each) const
{
    double pen = x;
    drawing::ForEachGlyph(FText, [&](int g) {
        each(g, TPointF{pen, y + FAscent});
        pen += FFace.Glyphs[g].Advance * FUnit;
    });
}

}  // namespace qelvo::drawing
