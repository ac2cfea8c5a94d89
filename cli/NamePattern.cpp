// SPDX-License-Identifier: MIT
#include "NamePattern.h"

#include "Options.h"

namespace qelvo::cli {

namespace {

// Compiles an output-name pattern once into a list of literal, number and text pieces, then builds
// each name by walking that list. A malformed pattern is refused in the constructor, so Expand
// meets well-formed pieces only. A line's text passes through SafeFileName on its way into a name
// and so cannot add a folder, while the pattern's own literals go in unchanged and may hold
// slashes.
bool IsKept(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.' || c == '+';
}

}  // namespace

std::string SafeFileName(std::string_view text)
{
    std::string out;
    // The cut counts bytes, and each byte yields one character, so a two-byte UTF-8 letter becomes
    // "__".
    for (const char c : text.substr(0, MaxSafeNameLength))
        out += IsKept(c) ? c : '_';
    if (out.empty())
        return "_";
    // Must follow the empty test, since front() needs a character; ".." becomes "_.".
    if (out.front() == '.')
        out.front() = '_';
    return out;
}

TNamePattern::TNamePattern(std::string_view pattern)
{
    // Neighbouring characters, "%%" included, join one piece, so FixedFolder need look only at the
    // first.
    const auto literal = [&](char c) {
        if (FPieces.empty() || FPieces.back().Kind != TKind::Literal)
            FPieces.push_back({TKind::Literal, {}, 0});
        FPieces.back().Literal += c;
    };
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') {
            literal(pattern[i]);
            continue;
        }
        std::size_t j = i + 1;
        int width = 0;
        while (j < pattern.size() && pattern[j] >= '0' && pattern[j] <= '9') {
            width = width * 10 + (pattern[j] - '0');
            // Tested after every digit, so a long run of digits cannot overflow the int.
            if (width > 20)
                throw EUsageError("the number's width in the output pattern is at most 20");
            ++j;
        }
        const char kind = j < pattern.size() ? pattern[j] : '\0';
        if (kind == '%' && j == i + 1) {
            literal('%');
        } else if (kind == 'n') {
            FPieces.push_back({TKind::Number, {}, width});
            FHasFields = true;
        } else if (kind == 's' && j == i + 1) {
            FPieces.push_back({TKind::Text, {}, 0});
            FHasFields = FHasText = true;
        } else {
            throw EUsageError("bad field in the output pattern '" + std::string(pattern) +
                              "' (use %n, %05n, %s or %%)");
        }
        // Leaves i on the field's last character; the loop's own step moves past it.
        i = j;
    }
}

std::string TNamePattern::Expand(long long lineNumber, std::string_view text) const
{
    std::string out;
    for (const TPiece& piece : FPieces) {
        switch (piece.Kind) {
        case TKind::Literal:
            out += piece.Literal;
            break;
        case TKind::Number: {
            const std::string digits = std::to_string(lineNumber);
            // The width is a minimum: with %05n, 42 gives 00042 and 1234567 stays whole.
            if (digits.size() < static_cast<std::size_t>(piece.Width))
                out.append(piece.Width - digits.size(), '0');
            out += digits;
            break;
        }
        case TKind::Text:
            out += SafeFileName(text);
            break;
        }
    }
    return out;
}

std::string TNamePattern::FixedFolder() const
{
    if (FPieces.empty() || FPieces.front().Kind != TKind::Literal)
        return {};
    const std::string& head = FPieces.front().Literal;
    const std::size_t slash = head.rfind('/');
    return slash == std::string::npos ? std::string() : head.substr(0, slash + 1);
}

}  // namespace qelvo::cli
