// SPDX-License-Identifier: MIT
// A canvas that records what the engine asks of it.
#pragma once

#include <string>
#include <vector>

#include "Canvas.h"

namespace qelvo::test {

struct RecordedPolygon {
    TQuad Points;
    TColor PenColor;
    TColor BrushColor;
    int PenWidth;
};

struct RecordedText {
    std::int32_t X, Y;
    std::string Text;
    int FontSize;
    TColor Background;
};

// Starts in a state no default matches, so that what the engine changes shows.
class RecordingCanvas : public TStateCanvas {
public:
    RecordingCanvas() : TStateCanvas({3, 0x123456}, {0x654321, TBrushStyle::bsClear}, {"Test Face", 11, 0x00FF00}) {}

    std::vector<RecordedPolygon> polygons;
    std::vector<RecordedText> texts;

    void Polygon(const TQuad& points) override
    {
        polygons.push_back({points, FPen.Color, FBrush.Color, FPen.Width});
    }
    void TextOut(std::int32_t x, std::int32_t y, std::string_view text) override
    {
        texts.push_back({x, y, std::string(text), FFont.Size, FBrush.Color});
    }
};

}  // namespace qelvo::test
