// SPDX-License-Identifier: MIT
// Small helpers the engine tests share: building a component, reading the
// message of a refused encoding, and feeding it random bytes.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "Barcode.h"
#include "BarcodeErrors.h"

namespace qelvo::test {

// A component with the settings the tests vary; everything else as new.
TBarcode Make(TBarcodeType typ, const std::string& text, bool checksum = false,
              TCheckSumMethod method = csmModulo10);

// The line codes of Make(typ, text, checksum, method).
std::string Encode(TBarcodeType typ, const std::string& text, bool checksum = false,
                   TCheckSumMethod method = csmModulo10);

// The message of the E that encoding `b` raises, or "no error". `lines`, if
// given, receives what the encoding left in a buffer that held "stale".
template <class E = Exception>
std::string ErrorOf(TBarcode& b, std::string* lines = nullptr)
{
    std::string buffer = "stale";
    std::string message = "no error";
    try {
        b.EncodeLines(buffer);
    } catch (const E& e) {
        message = e.what();
    }
    if (lines)
        *lines = buffer;
    return message;
}

// Cases whose encoding also rewrites Text.
struct TextAfterCase {
    TBarcodeType typ;
    const char* text;
    bool checksum;
    const char* textAfter;
    const char* lines;
};

// Encodes the case twice: the same lines, with Text and the caption as
// expected after each. Returns the component for further checks.
TBarcode ExpectStableEncoding(const TextAfterCase& c);

// 2000 rounds of up to 39 random bytes (from `seed`), with Checksum on every
// other round, for each type: the width is positive, or the encoding raises
// an Exception and `mayRaise` allows that for the component.
void ExpectAnyBytesEncodeOrRaiseCleanly(std::uint32_t seed, std::span<const TBarcodeType> types,
                                        const std::function<bool(const TBarcode&)>& mayRaise);

}  // namespace qelvo::test
