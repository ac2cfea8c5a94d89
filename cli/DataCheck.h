// SPDX-License-Identifier: MIT
// The exporter's check of what a symbol will carry, before anything is drawn:
// strict by default, the engine's own conventions with --lenient.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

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
// The wide-to-narrow ratio is held to the symbology's range as `format`
// draws it.
TExitStatus CheckData(const TOptions& options, TFormat format, TBarcode& barcode,
                      std::optional<TEncodedSymbol>& symbol, std::string& notice, std::string& error);

// Whether the symbology's elements come in four widths, which are only
// drawn right at Ratio 2 (EAN/UPC and their add-ons, Code 128, Code 93).
bool HasFourWidths(TBarcodeType typ);

// The wide-to-narrow ratios N a two-width symbology's own standard permits
// (Code 39, the 2 of 5 family, Codabar, MSI: 2.0 to 3.0; GS1's ITF-14 2.25
// to 3.0); none for the others. An application may ask for less: ApplicationRatios.
struct TRatioRange {
    double Min, Max;
};
std::optional<TRatioRange> PermittedRatios(TBarcodeType typ);
// The N the standard layout draws those symbologies at without -r (GS1's
// ITF-14 at its own 2.5).
inline constexpr double StandardLayoutRatio = 3.0;
// What the application asks of a symbol carrying `data`: GS1's ITF-14 (14
// digits in Interleaved 2 of 5) 2.25 to 3.0, else the symbology's own.
std::optional<TRatioRange> ApplicationRatios(TBarcodeType typ, std::string_view data);
// The N the pixel grid draws: wide elements are whole pixels.
double DrawnRatio(const std::array<std::int32_t, 4>& moduleWidths);
// The N `format` draws: an SVG's or PDF's on the units the drawing library
// draws it on, any other's (a PNG's, and the one -f info describes) on its
// pixels.
double DrawnRatio(const TOptions& options, TFormat format, const TEncodedSymbol& symbol);

}  // namespace qelvo::cli
