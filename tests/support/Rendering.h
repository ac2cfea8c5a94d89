// SPDX-License-Identifier: MIT
// Drawing symbols into images, as the window and the exporter do.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include <QImage>

#include "Barcode.h"

namespace qelvo::test {

// The symbol at Angle 0 (or as set) with a white margin of `quietModules`
// narrow modules on every side. Left and Top are moved to make room.
QImage RenderSymbol(TBarcode& barcode, int quietModules = 10, int height = 60);

// Modules ('1' bar, '0' space) drawn `px` pixels each, with a quiet zone
// of 10 modules and bars 60 pixels high.
QImage RenderModules(const std::string& modules, int px = 2);

// A white image of the given size with the symbol painted at its settings.
QImage PaintOnImage(TBarcode& barcode, int width, int height, bool directFill = true);

// The same for several symbols on one image, painted in order.
QImage PaintOnImage(std::initializer_list<TBarcode*> barcodes, int width, int height,
                    bool directFill = true);

// Pixels where one picture is dark and the other light, and the dark ones
// of the first.
std::pair<int, int> DarkDifferences(const QImage& a, const QImage& b);

}  // namespace qelvo::test
