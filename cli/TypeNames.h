// SPDX-License-Identifier: MIT
// The names people give a symbology on the command line.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Barcode.h"
#include "MatrixSymbol.h"

namespace qelvo::cli {

// The window's list item ("CodeEAN13").
std::string_view ListName(TBarcodeType typ);
// The enumeration value ("bcCodeEAN13").
std::string_view EnumName(TBarcodeType typ);

// A list, display or enumeration name, in any case.
std::optional<TBarcodeType> ResolveTypeName(std::string_view name);

// A matrix symbology by its list name (QRCode), display name (QR Code),
// enumeration name (bcQRCode) or Zint's (QRCODE), in any case.
std::optional<TMatrixType> ResolveMatrixTypeName(std::string_view name);

// One line per symbology: ordinal, the three names, numeric-only or not.
std::string TypeListText();

}  // namespace qelvo::cli
