// SPDX-License-Identifier: MIT
#include "PrinterSize.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace qelvo {

namespace {

constexpr double MmPerInch = 25.4;

std::string Format(const char* format, double value)
{
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

std::optional<TXRange> PermittedXRange(TBarcodeType typ)
{
    switch (typ) {
    case bcCodeEAN8: case bcCodeEAN13: case bcCodeUPC_A: case bcCodeUPC_E0: case bcCodeUPC_E1:
    case bcCodeUPC_Supp2: case bcCodeUPC_Supp5: case bcCodeISBN: case bcCodeISSN: case bcCodeISMN:
        return TXRange{0.33 * 0.8, 0.33 * 2.0, 0.33};
    case bcCodeITF14: case bcCodeGS1_128: case bcCodeEAN14: case bcCodeSSCC18:
        return TXRange{0.495, 1.016, 0};
    default:
        return std::nullopt;
    }
}

TPrinterModule SnapToDots(TBarcodeType typ, double xMm, int dpi)
{
    TPrinterModule m;
    m.AskedMm = xMm;
    m.Dpi = dpi;
    m.Dots = xMm * dpi / MmPerInch;
    m.Drawn = static_cast<std::int32_t>(std::max(1.0, std::floor(m.Dots + 0.5)));
    m.DrawnMm = m.Drawn * MmPerInch / dpi;
    m.Report = Format("%g", xMm) + " mm at " + std::to_string(dpi) + " dpi is " + Format("%.2f", m.Dots) +
               " dots: drawn at " + std::to_string(m.Drawn) + (m.Drawn == 1 ? " dot" : " dots") + " = " +
               Format("%.3f", m.DrawnMm) + " mm";
    if (const std::optional<TXRange> range = PermittedXRange(typ)) {
        // Half a thousandth of a millimetre of slack: the range's ends are
        // rounded figures.
        m.Permitted = m.DrawnMm >= range->Min - 0.0005 && m.DrawnMm <= range->Max + 0.0005;
        if (range->Nominal > 0) {
            m.Magnification = m.DrawnMm / range->Nominal;
            m.Report += Format(", %.0f", *m.Magnification * 100) + " % magnification";
        }
        if (!m.Permitted)
            m.Report += ", outside " + std::string(BarcodeTypeTable[typ].DisplayName) + "'s " +
                        (range->Nominal > 0 ? Format("%.0f", range->Min / range->Nominal * 100) + " to " +
                                                  Format("%.0f", range->Max / range->Nominal * 100) + " %"
                                            : Format("%g", range->Min) + " to " + Format("%g", range->Max) + " mm");
    }
    return m;
}

}  // namespace qelvo
