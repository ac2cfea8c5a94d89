// SPDX-License-Identifier: MIT
#include "ZintLibrary.h"

#include <zint.h>

namespace qelvo::test {

std::optional<std::string> ZintModules(int symbology, std::string_view data, int inputMode)
{
    zint_symbol* symbol = ZBarcode_Create();
    symbol->symbology = symbology;
    symbol->input_mode = inputMode;
    const int status = ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(data.data()),
                                       static_cast<int>(data.size()));
    std::optional<std::string> modules;
    if (status < ZINT_ERROR) {
        std::string row;
        for (int col = 0; col < symbol->width; ++col)
            row += (symbol->encoded_data[0][col >> 3] >> (col & 7)) & 1 ? '1' : '0';
        row.erase(row.find_last_of('1') + 1);
        modules = row;
    }
    ZBarcode_Delete(symbol);
    return modules;
}

std::string LineModules(std::string_view lines, int wide)
{
    std::string row;
    for (const char c : lines) {
        const bool bar = (c >= '5' && c <= '8') || (c >= 'A' && c <= 'D');
        const int cls = bar ? (c >= 'A' ? c - 'A' : c - '5') : c - '0';
        // Classes 0..3 at ratio 2 are 1..4 modules; other ratios scale
        // class 1 only, as the two-width symbologies use.
        const int width = wide == 2 ? cls + 1 : cls == 0 ? 1 : wide;
        row.append(static_cast<std::size_t>(width), bar ? '1' : '0');
    }
    row.erase(row.find_last_of('1') + 1);
    return row;
}

}  // namespace qelvo::test
