// SPDX-License-Identifier: MIT
// Module patterns from Zint, the independent encoder, to hold ours against.
#pragma once

#include <string>
#include <vector>

#include "Barcode.h"

namespace qelvo::test {

// One row of a symbol, one character per module: '1' bar, '0' space, cut
// after the last bar (Zint pads its rows, so trailing spaces carry nothing).
using ModuleRow = std::string;

// Runs `zint --dump -b TYPE [options] -d DATA` (no shell) and returns its
// rows. Throws std::runtime_error with Zint's messages when it fails.
std::vector<ModuleRow> ZintDump(const std::string& type, const std::string& data,
                                const std::vector<std::string>& options = {});

// Our symbol at its settings in the same form, one module per pixel of its
// widths. Without short bars that is one row; with them, as Zint dumps a
// symbol whose short bars share the bottom line: the full bars, then all.
std::vector<ModuleRow> ModuleRows(TBarcode& barcode);

}  // namespace qelvo::test
