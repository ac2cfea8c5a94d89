// SPDX-License-Identifier: MIT
// A matrix symbol from the options: its records, its pictures and the scan
// check of what is drawn. These need libzint: the static exporter hands
// them to its dynamic twin (HandOver.h).
#pragma once

#include <string>

#include "GatheredOutput.h"
#include "MatrixSymbol.h"
#include "Options.h"
#include "Symbol.h"

namespace qelvo::cli {

// What the options cannot give together, told before any text: a usage
// error for settings no symbol can be made with.
void CheckMatrixOptions(const TMatrixOptions& options);

// How the options draw a matrix symbol: -m pixels a module, the colours,
// --show's captions, --angle.
TMatrixLook MatrixLookOf(const TOptions& options);

// Rows of '1' (dark) and '0', one line each.
std::string MatrixLinesRecord(const TMatrixSymbol& symbol);
// The symbology, its size, grid, quiet zone and the picture's size in
// canvas pixels and millimetres.
std::string MatrixInfoRecord(const TMatrixSymbol& symbol, const TOptions& options);

// Produce for a matrix symbology (options.Matrix set).
TProduced ProduceMatrix(const TOptions& options, TFormat format, const std::string& text);

// A batch line's record for a gathered output (lines, info, one PDF).
TExitStatus MakeMatrixRecord(const TOptions& options, TFormat format, const std::string& text, TRecord& record,
                             std::string& verdict, std::string& error);

}  // namespace qelvo::cli
