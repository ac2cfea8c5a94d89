// SPDX-License-Identifier: MIT
// A matrix symbol placed in its picture, and each format's drawing of it.
#pragma once

#include <cstdint>
#include <string>

#include "MatrixPicture.h"
#include "PdfWriter.h"
#include "RasterCanvas.h"

namespace qelvo::drawing {

// The look with Left and Top moved so that the picture (the symbol, its
// quiet zone and its captions' measured text) starts at (0, 0), and the
// picture's size in canvas pixels.
struct TMatrixPlacement {
    TMatrixLook Look;
    int Width = 0;
    int Height = 0;
};

// Throws what the symbol's scene throws and EPictureTooLarge.
TMatrixPlacement PlaceMatrix(const TMatrixSymbol& symbol, TMatrixLook look);

TRaster MatrixRaster(const TMatrixSymbol& symbol, const TMatrixPlacement& placement, int scale);
std::string MatrixSvg(const TMatrixSymbol& symbol, const TMatrixPlacement& placement, double xdimMm);
TPdfWriter::TDrawnPage MatrixPdfPage(const TMatrixSymbol& symbol, const TMatrixPlacement& placement, double xdimMm,
                                     TContentStream stream);

}  // namespace qelvo::drawing
