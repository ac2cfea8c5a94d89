#include "ScanRules.h"

#include <array>

namespace qelvo::scanrules {

namespace {

enum class TExpect : std::uint8_t {
    None,       // no decoder
    AsTyped,    // the text itself
    Caption,    // the caption, when it is the text with zeros in front (and a check digit)
    EANFitted,  // zeros in front up to the length, the check digit when Checksum is on
    Codabar,    // the text; its own start and stop count only when typed
};

struct TScanRule {
    std::string_view Format;
    TExpect Expect = TExpect::None;
    // Caption: the most zeros the component may put in front.
    // EANFitted: the digits of the whole code.
    std::size_t Length = 0;
    bool CheckInCaption = false;  // with Checksum on the caption ends in the added check digit
    std::string_view Prefix = {}; // read before the data: UPC-E's number system
    std::string_view SymbologyId = {};
};

// By TBarcodeType ordinal.
constexpr std::array<TScanRule, BarcodeTypeCount> ScanRules{{
    {"ITF", TExpect::Caption, 1},                       // bcCode_2_5_interleaved
    {},                                                 // bcCode_2_5_industrial
    {},                                                 // bcCode_2_5_matrix
    {"Code39", TExpect::AsTyped},                       // bcCode39
    {"Code39", TExpect::AsTyped},                       // bcCode39Extended
    {"Code128", TExpect::AsTyped},                      // bcCode128A
    {"Code128", TExpect::AsTyped},                      // bcCode128B
    {"Code128", TExpect::Caption, 1},                   // bcCode128C
    {"Code93", TExpect::AsTyped},                       // bcCode93
    {"Code93", TExpect::AsTyped},                       // bcCode93Extended
    {},                                                 // bcCodeMSI
    {},                                                 // bcCodePostNet
    {"Codabar", TExpect::Codabar},                      // bcCodeCodabar
    {"EAN-8", TExpect::EANFitted, 8},                   // bcCodeEAN8
    {"EAN-13", TExpect::EANFitted, 13},                 // bcCodeEAN13
    {"UPC-A", TExpect::Caption, 12, true},              // bcCodeUPC_A
    {"UPC-E", TExpect::Caption, 7, true, "0"},          // bcCodeUPC_E0
    {"UPC-E", TExpect::Caption, 7, true, "1"},          // bcCodeUPC_E1
    {},                                                 // bcCodeUPC_Supp2: no scanner reads an add-on alone
    {},                                                 // bcCodeUPC_Supp5
    {"Code128", TExpect::Caption, 0, true, "", "]C1"},  // bcCodeEAN128A
    {"Code128", TExpect::Caption, 0, true, "", "]C1"},  // bcCodeEAN128B
    {"Code128", TExpect::Caption, 1, true, "", "]C1"},  // bcCodeEAN128C
}};

const TScanRule& RuleFor(TBarcodeType typ)
{
    static constexpr TScanRule none{};
    return IsValidBarcodeType(typ) ? ScanRules[typ] : none;
}

std::string Zeros(std::size_t n) { return std::string(n, '0'); }

std::string FittedTo(std::string_view digits, std::size_t n)
{
    return digits.size() >= n ? std::string(digits) : Zeros(n - digits.size()) + std::string(digits);
}

// Whether `caption` is `text` with at most `maxZeros` zeros put in front and,
// when `check` allows, one character appended.
bool IsTextWithAdditions(std::string_view caption, std::string_view text, std::size_t maxZeros, bool check)
{
    if (caption.size() < text.size())
        return false;
    const std::size_t added = caption.size() - text.size();
    for (std::size_t appended = 0; appended <= (check ? 1u : 0u) && appended <= added; ++appended) {
        const std::size_t zeros = added - appended;
        if (zeros <= maxZeros && caption.substr(0, zeros) == Zeros(zeros) &&
            caption.substr(zeros, text.size()) == text)
            return true;
    }
    return false;
}

// Codabar's own start and stop: the first and the last of at least two characters.
bool HasOwnStartStop(std::string_view text)
{
    const auto isStartStop = [](char c) { return c >= 'A' && c <= 'D'; };
    return text.size() >= 2 && isStartStop(text.front()) && isStartStop(text.back());
}

}  // namespace

std::string_view AsKept(TBarcodeType typ, std::string_view typed)
{
    if (!IsValidBarcodeType(typ) || !BarcodeTypeTable[typ].NumericOnly)
        return typed;
    const auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    while (!typed.empty() && isBlank(typed.front()))
        typed.remove_prefix(1);
    while (!typed.empty() && isBlank(typed.back()))
        typed.remove_suffix(1);
    return typed;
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

std::string ExpectedReading(const TBarcode& encoded, std::string_view typed)
{
    const TScanRule& rule = RuleFor(encoded.Typ);
    const std::string_view text = AsKept(encoded.Typ, typed);
    switch (rule.Expect) {
    case TExpect::None:
    case TExpect::AsTyped:
    case TExpect::Codabar:
        return std::string(text);
    case TExpect::EANFitted:
        return encoded.Checksum ? encoded.ApplyCheckSum(FittedTo(text, rule.Length - 1))
                                : FittedTo(text, rule.Length);
    case TExpect::Caption: {
        // Only additions that the caption shows are allowed; any other
        // change of the text must not read as typed.
        const std::string_view caption = encoded.CaptionText();
        const bool check = rule.CheckInCaption && encoded.Checksum;
        const std::string_view data = IsTextWithAdditions(caption, text, rule.Length, check) ? caption : text;
        return std::string(rule.Prefix) + std::string(data);
    }
    }
    return std::string(text);
}

std::string DataOf(const TBarcode& settings, std::string_view typed, std::string_view decoded)
{
    // The "A" ... "B" the component puts around a text without its own start
    // and stop is framing, not data.
    if (settings.Typ == bcCodeCodabar && !HasOwnStartStop(typed) && decoded.size() >= 2)
        return std::string(decoded.substr(1, decoded.size() - 2));
    return std::string(decoded);
}

}  // namespace qelvo::scanrules
