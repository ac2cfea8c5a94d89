// SPDX-License-Identifier: MIT
// What a scanner reads from a symbol, compared with what the user typed.
//
// The decoder (zxing-cpp, in process) reads the very image the caller
// judges: the picture written or shown, captions and all.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Barcode.h"

namespace qelvo {

enum class TScanOutcome : std::uint8_t {
    ReadsAsTyped,  // the decoder reads the typed text (with what the component adds on purpose)
    ReadsAsOther,  // the decoder reads other data
    DoesNotRead,   // the decoder finds no symbol
    NoDecoder,     // no decoder here reads this symbology
};

struct TScanResult {
    TScanOutcome Outcome = TScanOutcome::NoDecoder;
    std::string Read;          // what the decoder read: the data a scanner transmits
    std::string Expected;      // what it reads when the symbol carries the typed text
    std::string Format;        // the decoder's name of what it read, e.g. "EAN-13"
    std::string SymbologyId;   // e.g. "]C1" for GS1-128
};

// An 8-bit grey raster, 255 white, rows `Stride` bytes apart.
struct TGrayImage {
    const std::uint8_t* Pixels;
    int Width, Height, Stride;
};

// What a scanner reads from `image`, a drawing of the symbol of `settings`
// with `typed` as its text. Raises what encoding raises (an invalid text
// never reaches the decoder). Works on a copy of the settings, so it may
// run on several threads at once.
TScanResult CheckScan(const TBarcode& settings, std::string_view typed, const TGrayImage& image);

// The symbol of `settings` alone, drawn upright and clean with a quiet zone,
// no captions: what its bars carry. For tests and tools; a caller that
// shows or writes a picture checks that picture instead.
TScanResult CheckSymbolAlone(const TBarcode& settings, std::string_view typed);

bool HasDecoder(TBarcodeType typ);

// "reads as typed", "reads as other data", "does not read", "no decoder".
std::string_view OutcomeName(TScanOutcome outcome);

// The text with control characters and bytes above 126 written as \xNN, so
// that a message shows every byte the scanner sends.
std::string Printable(std::string_view text);

}  // namespace qelvo
