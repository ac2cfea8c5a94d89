// SPDX-License-Identifier: MIT
// A symbol's stripes come as rectangles side by side, each starting where
// the one before ends; the writers fill such a run at once.
#pragma once

#include <cstddef>
#include <span>
#include <variant>

#include "Scene.h"

namespace qelvo {

enum class TRunRows {
    SameBottom,  // the run may differ in its top (the SVG writer's trims)
    Same,        // the run covers the same rows (a band copied down)
};

// Where the run of rectangles that starts at items[i] ends; items[i] is a
// rectangle.
inline std::size_t StripeRunEnd(std::span<const TSceneItem> items, std::size_t i, TRunRows rows)
{
    const TRect& first = std::get<TSceneRect>(items[i]).Area;
    const TRect* last = &first;
    std::size_t end = i + 1;
    for (; end < items.size(); ++end) {
        const auto* next = std::get_if<TSceneRect>(&items[end]);
        if (!next || next->Area.Empty() || next->Area.X0 != last->X1 || next->Area.Y1 != first.Y1 ||
            (rows == TRunRows::Same && next->Area.Y0 != first.Y0))
            break;
        last = &next->Area;
    }
    return end;
}

}  // namespace qelvo
