// SPDX-License-Identifier: MIT
#include "Text.h"

#include "StandardLayout.h"

#include <cmath>

#include "Utf8.h"

namespace qelvo::drawing {

const glyphs::TFace& FaceOf(const TFont& font)
{
    // fontconfig calls the face "OCR B"; people write "OCR-B".
    return font.Name == StandardLayoutFont || font.Name == "OCR-B" ? glyphs::OcrB : glyphs::Sans;
}

void ForEachGlyph(std::string_view utf8, const std::function<void(int glyph)>& each)
{
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t n = Utf8SequenceLength(utf8, i);
        const char32_t c = n == 0 ? U'\uFFFD' : Utf8CodePoint(utf8, i, n);
        each(c >= 0x20 && c < 0x7F ? int(c - 0x20) : glyphs::ReplacementGlyph);
        i += n == 0 ? 1 : n;
    }
}

TTextLine::TTextLine(const TFont& font, int scale, std::string_view utf8) : FFace(FaceOf(font)), FText(utf8)
{
    const double exact = std::max(font.Size, 0) * double(scale) * CanvasDpi / 72;
    FUnit = std::round(exact) / FFace.UnitsPerEm;
    const double exactUnit = exact / FFace.UnitsPerEm;
    FAscent = int(std::lround(FFace.Ascender * exactUnit));
    FHeight = FAscent + int(std::lround(FFace.Descender * exactUnit));
    double advance = 0;
    drawing::ForEachGlyph(utf8, [&](int g) { advance += FFace.Glyphs[g].Advance; });
    FWidth = int(std::lround(advance * FUnit));
}

void TTextLine::ForEachGlyph(double x, double y, const std::function<void(int glyph, TPointF origin)>& each) const
{
    double pen = x;
    drawing::ForEachGlyph(FText, [&](int g) {
        each(g, {pen, y + FAscent});
        pen += FFace.Glyphs[g].Advance * FUnit;
    });
}

}  // namespace qelvo::drawing
