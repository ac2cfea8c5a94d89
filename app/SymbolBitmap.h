// SPDX-License-Identifier: MIT
// The symbol on its own: the area it covers, a bitmap of exactly that area
// for the clipboard, and the scale that keeps it at screen size on paper.
#pragma once

#include <cstdint>

#include <QImage>

#include "Barcode.h"
#include "Scene.h"

namespace qelvo {

// The longest symbol the window draws, copies or prints, in pixels: past
// any label (8.7 m at 96 dpi), and short enough that a paste of megabytes
// is refused at once rather than encoded and painted.
inline constexpr std::int64_t MaxSymbolLength = 32767;

// Raises, before anything is encoded, when the barcode's text is too long
// for its symbol to be drawn: every character takes a module at least.
void CheckDrawableLength(const TBarcode& barcode);

// Every canvas pixel the scene covers on an image: its elements and its
// text cells, measured in the painter's font as TQtCanvas draws them.
TRect SceneExtent(const TScene& scene);

// The extent of the barcode's classic scene at its settings: the rotated
// elements and the caption cells. Encodes, and raises what encoding raises
// (and CheckDrawableLength).
TRect SymbolExtent(TBarcode& barcode);

// The white margin a copied symbol carries on every side: the symbology's
// wider quiet zone, in its narrow modules, so that pasted beside text it
// still scans.
int QuietMarginPixels(const TBarcode& barcode);

// The symbol painted afresh into a white bitmap of its extent and its quiet
// margin, so that the whole symbol is there whatever the angle and wherever
// the origin lies.
QImage PaintSymbolBitmap(TBarcode& barcode);

// How far to move the origin so that no part of `extent` lies above or left
// of the page's corner: a turned symbol reaches there from its origin. Moved
// in, it keeps `margin` pixels clear of that edge, its quiet zone.
struct TShift {
    std::int64_t X = 0;
    std::int64_t Y = 0;
};
TShift ShiftIntoPage(const TRect& extent, std::int64_t margin);

// The barcode encoded, with the write-backs the window shows (CaptionText),
// once CheckDrawableLength lets it.
TEncodedSymbol DrawableSymbol(TBarcode& barcode);

// The symbol's classic scene with its origin moved by `shift`. Moving by
// whole pixels moves every element by exactly as much, so a scene moved
// onto a bitmap or a page holds the same pixels as any canvas shows.
TScene MovedScene(const TEncodedSymbol& symbol, const TShift& shift);

// Printer pixels per screen pixel (96 per inch): the whole number nearest to
// dpi / 96, at least 1, so that every bar stays whole device pixels wide.
int PrintScale(int dpi);

}  // namespace qelvo
