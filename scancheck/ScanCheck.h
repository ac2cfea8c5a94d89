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

// What a scanner must read of one linear symbol, and how the decoder is
// asked: all a reading needs beside the picture, worked out from the
// encoded symbol, so that reading encodes nothing.
struct TScanExpectation {
    std::string Format;            // zxing's name; empty: no decoder reads this symbology
    bool Code39Extended = false;   // full-ASCII pairs read as one character
    bool Code39CheckSum = false;   // verify and strip the modulo-43 character
    bool CodabarStartEnd = false;  // report the start and stop characters
    bool Framed = false;           // the first and last characters read are a frame the component added
    std::string SymbologyId;       // the identifier it must report ("]C1" for GS1); empty: any
    std::string Expected;          // what it reads when the symbol carries the typed text
    std::string Caption;           // the symbology's name, e.g. "EAN13"
};

// What a scanner reads from `image` of the symbol `expected` describes:
// the whole picture, then line by line across and down. Needs nothing of
// the engine. Safe from several threads at once.
TScanResult ReadScan(const TScanExpectation& expected, const TGrayImage& image);
// One quick pass over the whole picture.
TScanResult ReadScanOnce(const TScanExpectation& expected, const TGrayImage& image);

// The result as one line, the symbology named by `caption`; for example:
// reads as typed: "6901234567892" (EAN-13)
std::string ScanVerdict(const TScanResult& result, std::string_view caption);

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
