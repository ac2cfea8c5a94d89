// The drawing formats, kept in a module of their own so that the program
// loads Qt only when it draws. Both sides are built from the same sources,
// so plain C++ types cross the boundary; no exception does.
#pragma once

#include <cstddef>
#include <string>

#include "Barcode.h"
#include "Options.h"

namespace qelvo::cli {

inline constexpr int WriterApiVersion = 2;

struct TWriterApi {
    int Version;
    // Starts Qt's GUI layer on the offscreen platform; call from the main
    // thread before drawing. Returns an empty string or the failure. Qt
    // stays up until the process ends.
    std::string (*Start)();
    // One symbol as a whole SVG, PNG or single-page PDF file in `out`.
    // Returns esOk, esEncodeFailed (the engine refused, or the picture is too
    // large) or esWriteFailed, with the message in `error`. SVG and PNG may
    // be drawn from several threads at once.
    TExitStatus (*Draw)(TBarcode& barcode, TFormat format, const TPictureSettings& settings,
                        std::string& out, std::string& error);
    // One PDF with a page per symbol, each symbol already known to encode.
    TExitStatus (*DrawPdfPages)(TBarcode* const* pages, std::size_t count,
                                const TPictureSettings& settings, std::string& out, std::string& error);
    // What a scanner reads of the symbol of `barcode` (its settings and
    // Text), drawn upright with a quiet zone and read back by a decoder.
    // Returns esOk with `asTyped` and a one-line `verdict`, or
    // esEncodeFailed with the message in `error`. Safe from several threads.
    TExitStatus (*Verify)(const TBarcode& barcode, bool& asTyped, std::string& verdict, std::string& error);
};

}  // namespace qelvo::cli

extern "C" const qelvo::cli::TWriterApi* qelvo_cli_writers();
