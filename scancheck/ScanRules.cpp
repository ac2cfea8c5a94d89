// SPDX-License-Identifier: MIT
#include "ScanRules.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "BookNumbers.h"
#include "GS1.h"
#include "Logistics.h"
#include "TextRules.h"

namespace qelvo::scanrules {

namespace {

struct TScanRule {
    std::string_view Format;       // empty: no decoder
    bool ReadsCheck = false;       // the decoder reports the check character the component adds
    std::string_view Prefix = {};  // read before the data: UPC-E's number system
    std::string_view SymbologyId = {};
};

// By TBarcodeType ordinal.
constexpr std::array<TScanRule, BarcodeTypeCount> ScanRules{{
    {"ITF"},                           // bcCode_2_5_interleaved
    {},                                // bcCode_2_5_industrial
    {},                                // bcCode_2_5_matrix
    {"Code39"},                        // bcCode39: its check character verified and stripped
    {"Code39"},                        // bcCode39Extended
    {"Code128"},                       // bcCode128A
    {"Code128"},                       // bcCode128B
    {"Code128"},                       // bcCode128C
    {"Code93"},                        // bcCode93
    {"Code93"},                        // bcCode93Extended
    {},                                // bcCodeMSI
    {},                                // bcCodePostNet
    {"Codabar"},                       // bcCodeCodabar
    {"EAN-8", true},                   // bcCodeEAN8
    {"EAN-13", true},                  // bcCodeEAN13
    {"UPC-A", true},                   // bcCodeUPC_A
    {"UPC-E", true, "0"},              // bcCodeUPC_E0
    {"UPC-E", true, "1"},              // bcCodeUPC_E1
    {},                                // bcCodeUPC_Supp2: no scanner reads an add-on alone
    {},                                // bcCodeUPC_Supp5
    {"Code128", true, "", "]C1"},      // bcCodeEAN128A
    {"Code128", true, "", "]C1"},      // bcCodeEAN128B
    {"Code128", true, "", "]C1"},      // bcCodeEAN128C
    {"Code128"},                       // bcCode128
    {"Code128", false, "", "]C1"},     // bcCodeGS1_128: the element string, GS after open fields
    {"ITF"},                           // bcCodeITF14: the GTIN-14
    {"Code128", false, "", "]C1"},     // bcCodeEAN14
    {"Code128", false, "", "]C1"},     // bcCodeSSCC18
    {"EAN-13"},                        // bcCodeISBN: the EAN-13 digits
    {"EAN-13"},                        // bcCodeISSN
    {"EAN-13"},                        // bcCodeISMN
}};

// What the GS1 and book types carry for a typed text: not the text itself
// but the element string or the digits it stands for.
std::optional<std::string> CarriedData(TBarcodeType typ, std::string_view typed)
{
    switch (typ) {
    case bcCodeGS1_128:
        return ParseGS1(typed).Message;
    case bcCodeEAN14:
        return ParseGS1(EAN14ElementString(TrimBlanks(typed))).Message;
    case bcCodeSSCC18:
        return ParseGS1(SSCC18ElementString(TrimBlanks(typed))).Message;
    case bcCodeITF14:
        return GTIN14Digits(TrimBlanks(typed));
    case bcCodeISBN:
        return ISBNToEAN13(typed).EAN13;
    case bcCodeISSN:
        return ISSNToEAN13(typed).EAN13;
    case bcCodeISMN:
        return ISMNToEAN13(typed).EAN13;
    default:
        return std::nullopt;
    }
}

const TScanRule& RuleFor(TBarcodeType typ)
{
    static constexpr TScanRule none{};
    return IsValidBarcodeType(typ) ? ScanRules[typ] : none;
}

// The engine's report for the typed text: `encoded` may already hold what
// its encoder wrote into Text.
std::vector<TAlteration> AlterationsOf(const TBarcode& encoded, std::string_view typed)
{
    TBarcode barcode = encoded;
    barcode.Text = std::string(typed);
    return barcode.Alterations();
}

}  // namespace

std::string_view AsKept(TBarcodeType typ, std::string_view typed)
{
    if (!IsValidBarcodeType(typ) || !BarcodeTypeTable[typ].NumericOnly)
        return typed;
    return TrimBlanks(typed);
}

bool HasDecoder(TBarcodeType typ) { return !RuleFor(typ).Format.empty(); }

TReadOptions ReadOptionsFor(const TBarcode& settings)
{
    const TScanRule& rule = RuleFor(settings.Typ);
    TReadOptions options;
    options.Format = rule.Format;
    options.Code39Extended = settings.Typ == bcCode39Extended;
    options.Code39CheckSum = (settings.Typ == bcCode39 || settings.Typ == bcCode39Extended) && settings.Checksum;
    options.CodabarStartEnd = settings.Typ == bcCodeCodabar;
    options.SymbologyId = rule.SymbologyId;
    return options;
}

namespace {

std::string ExpectedReading(TBarcodeType typ, std::string_view typed, const std::vector<TAlteration>& alterations)
{
    // Only the additions the component makes on purpose; any other change
    // of the text must not read as typed.
    const TScanRule& rule = RuleFor(typ);
    if (std::optional<std::string> carried = CarriedData(typ, typed))
        return *carried;
    std::string data(AsKept(typ, typed));
    for (const TAlteration& a : alterations) {
        if (a.Kind == TAlterationKind::ZerosPrepended)
            data.insert(0, a.Characters);
        else if (a.Kind == TAlterationKind::CheckAdded && rule.ReadsCheck)
            data += a.Characters;
    }
    return std::string(rule.Prefix) + data;
}

}  // namespace

TScanExpectation ExpectationOf(const TBarcode& settings, std::string_view typed,
                               const std::vector<TAlteration>& alterations)
{
    const TReadOptions options = ReadOptionsFor(settings);
    TScanExpectation expected;
    expected.Format = options.Format;
    expected.Code39Extended = options.Code39Extended;
    expected.Code39CheckSum = options.Code39CheckSum;
    expected.CodabarStartEnd = options.CodabarStartEnd;
    expected.SymbologyId = options.SymbologyId;
    expected.Framed = settings.Typ == bcCodeCodabar &&
                      std::any_of(alterations.begin(), alterations.end(), [](const TAlteration& a) {
                          return a.Kind == TAlterationKind::StartStopAdded;
                      });
    expected.Expected = ExpectedReading(settings.Typ, typed, alterations);
    expected.Caption = settings.TypeCaption();
    return expected;
}

TScanExpectation ExpectationOf(const TBarcode& settings, std::string_view typed)
{
    return ExpectationOf(settings, typed, AlterationsOf(settings, typed));
}

}  // namespace qelvo::scanrules
