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

// Whether the options ask for the scan check, which needs the writers.
bool WantsScanCheck(const TOptions& options);

// Whether producing `format` needs the drawing module (and so Qt).
bool NeedsWriters(const TOptions& options, TFormat format);

// With --verify or --strict: what a scanner reads of `barcode`, one line in
// `verdict`. Returns esOk, or esEncodeFailed when the symbol cannot be
// encoded or --strict refuses it (message in `error`).
TExitStatus CheckForScan(const TOptions& options, const TWriterApi* writers, const TBarcode& barcode,
                         std::string& verdict, std::string& error);

// The whole output of one text in `format` into `out`; `writers` is needed
// only where NeedsWriters says so. Returns esOk or the
// failure's status with its message in `error`; `verdict` holds the scan
// check's line when the options ask for it.
TExitStatus Produce(const TOptions& options, TFormat format, const TWriterApi* writers, std::string text,
                    std::string& out, std::string& error, std::string& verdict);

// `bytes` as JSON string content: UTF-8 kept, each byte of an invalid
// sequence shown as U+FFFD (as the caption is drawn), controls escaped.
std::string JsonString(std::string_view bytes);
std::string HexBytes(std::string_view bytes);

}  // namespace qelvo::cli
