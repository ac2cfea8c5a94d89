// SPDX-License-Identifier: MIT
// The scan check's result as one line for standard error.
#pragma once

#include <string>

#include "Barcode.h"
#include "ScanCheck.h"

namespace qelvo::cli {

// For example: reads as typed: "6901234567892" (EAN-13)
std::string ScanVerdict(const TScanResult& result, const TBarcode& barcode);

}  // namespace qelvo::cli
