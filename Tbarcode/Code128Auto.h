// SPDX-License-Identifier: MIT
// Code 128 with the subsets chosen for the shortest symbol: any Latin-1
// text, A, B and C switched or shifted as it pays, bytes above 127 through
// FNC4; and GS1-128 on it.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Export.h"

namespace qelvo {

struct TGS1ElementString;

// An item of a Code 128 message: a byte 0..255, or FNC1.
inline constexpr int Code128MessageFNC1 = 256;

// The symbol values of the shortest symbol for `message`, start value
// first, check character and stop not included. A message that begins with
// FNC1 gets it right after the start character, as GS1-128 needs.
QELVO_API std::vector<int> Code128AutoValues(std::span<const int> message);

// The line codes of the whole symbol (start to stop) for a text taken as
// Latin-1 bytes.
QELVO_API std::string Code128AutoLines(std::string_view text);

// The line codes of a GS1-128 symbol: FNC1 first, FNC1 after every field
// of no predefined length that is not last.
QELVO_API std::string GS1_128Lines(const TGS1ElementString& elements);

// The message of an element string as Code 128 carries it.
QELVO_API std::vector<int> GS1_128Message(const TGS1ElementString& elements);

}  // namespace qelvo
