// The pictures that need no toolkit: SVG and PNG of symbols without
// captions, drawn as the Qt writers would draw them.
#pragma once

#include <string>

#include "Barcode.h"
#include "Options.h"

namespace qelvo::cli {

// Whether DrawPlain can draw `format` with these options.
bool DrawsWithoutQt(const TOptions& options, TFormat format);

// One symbol as a whole file in `out`. Returns esOk, esEncodeFailed (the
// engine refused, or the picture is too large) or esWriteFailed, with the
// message in `error`. Safe from several threads.
TExitStatus DrawPlain(TBarcode& barcode, TFormat format, const TPictureSettings& settings, std::string& out,
                      std::string& error);

}  // namespace qelvo::cli
