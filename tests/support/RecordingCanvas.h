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

class RecordingCanvas : public TCanvas {
public:
    TPen pen{3, 0x123456};
    TBrush brush{0x654321, TBrushStyle::bsClear};
    TFont font{"Test Face", 11, 0x00FF00};
    std::vector<RecordedPolygon> polygons;
    std::vector<RecordedText> texts;

    TPen Pen() const override { return pen; }
    void SetPen(const TPen& p) override { pen = p; }
    TBrush Brush() const override { return brush; }
    void SetBrush(const TBrush& b) override { brush = b; }
    TFont Font() const override { return font; }
    void SetFont(const TFont& f) override { font = f; }
    void Polygon(const TQuad& points) override
    {
        polygons.push_back({points, pen.Color, brush.Color, pen.Width});
    }
    void TextOut(std::int32_t x, std::int32_t y, std::string_view text) override
    {
        texts.push_back({x, y, std::string(text), font.Size, brush.Color});
    }
};

}  // namespace qelvo::test
