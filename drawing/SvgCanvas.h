// SPDX-License-Identifier: MIT
// The SVG canvas: runs of upright rectangles of one colour become one path
// (a symbol's stripes one path a colour, the spaces on an empty page none),
// other elements a path each, outlined one pixel wide as on the raster
// canvas, and text the glyphs' outlines, each copied once per file with its
// curves and placed where it shows, with the words themselves beside them,
// invisible, for search and selection.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Canvas.h"
#include "Scene.h"
#include "SvgText.h"
#include "Text.h"

namespace qelvo::drawing {

class TInkFinder;

class TSvgCanvas final {
public:
    // Appends to `document` the glyphs' outlines as they are first used,
    // and what was painted at Finish(): nothing else may be appended in
    // between.
    // Room for a symbol with its digits, so that the strings seldom grow
    // (what is below a kilobyte comes from the allocator's fast caches).
    explicit TSvgCanvas(std::string& document) : FDocument(document)
    {
        FDocument.reserve(8192);
        FBody.reserve(4096);
        FRunX.reserve(256);
        FRunText.reserve(64);
        FInk.reserve(32);
        FGlyphDefs.reserve(32);
    }

    // A filled upright rectangle of whole canvas pixels.
    void FillRect(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height, TColor colour);

    // Paints the scene's items in order, each as what it is: rectangles
    // side by side over one bottom row (a symbol's stripes) a colour at a
    // time, any other rectangle filled, a slanted element as a path with
    // its pen, a text as its glyphs.
    void Draw(const TScene& scene);

    void Finish();

    // How many inked areas were looked at to leave out stripes that show
    // nothing: the work grows with the text, not with its square.
    std::uint64_t InkExamined() const { return FInkExamined; }

private:
    // One glyph's outline at one size, as the path "#g<index>".
    struct TGlyphDef {
        const glyphs::TFace* Face;
        int Glyph;
        double Unit;
    };


    void Shape(const TScenePolygon& polygon);
    void Text(const TSceneText& text);
    void FillRun(std::span<const TSceneItem> run);
    std::size_t GlyphDef(const TTextLine& line, int glyph);
    static TRect Covered(const TQuad& corners);
    bool ShowsNothing(const TRect& area, TColor colour, const TInkFinder& ink) const;
    void NotePainted(const TRect& area, TColor colour);
    void BeginText();
    void EndTextRun();
    void EndText();

    std::string& FDocument;
    std::string FBody;
    std::vector<TGlyphDef> FGlyphDefs;
    TFont FFont;  // of the text being written
    // The scale of the glyphs last defined (none yet: a scale is never
    // negative), and a definition's attributes from it to its path.
    double FScaleUnit = -1;
    std::string FScale;
    TFillPath FFill{FBody};
    // Stripes in the page's colour over nothing else painted show nothing
    // and are left out: the page is the first rectangle painted, FInk the
    // bounds of all painted since in other colours.
    bool FPainted = false;
    std::optional<TRect> FPage;
    TColor FPageColour = 0;
    std::vector<TRect> FInk;
    std::uint64_t FInkExamined = 0;
    // The font of the group of texts open in FBody, if one is.
    std::optional<TFont> FTextFont;
    // The words of the group's texts on one baseline so far, each
    // character's x, written as one text when the group or the line ends.
    bool FRunOpen = false;
    bool FRunSpaces = false;
    double FRunBaseline = 0;
    std::string FRunX;
    std::string FRunText;
};

}  // namespace qelvo::drawing
