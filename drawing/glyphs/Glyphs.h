// SPDX-License-Identifier: MIT
// Glyph outlines of the two faces the exporter draws text with, taken from
// the fonts when the program is built.
#pragma once

#include <cstdint>
#include <string_view>

namespace qelvo::drawing::glyphs {

// The printable ASCII characters ' ' to '~', then the replacement glyph.
inline constexpr int GlyphCount = 0x7F - 0x20 + 1;
inline constexpr int ReplacementGlyph = GlyphCount - 1;

// Where a glyph's text stands in its face's Text. Offsets, not pointers:
// a table of pointers is relocated at every start of a program linked
// whole.
struct TGlyphText {
    std::uint32_t At;
    std::uint32_t Size;
};

struct TGlyph {
    std::int32_t Advance;       // font units
    std::uint32_t FirstContour;
    std::uint32_t ContourCount;
    // The same contours as SVG path data in font units, y downwards.
    TGlyphText SvgPath;
    // Bounds of the outline and its curves' control points, font units,
    // y upwards: no ink falls outside.
    std::int32_t XMin, YMin, XMax, YMax;
    // The outline with its curves as a PDF form XObject, the object as it
    // follows "N 0 obj\n" up to its "endobj\n": the same bytes in every
    // document, compressed when the program was built.
    TGlyphText PdfForm;
};

// Outlines as closed polygons in font units, y upwards: contour i holds the
// points from ContourEnds[i - 1] (0 for the first) to ContourEnds[i], as
// x, y pairs in Points. Filled by the non-zero rule.
struct TFace {
    int UnitsPerEm;
    int Ascender;
    int Descender;  // below the baseline, positive
    const TGlyph* Glyphs;
    const std::uint32_t* ContourEnds;
    const std::int16_t* Points;
    const char* Text;  // the glyphs' SVG paths and PDF forms

    std::string_view SvgPath(int glyph) const { return TextOf(Glyphs[glyph].SvgPath); }
    std::string_view PdfForm(int glyph) const { return TextOf(Glyphs[glyph].PdfForm); }
    std::string_view TextOf(TGlyphText text) const { return {Text + text.At, text.Size}; }
};

extern const TFace Sans;
extern const TFace OcrB;

}  // namespace qelvo::drawing::glyphs
