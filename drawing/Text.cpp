// SPDX-License-Identifier: MIT
#include "Text.h"

#include "StandardLayout.h"

#include <cmath>

namespace qelvo::drawing {

const glyphs::TFace& FaceOf(const TFont& font)
{
    // fontconfig calls the face "OCR B"; people write "OCR-B".
    return font.Name == StandardLayoutFont || font.Name == "OCR-B" ? glyphs::OcrB : glyphs::Sans;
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

}  // namespace qelvo::drawing
