// SPDX-License-Identifier: MIT
// Drawing symbols into images, as the window and the exporter do.
#pragma once

#include <initializer_list>
#include <utility>

#include <QImage>

#include "Barcode.h"

namespace qelvo::test {

// The symbol at Angle 0 (or as set) with a white margin of `quietModules`
// narrow modules on every side. Left and Top are moved to make room.
QImage RenderSymbol(TBarcode& barcode, int quietModules = 10, int height = 60);

// A white image of the given size with the symbol painted at its settings.
QImage PaintOnImage(TBarcode& barcode, int width, int height, bool directFill = true);

// The same for several symbols on one image, painted in order.
QImage PaintOnImage(std::initializer_list<TBarcode*> barcodes, int width, int height,
                    bool directFill = true);

// Pixels where one picture is dark and the other light, and the dark ones
// of the first.
std::pair<int, int> DarkDifferences(const QImage& a, const QImage& b);

}  // namespace qelvo::test
