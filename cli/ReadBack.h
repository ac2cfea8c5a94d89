// SPDX-License-Identifier: MIT
// What a scanner reads of a drawn symbol, from the read-back module loaded
// when first asked (see readback/ReadBackModule.h).
#pragma once

#include <string>
#include <string_view>

#include "Barcode.h"
#include "MatrixSymbol.h"
#include "ScanCheck.h"

namespace qelvo::cli {

struct TReadBack {
    TScanOutcome Outcome = TScanOutcome::NoDecoder;
    std::string Verdict;  // zxing-cpp's, e.g. reads as typed: "4006381333931" (EAN-13)
    std::string Second;   // zbar's reading beside it, when asked and there
};

// Thrown when the module cannot be loaded or the check fails for another
// reason than the engine's refusal.
class EReadBackFailed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Why the module cannot be used (not installed, of another build, ...);
// empty when it can. Loads it when first asked.
std::string ReadBackMissing();

// Reads `image`, a drawing of `settings` with `typed` as its text; with
// `askZbar` zbar's reading as well. Raises qelvo::Exception when the engine
// refuses the symbol, EReadBackFailed otherwise. Safe from several threads.
TReadBack ReadBack(const TBarcode& settings, std::string_view typed, const TGrayImage& image, bool askZbar);

// The same for a matrix symbol of `options` and `data`, which the module
// encodes again (zbar is asked for QR Code only, the one it reads).
TReadBack ReadBackMatrix(const TMatrixOptions& options, std::string_view data, const TGrayImage& image, bool askZbar);

}  // namespace qelvo::cli
