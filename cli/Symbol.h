// One symbol from the options: the component set up, and the two text
// outputs that need no drawing.
#pragma once

#include <string>

#include "Barcode.h"
#include "Options.h"
#include "Writers.h"

namespace qelvo::cli {

// The component with the options' settings and `text` (escapes already
// resolved).
TBarcode MakeBarcode(const TOptions& options, std::string text);

// Encodes and returns one record of the format with its newline; throws the
// engine's exceptions.
std::string LinesRecord(TBarcode& barcode);
std::string InfoRecord(TBarcode& barcode);

// The whole output of one text in `format` into `out`; `writers` is needed
// for the drawing formats only. Returns esOk or the failure's status with
// its message in `error`.
TExitStatus Produce(const TOptions& options, TFormat format, const TWriterApi* writers, std::string text,
                    std::string& out, std::string& error);

// `bytes` as JSON string content: UTF-8 kept, each byte of an invalid
// sequence shown as U+FFFD (as the caption is drawn), controls escaped.
std::string JsonString(std::string_view bytes);
std::string HexBytes(std::string_view bytes);

}  // namespace qelvo::cli
