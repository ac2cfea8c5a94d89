// SPDX-License-Identifier: MIT
// The exporter's check of what a symbol will carry, before anything is drawn:
// strict by default, the engine's own conventions with --lenient.
#pragma once

#include <optional>
#include <string>

#include "Barcode.h"
#include "ExitStatus.h"
#include "Options.h"

namespace qelvo::cli {

// Settles `barcode` (built from `options`) before it is drawn. An EAN-13,
// EAN-8, UPC-A or UPC-E text one digit short of the whole code gets its
// check digit computed unless -c was given. Any change of the data other
// than zeros put in front, check characters and Codabar's frame is refused:
// returns esEncodeFailed with one line in `error`. With --lenient nothing is
// refused and `notice` tells what changes. Returns esOk otherwise, with the
// symbol encoded (once, for the check and what follows) in `symbol`.
TExitStatus CheckData(const TOptions& options, TBarcode& barcode, std::optional<TEncodedSymbol>& symbol,
                      std::string& notice, std::string& error);

// Whether the symbology's elements come in four widths, which are only
// drawn right at Ratio 2 (EAN/UPC and their add-ons, Code 128, Code 93).
bool HasFourWidths(TBarcodeType typ);

}  // namespace qelvo::cli
