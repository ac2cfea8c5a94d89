// SPDX-License-Identifier: MIT
// The verifier's grade of the written picture and the label's application
// checks, as --verify tells them and --strict holds them to --min-grade.
#pragma once

#include <string>

#include "Barcode.h"
#include "Options.h"
#include "Picture.h"
#include "ScanCheck.h"
#include "Verifier.h"

namespace qelvo::cli {

struct TGradeReport {
    std::string Lines;    // for --verify: the grade, then the application checks, a line each
    std::string Refusal;  // why --strict refuses the label; empty when it passes
};

// The symbol's bars and spaces in pixels of a picture drawn at `scale`
// pixels per canvas pixel, with the symbology's quiet zones; no elements
// for a symbol whose bars differ in height (PostNet), which no linear
// verifier grades.
verifier::TIntended IntendedOf(const TEncodedSymbol& symbol, int scale);

// Grades `image`, the PNG's pixels of `symbol`, after the print simulation
// the options ask for.
TGradeReport GradeLabel(const TOptions& options, const TEncodedSymbol& symbol, const TGreyPicture& image);

// --min-grade: a letter A to D or F, or a number 0 to 4. Throws EUsageError.
double ParseMinGrade(const std::string& option, const std::string& value);
// --simulate-print DPI[:SPREAD]. Throws EUsageError.
TPrintSimulation ParsePrintSimulation(const std::string& option, const std::string& value);

// Each line of `verdict` on standard error behind `prefix`.
void PrintVerdict(const std::string& prefix, const std::string& verdict);
// `prefix` put before each line of `verdict`.
std::string PrefixLines(const std::string& prefix, const std::string& verdict);

}  // namespace qelvo::cli
