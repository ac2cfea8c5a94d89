// SPDX-License-Identifier: MIT
// The text formats' records: a symbol's line codes, or its JSON summary.
#pragma once

#include <string>
#include <string_view>

#include "Barcode.h"
#include "Picture.h"

namespace qelvo::cli {

// One record of the format with its newline.
std::string LinesRecord(const TEncodedSymbol& symbol);
// `barcode`: the settings `symbol` was encoded from. The engine's fields
// (lines, width, height, ratio, caption) first, as scripts read them; then
// what the picture `picture` describes would hold: the data the symbol
// carries, its size in pixels and millimetres, its quiet zones in modules
// and the text drawn on it.
std::string InfoRecord(const TBarcode& barcode, const TEncodedSymbol& symbol, const TPictureOptions& picture);

// `bytes` as JSON string content: UTF-8 kept, each byte of an invalid
// sequence shown as U+FFFD (as the caption is drawn), controls escaped.
std::string JsonString(std::string_view bytes);
std::string HexBytes(std::string_view bytes);

}  // namespace qelvo::cli
