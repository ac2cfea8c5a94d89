// SPDX-License-Identifier: MIT
#include "TypeNames.h"

#include <algorithm>
#include <cstdio>

namespace qelvo::cli {

namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace

std::string_view ListName(TBarcodeType typ) { return EnumName(typ).substr(2); }

std::string_view EnumName(TBarcodeType typ) { return BarcodeTypeNames.at(typ); }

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
