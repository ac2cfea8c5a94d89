// SPDX-License-Identifier: MIT
// Zint's library in process, for comparisons over thousands of inputs
// where starting the zint program for each would take minutes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qelvo::test {

// The first row of Zint's symbol, '1' bar and '0' space per module, cut
// after the last bar; nothing when Zint refuses the data. `symbology` and
// `inputMode` are Zint's numbers (BARCODE_..., DATA_MODE or GS1_MODE).
std::optional<std::string> ZintModules(int symbology, std::string_view data, int inputMode = 0);

// Our line codes in the same form: one module per narrow width.
std::string LineModules(std::string_view lines, int wide = 2);

}  // namespace qelvo::test
