// SPDX-License-Identifier: MIT
// One symbol from the options: the component set up, the scan check of
// what is drawn, and the whole output of one text in any format.
#pragma once

#include <optional>
#include <string>

#include "Barcode.h"
#include "ExitStatus.h"
#include "Options.h"
#include "Picture.h"
#include "ScanCheck.h"

namespace qelvo::cli {

// The component with the options' settings and `text` (escapes already
// resolved).
TBarcode MakeBarcode(const TOptions& options, std::string text);

// The drawing library's options for the picture the options ask for,
// `addOn` following the symbol; the barcode from MakeBarcode carries the
// rest (module, height, colours).
TPictureOptions PictureOptionsOf(const TOptions& options, TFormat format, const std::string& addOn);

// Whether the options ask for the scan check.
bool WantsScanCheck(const TOptions& options);

// Why this exporter cannot check what it draws (its read-back module not
// installed); empty when it can.
std::string ScanCheckMissing();

// With --verify or --strict: what a scanner reads of the picture `format`
// draws at these settings (a PNG's pixels; an SVG or PDF rasterised on the
// units it is drawn on; a PNG's for lines and info), drawn from `symbol`
// (the data check's encoding of `barcode`, as CheckData settled it),
// `addOn` following it; then the grade. What it must read comes from the
// symbol's own report of what encoding changed: nothing is encoded again.
// One line each in `verdict`. Returns esOk, or esEncodeFailed when drawing
// fails or --strict refuses it (message in `error`). The picture is laid
// out into `placed` when the check runs, for the output to be drawn from.
TExitStatus CheckForScan(const TOptions& options, TFormat format, const TEncodedSymbol& symbol,
                         const TBarcode& barcode, std::string& verdict, std::string& error,
                         std::optional<TPlacedPicture>& placed, const std::string& addOn = {});
// The same where only the verdict is kept.
TExitStatus CheckForScan(const TOptions& options, TFormat format, const TEncodedSymbol& symbol,
                         const TBarcode& barcode, std::string& verdict, std::string& error,
                         const std::string& addOn = {});

// Takes the add-on off `text` (see TakeAddOn) into `addOn`; esUsage with
// the message in `error` for one that cannot be drawn in `format`.
TExitStatus SplitAddOn(const TOptions& options, TFormat format, std::string& text, std::string& addOn,
                       std::string& error);

// What one text comes to in a format.
struct TProduced {
    TExitStatus Status = esOk;
    std::string Bytes;    // the whole output, when Status is esOk
    std::string Error;    // the failure's message otherwise
    std::string Verdict;  // the scan check's line, when the options ask for it
    std::string Notice;   // what --lenient lets change
};

// The whole output of one text in `format`. The caller prints the verdict
// and the notice, so that a batch tells them in line order.
TProduced Produce(const TOptions& options, TFormat format, std::string text);

}  // namespace qelvo::cli
