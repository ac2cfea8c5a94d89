// SPDX-License-Identifier: MIT
// A symbology's characters as its encoder draws them, for a reader that
// decodes a symbol by the symbology's own rules rather than by comparing it
// with what was meant: each character's element widths, and where the
// characters lie among the symbol's elements.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "BarcodeTypes.h"
#include "Export.h"

namespace qelvo {

struct TCharacterPattern {
    std::string Character;  // as the symbology names it: "A", "*", a pair "07", a value "104"
    std::string Widths;     // bar first: "1" narrow and "2" wide, or modules "1" to "4"
};

// The symbol's elements, bar first: Before, then the characters, each
// Elements long and Gap apart (Middle apart between the two halves where
// Middle is not 0), then After.
struct TCharacterTable {
    bool TwoWidths = true;  // narrow and wide; else (n, k): Modules a character
    int Modules = 0;
    std::size_t Before = 0, Elements = 0, Gap = 0, Middle = 0, After = 0;
    std::vector<TCharacterPattern> Patterns;
};

// The table of the symbology, or none for PostNet, whose bars differ in
// height, not width.
std::optional<TCharacterTable> CharacterTable(TBarcodeType typ);

// A character's line codes as the table's widths: a space or bar of class k
// (k = 0..3) is "k + 1".
std::string WidthsOfLineCodes(std::string_view lines);

}  // namespace qelvo
