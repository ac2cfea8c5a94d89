// SPDX-License-Identifier: MIT
// The standard layout of a label: the retail symbols' long guards and
// digits, every other symbol's text centred below it, quiet zones and heights
// by symbology, all worked out before anything is painted.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Barcode.h"
#include "Canvas.h"
#include "EncodedSymbol.h"
#include "Export.h"
#include "Scene.h"

namespace qelvo {

// The face the layout sets its text in; its metrics are what the layout
// measures with. fontconfig knows OCR-B (Debian's fonts-ocr-b) by this name.
inline constexpr std::string_view StandardLayoutFont = "OCR B";

// The layout's rectangles were inclusive pixel bounds of their own; they are
// the scene's half-open TRect now. Kept for a release for code that only
// names the type.
using TPixelRect [[deprecated("the layout's rectangles are half-open TRect")]] = TRect;

// One string, drawn with TextOut at Cell in Font.
struct TLayoutText {
    std::string Text;
    TFont Font;
    TPoint Cell;  // the text cell's top-left corner
    TRect Ink;    // where the glyphs lie by the face's metrics
};

// Side-by-side stripes for FillStripes, upright, the frame's top-left at
// Origin; each stripe covers its rows from its Top to Bottom.
struct QELVO_API TLayoutBars {
    std::vector<TStripe> Stripes;
    TPoint Origin;
    std::int32_t Width = 0;
    std::int32_t Bottom = 0;
    // The canvas pixels the stripes cover; empty without stripes.
    TRect Bounds() const;
};

// Everything the label paints, in canvas pixels.
struct TLayout {
    TRect Label;                // the whole label, background included
    TColor Background = clWhite;
    TColor BarColor = clBlack;       // of the long bars and the text
    std::int32_t ModulePixels = 1;
    std::int32_t BarHeight = 0;      // the data bars' Height (they cover one row more)
    std::int32_t QuietZoneLeft = 0;  // background pixels left of the first bar
    std::int32_t QuietZoneRight = 0; // and right of the last one, add-on included
    TLayoutBars Symbol;
    TLayoutBars AddOn;               // no stripes without an add-on
    std::vector<TRect> LongBars;     // what the guards run below the data bars
    std::vector<TLayoutText> Texts;
    // A vector picture draws the heights the raster rounds to whole pixels
    // exactly: every bar's end lies BarExtra pixels below the raster's
    // (above where negative), the add-on's top AddOnTopExtra above it.
    double BarExtra = 0;
    double AddOnTopExtra = 0;

    std::int32_t Width() const { return static_cast<std::int32_t>(Label.Width()); }
    std::int32_t Height() const { return static_cast<std::int32_t>(Label.Height()); }
};

// How a label is laid out; the symbol's own settings come from the TBarcode.
// Only upright symbols are laid out: TextOut draws no turned text, so a
// TBarcode whose Angle is not 0 is refused with an exception.
class QELVO_API TStandardLayout {
public:
    // Millimetres of one narrow module (Modul pixels); only the smallest
    // height of 6.35 mm needs it.
    double XDimension = 0.33;
    // Height of the data bars in pixels; 0 takes the standard's.
    std::int32_t BarHeight = 0;
    // Quiet zones in modules; negative takes the symbology's.
    std::int32_t QuietZoneLeft = -1;
    std::int32_t QuietZoneRight = -1;
    // Two or five digits drawn as an add-on after an EAN-13 or UPC-A.
    std::string AddOn;
    bool ShowText = true;
    // Code 39's text with its "*" start and stop characters.
    bool ShowCode39Delimiters = false;
    // ITF-14's bearer bars: a frame around the symbol and its quiet zones
    // (printed straight on corrugated board), or bars above and below only
    // (on labels).
    bool BearerFrame = true;

    // Encodes `barcode` (with EncodeLines' side effects) and places the
    // label with its top-left corner at (Left, Top).
    TLayout Compute(TBarcode& barcode) const;
    // The same from a symbol already encoded; only its add-on is encoded.
    TLayout Compute(const TEncodedSymbol& symbol) const;
    // The label as the scene PaintLayout paints.
    TScene Scene(const TEncodedSymbol& symbol) const;
    void PaintTo(TBarcode& barcode, TCanvas& canvas) const;
};

// A rectangle in fractions of canvas pixels, [X0, X1) x [Y0, Y1).
struct TExactRect {
    double X0, Y0, X1, Y1;
    TColor Color;
};

// What a vector picture paints over the layout so that its bars have their
// exact heights: strips in the bars' colour where they reach further than
// the raster's, in the background's where they stop short. None when the
// heights are whole pixels.
QELVO_API std::vector<TExactRect> ExactTrims(const TLayout& layout);

// Paints a computed layout; the canvas's font, pen and brush are put back.
QELVO_API void PaintLayout(const TLayout& layout, TCanvas& canvas);

// What PaintLayout paints, as a scene: PaintScene paints the same pixels.
QELVO_API TScene LayoutScene(const TLayout& layout);

struct TQuietZones {
    std::int32_t Left;
    std::int32_t Right;
};

// ITF-14's bearer bars are 5 modules thick: GS1 asks for at least 2, and
// its nominal 4.8 mm at X = 1.016 mm is 4.7.
inline constexpr std::int32_t ITF14BearerModules = 5;

// The symbology's quiet zones in modules.
QELVO_API TQuietZones StandardQuietZones(TBarcodeType typ);

// The whole point size (at 96 dpi) of OCR-B whose digits stand nearest to
// 8.33 modules high, GS1's 2.75 mm at X = 0.33 mm.
QELVO_API int StandardFontSize(std::int32_t modulePixels);

}  // namespace qelvo
