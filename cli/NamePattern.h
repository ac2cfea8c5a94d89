// SPDX-License-Identifier: MIT
// Output names of a batch: a pattern with the line number and the text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qelvo::cli {

// The text as one harmless file name: letters, digits, '-', '_', '.' and
// '+' kept, every other byte (separators, controls, spaces, non-ASCII)
// made '_', no leading dot, at most MaxSafeNameLength bytes, never empty.
inline constexpr std::size_t MaxSafeNameLength = 64;
std::string SafeFileName(std::string_view text);

class TNamePattern {
public:
    // %n, %0Wn (zero-padded to W digits), %s and %%; throws EUsageError
    // for any other use of '%'.
    explicit TNamePattern(std::string_view pattern);

    // True when the pattern names each line's own file.
    bool HasFields() const { return FHasFields; }

    // True when names come from the lines' texts, which may repeat.
    bool HasText() const { return FHasText; }

    std::string Expand(long long lineNumber, std::string_view text) const;

    // The folder every name lies in, as far as the pattern fixes it before
    // its first field ("out/" for "out/%05n.svg"); empty when none is named.
    std::string FixedFolder() const;

private:
    enum class TKind { Literal, Number, Text };
    struct TPiece {
        TKind Kind;
        std::string Literal;
        int Width = 0;
    };
    std::vector<TPiece> FPieces;
    bool FHasFields = false;
    bool FHasText = false;
};

}  // namespace qelvo::cli
