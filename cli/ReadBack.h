// SPDX-License-Identifier: MIT
// What a scanner reads of a drawn symbol, from the read-back module loaded
// when first asked (see readback/ReadBackModule.h).
#pragma once

#include <string>
#include <string_view>

#include "MatrixScan.h"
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

// Reads `image`, a drawing of the symbol `expected` describes; with
// `askZbar` zbar's reading as well. Raises EReadBackFailed when the check
// fails. Safe from several threads.
TReadBack ReadBack(const TScanExpectation& expected, const TGrayImage& image, bool askZbar);

// The same for a matrix symbol (zbar is asked for QR Code only, the one it
// reads).
TReadBack ReadBackMatrix(const TMatrixExpectation& expected, const TGrayImage& image, bool askZbar);

}  // namespace qelvo::cli
