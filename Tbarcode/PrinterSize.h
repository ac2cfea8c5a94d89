// SPDX-License-Identifier: MIT
// A module snapped to whole printer dots, and whether the size that results
// lies within what the symbology's standard permits.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "BarcodeTypes.h"
#include "Export.h"

namespace qelvo {

// The X-dimensions a symbology's standard permits, in millimetres.
struct TXRange {
    double Min;
    double Max;
    double Nominal;  // what magnification is measured against; 0: none
};

// EAN/UPC and the book numbers 80 to 200 % of 0.33 mm; ITF-14 and the GS1
// logistics symbols 0.495 to 1.016 mm (GS1's transport labels); nothing for
// the others.
QELVO_API std::optional<TXRange> PermittedXRange(TBarcodeType typ);

struct TPrinterModule {
    double AskedMm;
    int Dpi;
    double Dots;           // the asked width in dots, unrounded
    std::int32_t Drawn;    // whole dots, at least 1
    double DrawnMm;
    std::optional<double> Magnification;  // of the nominal, where there is one
    bool Permitted = true;                // within the symbology's range, or it has none
    std::string Report;  // "0.33 mm at 203 dpi is 2.64 dots: drawn at 3 dots = 0.375 mm, 114 % magnification"
};

// Rounds to the nearest whole dot (halves up).
QELVO_API TPrinterModule SnapToDots(TBarcodeType typ, double xMm, int dpi);

}  // namespace qelvo
