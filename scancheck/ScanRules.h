// SPDX-License-Identifier: MIT
// Per symbology: how the decoder is asked, and what it must read for the
// symbol to carry the typed text.
#pragma once

#include <string>
#include <string_view>

#include "Barcode.h"
#include "ScanCheck.h"

namespace qelvo::scanrules {

struct TReadOptions {
    std::string_view Format;        // zxing's name; empty: no decoder reads this symbology
    bool Code39Extended = false;    // full-ASCII pairs read as one character
    bool Code39CheckSum = false;    // verify and strip the modulo-43 character
    bool CodabarStartEnd = false;   // report the start and stop characters
    std::string_view SymbologyId;   // the identifier it must report ("]C1" for GS1); empty: any
};

TReadOptions ReadOptionsFor(const TBarcode& settings);

bool HasDecoder(TBarcodeType typ);

// What the decoder must read of the symbol encoded from `settings` with
// `typed` as its text, from the engine's report of that encoding: nothing
// is encoded again.
TScanExpectation ExpectationOf(const TBarcode& settings, std::string_view typed,
                               const std::vector<TAlteration>& alterations);
// The same, the text encoded for its report.
TScanExpectation ExpectationOf(const TBarcode& settings, std::string_view typed);

// The text as the component keeps it before encoding: numeric-only
// symbologies lose surrounding blanks and control characters.
std::string_view AsKept(TBarcodeType typ, std::string_view typed);

}  // namespace qelvo::scanrules
