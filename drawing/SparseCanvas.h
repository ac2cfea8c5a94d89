// SPDX-License-Identifier: MIT
// A canvas in front of another that leaves out the elements painted in the
// background colour on a page already filled with it, and passes pen and
// brush on only when something is drawn. Vector writers then emit one
// group for all bars instead of one per element. Only for symbols whose
// elements do not overlap (upright or turned by a quarter), where leaving
// out a space changes no pixel.
#pragma once

#include "Canvas.h"

namespace qelvo::drawing {

class TSparseCanvas final : public TStateCanvas {
public:
    TSparseCanvas(TCanvas& target, TColor background)
        : TStateCanvas(target.Pen(), target.Brush(), target.Font()), FTarget(target), FBackground(background)
    {
    }

    void Polygon(const TQuad& points) override
    {
        const bool invisible = FPen.Color == FBackground &&
                               (FBrush.Style == TBrushStyle::bsClear || FBrush.Color == FBackground);
        if (invisible)
            return;
        Flush();
        FTarget.Polygon(points);
    }

    void TextOut(std::int32_t x, std::int32_t y, std::string_view text) override
    {
        Flush();
        FTarget.TextOut(x, y, text);
    }

    // Leaves the target with the state last set here.
    ~TSparseCanvas() override { Flush(); }

private:
    TCanvas& FTarget;
    TColor FBackground;

    void Flush()
    {
        if (!(FTarget.Pen() == FPen))
            FTarget.SetPen(FPen);
        if (!(FTarget.Brush() == FBrush))
            FTarget.SetBrush(FBrush);
        if (!(FTarget.Font() == FFont))
            FTarget.SetFont(FFont);
    }
};

}  // namespace qelvo::drawing
