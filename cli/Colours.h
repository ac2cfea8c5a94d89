// SPDX-License-Identifier: MIT
// Colours by name or #RRGGBB, and whether bars on a background will scan.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Barcode.h"

namespace qelvo::cli {

// "#RRGGBB" or a colour name; nullopt for anything else.
std::optional<TColor> ParseColour(std::string_view text);

// Why bars of `bars` on `background` may not scan; empty when they will.
std::string ContrastProblem(TColor bars, TColor background);

}  // namespace qelvo::cli
