// SPDX-License-Identifier: MIT
// A matrix symbol as a picture file in memory (SVG, PNG or PDF): the
// symbol with its quiet zone and captions, drawn by the same canvases as
// the linear symbols.
#pragma once

#include <cstdint>
#include <string>

#include "Export.h"
#include "MatrixSymbol.h"
#include "Picture.h"

namespace qelvo {

struct TMatrixPictureOptions {
    TPictureFormat Format = pfSvg;
    double XDimensionMm = 0.33;  // a module's printed width
    std::int32_t Scale = 1;      // PNG pixels a picture pixel
};

// The whole file of `symbol` drawn as `look` says (its Left and Top are not
// read: the picture is what the symbol and its captions cover). Throws
// EPictureTooLarge, EOutOfMemory, what the symbol's scene throws, and
// std::invalid_argument for options out of range.
QELVO_API std::string MakeMatrixPicture(const TMatrixSymbol& symbol, const TMatrixLook& look,
                                        const TMatrixPictureOptions& options);

}  // namespace qelvo
