// SPDX-License-Identifier: MIT
// The pieces of text every SVG this program writes is made of.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Canvas.h"

namespace qelvo::drawing {

// The most characters WriteNumber writes: the largest double in full.
inline constexpr std::size_t NumberChars = 320;

// A coordinate: whole numbers as such, else up to three decimals, written
// at `at`, which has room for NumberChars; returns the end.
char* WriteNumber(char* at, double v);
void AppendNumber(std::string& out, double v);

// A number in the fewest digits that read back as the same double.
void AppendShortest(std::string& out, double v);

// Filled upright rectangles of whole pixels, a run of one colour written as
// one path: a rectangle of another colour, or Flush, writes the run so far
// to `out`.
class TFillPath {
public:
    // Room for a symbol's bars, so that the path seldom grows; below a
    // kilobyte, from the allocator's fast caches.
    explicit TFillPath(std::string& out) : FOut(out) { FPath.reserve(1000); }

    void AddRect(TColor colour, std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height);
    void Flush();

private:
    std::string& FOut;
    TColor FColour = 0;
    std::string FPath;
    std::int64_t FX = 0, FY = 0;  // the last rectangle's corner
};

// "#rrggbb" of a canvas colour (red in the low byte).
void AppendColour(std::string& out, std::uint32_t colour);

// ' fill="#rrggbb"' for an element at the top of the document; nothing for
// black, the initial fill.
void AppendFill(std::string& out, TColor colour);

// UTF-8 text as XML content: the five specials and carriage returns
// escaped; invalid bytes and characters XML cannot hold (controls other
// than tab, newline and carriage return) shown as U+FFFD.
std::string XmlText(std::string_view utf8);
void AppendXmlText(std::string& out, std::string_view utf8);

// The document up to and including its title: width x height user units
// (canvas pixels) shown at widthMm x heightMm.
std::string SvgHeader(int width, int height, double widthMm, double heightMm, std::string_view title);

inline constexpr std::string_view SvgFooter = "</svg>\n";

}  // namespace qelvo::drawing
