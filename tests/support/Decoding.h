// SPDX-License-Identifier: MIT
// Reading rendered symbols back with zxing-cpp.
#pragma once

#include <string>

#include <QImage>

namespace qelvo::test {

struct Decoded {
    bool Found = false;
    std::string Format;            // zxing's name, e.g. "EAN-13"
    std::string Text;              // as the decoder reports it
    std::string SymbologyId;       // e.g. "]C1" for GS1-128
    std::string Bytes;             // the data as carried, GS1's separators included
};

struct DecodeOptions {
    std::string Formats;           // zxing's names joined by "|"; empty: all
    bool Code39Extended = false;   // full-ASCII mode
    bool CodabarStartEnd = false;  // report Codabar's start and stop
    bool RequireAddOn = false;     // EAN/UPC with a 2- or 5-digit add-on
    bool ReadAddOn = false;
};

Decoded Decode(const QImage& image, const DecodeOptions& options = {});

}  // namespace qelvo::test
