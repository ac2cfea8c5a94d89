// SPDX-License-Identifier: MIT
#include "TypeNames.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace qelvo::cli {

namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    // The lengths are compared first because std::equal takes its count from `a` alone and would
    // read past a shorter `b`. Only A to Z are folded, whatever the locale.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

// Names other tools give a symbology that is exactly one of ours (Zint's -b
// names among them). CODE128 is the automatic one (our list name too);
// UPCE is number system 0.
constexpr std::pair<std::string_view, TBarcodeType> OtherNames[] = {
    {"ITF", bcCode_2_5_interleaved},    {"C25INTER", bcCode_2_5_interleaved},
    {"C25IND", bcCode_2_5_industrial},  {"C25STANDARD", bcCode_2_5_matrix},
    {"C25MATRIX", bcCode_2_5_matrix},   {"EXCODE39", bcCode39Extended},
    {"MSI_PLESSEY", bcCodeMSI},         {"Codabar", bcCodeCodabar},
    {"UPCA", bcCodeUPC_A},              {"UPCE", bcCodeUPC_E0},
    {"EANX", bcCodeEAN13},              {"GS1_128", bcCodeGS1_128},
    {"EAN128", bcCodeGS1_128},          {"ITF14", bcCodeITF14},
    {"EAN14", bcCodeEAN14},             {"NVE18", bcCodeSSCC18},
    {"SSCC18", bcCodeSSCC18},           {"ISBNX", bcCodeISBN},
};

// Zint's -b names of the matrix symbologies, in TMatrixType order.
constexpr std::string_view ZintMatrixNames[MatrixTypeCount] = {"QRCODE", "MICROQR", "DATAMATRIX",
                                                               "PDF417", "MICROPDF417", "AZTEC"};

// Collects every alias in table order: the interleaved type gives "ITF, C25INTER", a type without
// aliases an empty string.
std::string OtherNamesOf(TBarcodeType typ)
{
    std::string out;
    for (const auto& [name, t] : OtherNames)
        if (t == typ)
            out += (out.empty() ? "" : ", ") + std::string(name);
    return out;
}

}  // namespace

// Drops the leading "bc". The result is a view into the enumeration name, not a string of its own.
std::string_view ListName(TBarcodeType typ) { return EnumName(typ).substr(2); }

// at() throws std::out_of_range for a value outside the table.
std::string_view EnumName(TBarcodeType typ) { return BarcodeTypeNames.at(typ); }

std::optional<TBarcodeType> ResolveTypeName(std::string_view name)
{
    for (int t = 0; t < BarcodeTypeCount; ++t) {
        const auto typ = static_cast<TBarcodeType>(t);
        if (SameIgnoringCase(name, ListName(typ)) || SameIgnoringCase(name, EnumName(typ)) ||
            SameIgnoringCase(name, BarcodeTypeTable[t].DisplayName))
            return typ;
    }
    // Tried only after all of our own names, so an alias added here can never take over a name of
    // ours.
    for (const auto& [other, typ] : OtherNames)
        if (SameIgnoringCase(name, other))
            return typ;
    return std::nullopt;
}

std::optional<TMatrixType> ResolveMatrixTypeName(std::string_view name)
{
    for (int t = 0; t < MatrixTypeCount; ++t) {
        const auto typ = static_cast<TMatrixType>(t);
        if (SameIgnoringCase(name, MatrixTypeNames[t].substr(2)) || SameIgnoringCase(name, MatrixTypeNames[t]) ||
            SameIgnoringCase(name, MatrixTypeName(typ)) || SameIgnoringCase(name, ZintMatrixNames[t]))
            return typ;
    }
    return std::nullopt;
}

std::string TypeListText()
{
    std::string out = "#   list name             display name      enumeration name        data          also\n";
    for (int t = 0; t < BarcodeTypeCount; ++t) {
        const auto typ = static_cast<TBarcodeType>(t);
        char line[160];
        const std::string other = OtherNamesOf(typ);
        std::snprintf(line, sizeof line, "%-3d %-21.*s %-17.*s %-23.*s %-13s %s", t,
                      int(ListName(typ).size()), ListName(typ).data(),
                      int(BarcodeTypeTable[t].DisplayName.size()), BarcodeTypeTable[t].DisplayName.data(),
                      int(EnumName(typ).size()), EnumName(typ).data(),
                      BarcodeTypeTable[t].NumericOnly ? "numeric-only" : "any", other.c_str());
        out += line;
        while (out.back() == ' ')
            out.pop_back();
        out += '\n';
    }
    // The matrix symbologies after them, numbered on as the window lists them.
    for (int t = 0; t < MatrixTypeCount; ++t) {
        const std::string_view list = MatrixTypeNames[t].substr(2), shown = MatrixTypeName(TMatrixType(t));
        char line[160];
        std::snprintf(line, sizeof line, "%-3d %-21.*s %-17.*s %-23.*s %-13s %.*s", BarcodeTypeCount + t,
                      int(list.size()), list.data(), int(shown.size()), shown.data(), int(MatrixTypeNames[t].size()),
                      MatrixTypeNames[t].data(), "any", int(ZintMatrixNames[t].size()), ZintMatrixNames[t].data());
        out += line;
        out += '\n';
    }
    return out;
}

}  // namespace qelvo::cli
