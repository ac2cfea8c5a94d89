// SPDX-License-Identifier: MIT
// The status bar's second panel: what a scanner reads from the symbol on
// screen, in a word, with the detail in its tooltip.
#pragma once

#include <string_view>

#include <QImage>
#include <QLabel>
#include <QString>

#include "Barcode.h"
#include "MatrixSymbol.h"
#include "ScanCheck.h"

namespace qelvo {

// A word for the panel, three characters so that it fits its 50 pixels.
QString ScanPanelText(TScanOutcome outcome);

// What a scanner reads, and what it should read when that differs.
QString ScanToolTip(const TScanResult& result);

// What a scanner reads from `shown`, the picture of the symbol of
// `barcode` with `typed` as its text as the window shows it.
TScanResult CheckShown(const TBarcode& barcode, std::string_view typed, const QImage& shown);

// Checks `shown` and puts the result in `panel`. Never raises: a symbol
// that cannot be checked shows as not readable.
void ShowScanCheck(QLabel& panel, const TBarcode& barcode, std::string_view typed, const QImage& shown);

// The same for a matrix symbol drawn at `look`: "未验证" where no decoder
// here reads it. The part of the picture around the symbol is read, as a
// scanner is held over it (zxing-cpp looks for Data Matrix and Aztec from
// the middle of what it is given).
void ShowMatrixScanCheck(QLabel& panel, const TMatrixSymbol& symbol, const TMatrixLook& look, const QImage& shown);

// After a failed redraw: there is no symbol to read.
void ShowNothingDrawn(QLabel& panel);

}  // namespace qelvo
