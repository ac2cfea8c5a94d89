// What a scanner reads from a symbol, compared with what the user typed.
//
// The symbol is drawn at Angle 0 with a quiet zone (or taken from an image
// the caller already drew) and read with zxing-cpp, in process.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <QImage>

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

// Draws the symbol of `settings` with `typed` as its text and reads it back.
// Raises what encoding raises (an invalid text never reaches the decoder).
// Works on copies of the settings, so it may run on several threads at once.
TScanResult CheckScan(const TBarcode& settings, std::string_view typed);

// The same for a symbol the caller has already drawn into `image`.
TScanResult CheckScan(const TBarcode& settings, std::string_view typed, const QImage& image);

bool HasDecoder(TBarcodeType typ);

// "reads as typed", "reads as other data", "does not read", "no decoder".
std::string_view OutcomeName(TScanOutcome outcome);

// The text with control characters and bytes above 126 written as \xNN, so
// that a message shows every byte the scanner sends.
std::string Printable(std::string_view text);

}  // namespace qelvo
