// SPDX-License-Identifier: MIT
// Book, serial and music numbers as EAN-13: ISBN-10 or -13 (978/979), ISSN
// (977 with the issue as a two-digit add-on), ISMN (979-0).
#pragma once

#include <string>
#include <string_view>

#include "Export.h"

namespace qelvo {

struct TBookNumber {
    std::string EAN13;  // the 13 digits of the symbol, check digit included
    std::string AddOn;  // ISSN's issue number, else empty
    std::string Line;   // printed above the symbol: "ISBN 978-0-14-300723-4"
};

// Hyphens and spaces may stand between the digits; the check digit (X for
// 10 in ISBN-10 and ISSN) is verified. Refusals are qelvo::Exception.
QELVO_API TBookNumber ISBNToEAN13(std::string_view text);

// "0317-8471" or "03178471", optionally followed by "+NN", "-NN" or " NN",
// the issue number, drawn as the add-on.
QELVO_API TBookNumber ISSNToEAN13(std::string_view text);

// "979-0-2306-7118-7", or the old ten-character form "M-2306-7118-7".
QELVO_API TBookNumber ISMNToEAN13(std::string_view text);

}  // namespace qelvo
