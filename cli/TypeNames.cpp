#include "TypeNames.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace qelvo::cli {

namespace {

struct TTypeNames {
    std::string_view List;
    std::string_view Enum;
};

// In the order of TBarcodeType.
constexpr std::array<TTypeNames, BarcodeTypeCount> TypeNameTable{{
    {"Code_2_5_interleaved", "bcCode_2_5_interleaved"},
    {"Code_2_5_industrial", "bcCode_2_5_industrial"},
    {"Code_2_5_matrix", "bcCode_2_5_matrix"},
    {"Code39", "bcCode39"},
    {"Code39Extended", "bcCode39Extended"},
    {"Code128A", "bcCode128A"},
    {"Code128B", "bcCode128B"},
    {"Code128C", "bcCode128C"},
    {"Code93", "bcCode93"},
    {"Code93Extended", "bcCode93Extended"},
    {"CodeMSI", "bcCodeMSI"},
    {"CodePostNet", "bcCodePostNet"},
    {"CodeCodabar", "bcCodeCodabar"},
    {"CodeEAN8", "bcCodeEAN8"},
    {"CodeEAN13", "bcCodeEAN13"},
    {"CodeUPC_A", "bcCodeUPC_A"},
    {"CodeUPC_E0", "bcCodeUPC_E0"},
    {"CodeUPC_E1", "bcCodeUPC_E1"},
    {"CodeUPC_Supp2", "bcCodeUPC_Supp2"},
    {"CodeUPC_Supp5", "bcCodeUPC_Supp5"},
    {"CodeEAN128A", "bcCodeEAN128A"},
    {"CodeEAN128B", "bcCodeEAN128B"},
    {"CodeEAN128C", "bcCodeEAN128C"},
}};

bool SameIgnoringCase(std::string_view a, std::string_view b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace

std::string_view ListName(TBarcodeType typ) { return TypeNameTable.at(typ).List; }

std::string_view EnumName(TBarcodeType typ) { return TypeNameTable.at(typ).Enum; }

std::optional<TBarcodeType> ResolveTypeName(std::string_view name)
{
    for (int t = 0; t < BarcodeTypeCount; ++t) {
        const auto typ = static_cast<TBarcodeType>(t);
        if (SameIgnoringCase(name, ListName(typ)) || SameIgnoringCase(name, EnumName(typ)) ||
            SameIgnoringCase(name, BarcodeTypeTable[t].DisplayName))
            return typ;
    }
    return std::nullopt;
}

std::string TypeListText()
{
    std::string out = "#   list name             display name      enumeration name        data\n";
    for (int t = 0; t < BarcodeTypeCount; ++t) {
        const auto typ = static_cast<TBarcodeType>(t);
        char line[160];
        std::snprintf(line, sizeof line, "%-3d %-21.*s %-17.*s %-23.*s %s\n", t,
                      int(ListName(typ).size()), ListName(typ).data(),
                      int(BarcodeTypeTable[t].DisplayName.size()), BarcodeTypeTable[t].DisplayName.data(),
                      int(EnumName(typ).size()), EnumName(typ).data(),
                      BarcodeTypeTable[t].NumericOnly ? "numeric-only" : "any");
        out += line;
    }
    return out;
}

}  // namespace qelvo::cli
