// SPDX-License-Identifier: MIT
// The engine's report of how a symbol's data differs from Text: its words
// for each kind of change, and its predictions held against what zxing-cpp
// and zbar read of the drawn symbol (Zint's encoding where no decoder reads
// one).
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Barcode.h"
#include "Decoding.h"
#include "Rendering.h"
#include "ScanCheck.h"
#include "Zbar.h"
#include "Zint.h"

namespace qelvo {
namespace {

using enum TAlterationKind;

// Checks the list of changes that Alterations() returns, first its exact words, then its truth.
// Carried applies the list to Text to predict the data in the symbol, and CarryCases supplies the
// texts. DecoderRules splits those cases: types with a rule are drawn and read by zxing and, where
// it can, by zbar, while the others are compared module by module with Zint's drawing. Alterations
// and Carried have to run before the symbol is encoded, since encoding may rewrite the Text they
// work from.
TBarcode Settings(TBarcodeType typ, bool checksum, const std::string& text)
{
    TBarcode barcode;
    barcode.Height = 40;
    barcode.SetModul(2);
    barcode.Typ = typ;
    barcode.Checksum = checksum;
    barcode.Text = text;
    return barcode;
}

// Keeps the order of the report, so a comparison also fails on a missing, surplus or misplaced
// message.
std::vector<std::string> MessagesOf(const TBarcode& barcode)
{
    std::vector<std::string> messages;
    for (const TAlteration& a : barcode.Alterations())
        messages.push_back(a.Message);
    return messages;
}

// Messages is the complete list in order; an empty one states that the symbol carries Text
// unchanged.
struct MessageCase {
    TBarcodeType Typ;
    bool Checksum;
    std::string Text;
    std::vector<std::string> Messages;
};

// GoogleTest finds this overload through the namespace of MessageCase, so it must stay in the same
// one. Without it a failing case would be shown as raw bytes.
void PrintTo(const MessageCase& c, std::ostream* os)
{
    *os << BarcodeTypeTable[c.Typ].DisplayName << (c.Checksum ? " +check" : "") << " \"" << Printable(c.Text)
        << "\"";
}

class ReportWords : public ::testing::TestWithParam<MessageCase> {};

TEST_P(ReportWords, TellEachChange)
{
    const MessageCase& c = GetParam();
    // Comparing whole vectors also proves that nothing further is reported.
    EXPECT_EQ(MessagesOf(Settings(c.Typ, c.Checksum, c.Text)), c.Messages);
}

// Defined ahead of MessageCases because that table copies it during static initialization, which
// follows the order of definition within a file.
const std::string Pairs = "a zero is put in front (the digits go in pairs)";

// The symbologies differ in ways these rows pin down. EAN8 drops surplus digits at the front, UPC
// at the end. A wrong EAN check digit stays in the symbol, a wrong UPC one is replaced. Example of
// a check digit: "12345" in EAN13 is filled up to twelve digits, the weights 3, 1, 3, 1, 3 from
// the right give 15 + 4 + 9 + 2 + 3 = 33, and 7 completes 40.
const MessageCase MessageCases[] = {
    // EAN and UPC: zeros in front, check digits added, verified or replaced.
    {bcCodeEAN13, false, "4006381333932", {"check digit 2 is wrong, the right one is 1"}},
    {bcCodeEAN13, false, " 4006381333931\t", {}},
    {bcCodeEAN13, true, "400638133393", {"check digit 1 is added"}},
    {bcCodeEAN13, true, "12345", {"7 zeros are put in front", "check digit 7 is added"}},
    {bcCodeEAN13, false, "", {"13 zeros are put in front", "the symbol carries no data"}},
    {bcCodeEAN8, true, "123456789", {"digits 1 to 2 '12' are dropped: EAN8 holds 7", "check digit 0 is added"}},
    {bcCodeEAN8, false, "12345671", {"check digit 1 is wrong, the right one is 0"}},
    {bcCodeUPC_A, true, "1234567890", {"a zero is put in front", "check digit 5 is added"}},
    {bcCodeUPC_A, true, "012345678900", {"check digit 0 is wrong, the right one is 5; the symbol carries 5"}},
    {bcCodeUPC_A, false, "0123456789050", {"digit 13 '0' is dropped: UPC_A holds 12"}},
    {bcCodeUPC_A, false, "  0123456789050 ", {"digit 15 '0' is dropped: UPC_A holds 12"}},  // places in Text
    {bcCodeUPC_E0, false, "1234560", {"check digit 0 is wrong, the right one is 5; the symbol carries 5"}},
    {bcCodeUPC_E0,
     true,
     "12345678",
     {"check digit 7 is wrong, the right one is 5; the symbol carries 5", "digit 8 '8' is dropped: UPC_E0 holds 7"}},
    {bcCodeUPC_E1, true, "123456", {"check digit 2 is added"}},
    {bcCodeUPC_Supp5, true, "123", {"2 zeros are put in front"}},
    {bcCodeUPC_Supp2, false, "123", {"digit 3 '3' is dropped: UPC Supp2 holds 2"}},

    // Digit pairs.
    {bcCode_2_5_interleaved, false, "12345", {Pairs}},
    {bcCode128C, false, "12345", {Pairs}},
    {bcCodeEAN128C, true, "0123", {Pairs, "check digit 6 is added"}},
    {bcCodeEAN128C, false, "0123", {}},

    // Characters skipped, drawn as spaces, or shifting the next one.
    {bcCode39, false, "Ab*1",
     {"character 2 'b' is skipped: Code39 cannot carry it", "character 3 '*' is skipped: Code39 cannot carry it"}},
    {bcCode39, true, "AB1", {"check character 'M' is added"}},
    {bcCode39, false, "a",
     {"character 1 'a' is skipped: Code39 cannot carry it", "the symbol carries no data"}},
    {bcCode39Extended, true, "Code39", {"check character 'Q' is added"}},
    {bcCode39Extended, false, "Gr\xC3\xB6",
     {"character 3 '\\xC3' is skipped: Code39 Extended cannot carry it",
      "character 4 '\\xB6' is skipped: Code39 Extended cannot carry it"}},
    {bcCode128A, false, "a\tB",
     {"character 1 'a' is drawn as a space: Code128A has no such character",
      "character 2 '\\x09' is drawn as a space: Code128A has no such character"}},
    {bcCodeEAN128B, true, "12", {"check digit 3 is added"}},
    {bcCode128B, false, "Hello, World!", {}},
    {bcCode93, false, "A[B",
     {"character 2 '[' is a shift character: a scanner reads it and the next one as one other character"}},
    {bcCode93Extended, false, "\xC3\xA9",
     {"character 1 '\\xC3' is skipped: Code93 Extended cannot carry it",
      "character 2 '\\xA9' is skipped: Code93 Extended cannot carry it", "the symbol carries no data"}},

    // Check digits the symbology always adds.
    {bcCodeMSI, false, "1234", {"check digit 4 is added"}},
    {bcCodePostNet, false, "90210", {"check digit 8 is added"}},
    {bcCode_2_5_industrial, false, "", {"the symbol carries no data"}},
    {bcCode_2_5_matrix, true, "123", {}},

    // Codabar's frame.
    {bcCodeCodabar, false, "1234", {"start 'A' and stop 'B' are added"}},
    {bcCodeCodabar, false, "A12x3B", {"character 4 'x' is skipped: Codebar cannot carry it"}},
    {bcCodeCodabar, false, "1A2",
     {"character 2 'A' is skipped: Codebar cannot carry it", "start 'A' and stop 'B' are added"}},
    {bcCodeCodabar, false, "", {"start 'A' and stop 'B' are added", "the symbol carries no data"}},
};

INSTANTIATE_TEST_SUITE_P(Alterations, ReportWords, ::testing::ValuesIn(MessageCases));

TEST(Alterations, NameKindPlaceAndTheRightDigit)
{
    const std::vector<TAlteration> report = Settings(bcCodeEAN13, false, "4006381333932").Alterations();
    // Stops here on an empty report, since the lines below index its first entry.
    ASSERT_EQ(report.size(), 1u);
    EXPECT_EQ(report[0].Kind, WrongCheckDigit);
    EXPECT_EQ(report[0].Position, 13u);
    EXPECT_EQ(report[0].Characters, "2");
    EXPECT_EQ(report[0].Right, "1");

    // Positions count from 1 in Text as given. The leading tab is not encoded but still moves the
    // wrong digit from place 13 to 14.
    EXPECT_EQ(Settings(bcCodeEAN13, false, "\t4006381333932").Alterations().at(0).Position, 14u);

    // The text brings its own start 'C' and stop 'D', so no frame is added and only the 'x' is
    // reported.
    const std::vector<TAlteration> skipped = Settings(bcCodeCodabar, false, "C1x2D").Alterations();
    ASSERT_EQ(skipped.size(), 1u);
    EXPECT_EQ(skipped[0].Kind, Skipped);
    EXPECT_EQ(skipped[0].Position, 3u);
    EXPECT_EQ(skipped[0].Characters, "x");
}

TEST(Alterations, LeaveTheComponentAsItWas)
{
    // Encoding "123" in these types needs zeros in front, so a report that worked on the component
    // itself would show up as a changed Text.
    for (const TBarcodeType typ : {bcCode_2_5_interleaved, bcCodeUPC_A, bcCodeUPC_Supp5, bcCode128C}) {
        const TBarcode barcode = Settings(typ, true, "123");
        barcode.Alterations();
        EXPECT_EQ(barcode.Text, "123") << BarcodeTypeTable[typ].DisplayName;
    }
}

TEST(Alterations, RaiseWhatEncodingRaises)
{
    EXPECT_THROW(Settings(bcCodeEAN13, false, "12a4").Alterations(), Exception);
    // With the checksum on, EAN13 adds the thirteenth digit itself, so a text that already has
    // thirteen is refused.
    EXPECT_THROW(Settings(bcCodeEAN13, true, "4006381333931").Alterations(), EAssertionFailed);
    EXPECT_THROW(Settings(bcCode93, false, "abc").Alterations(), Exception);
    // Code 128 B can carry the letter, but the check digit can only be worked out from digits.
    EXPECT_THROW(Settings(bcCodeEAN128B, true, "A1").Alterations(), EConvertError);
}

// Cuts blanks and control characters from both ends for the numeric types and leaves other types
// alone, where a space is data. The result is a view into the argument, so the caller must keep
// that string alive.
std::string_view AsEncoded(TBarcodeType typ, std::string_view t)
{
    if (BarcodeTypeTable[typ].NumericOnly) {
        // The cast keeps bytes from 0x80 up: as a signed char they would be negative and pass for
        // blanks. The test for empty comes first because front() needs a character.
        while (!t.empty() && static_cast<unsigned char>(t.front()) <= ' ')
            t.remove_prefix(1);
        while (!t.empty() && static_cast<unsigned char>(t.back()) <= ' ')
            t.remove_suffix(1);
    }
    return t;
}

// The data the symbol carries if the report is right: Text with every
// change it lists applied (its places count in Text as given).
std::string Carried(const TBarcode& b, const std::vector<TAlteration>& report)
{
    const std::string_view text = b.Text;
    // These pieces have no place in Text and are joined around it at the end.
    std::string zeros, check, start, stop;
    std::map<std::size_t, std::string> at;  // 1-based position: what the symbol has there
    for (const TAlteration& a : report) {
        switch (a.Kind) {
        case ZerosPrepended: zeros = a.Characters; break;
        case CheckAdded: check = a.Characters; break;
        // Characters holds the start and the stop in that order, "AB" for the default frame.
        case StartStopAdded: start = a.Characters.substr(0, 1); stop = a.Characters.substr(1); break;
        case Skipped: at[a.Position] = ""; break;
        case ReplacedBySpace: at[a.Position] = " "; break;
        case CheckDigitReplaced: at[a.Position] = a.Right; break;
        case DigitsDropped:
            // One entry covers a run of digits: EAN8's "123456789" reports "12" at position 1,
            // which blanks places 1 and 2.
            for (std::size_t i = 0; i < a.Characters.size(); ++i)
                at[a.Position + i] = "";
            break;
        // The remaining kinds leave the data as it is. A wrong check digit, for one, is drawn as
        // typed.
        default: break;
        }
    }
    std::string data;
    // Runs from 1 to match the positions in the report.
    for (std::size_t i = 1; i <= text.size(); ++i) {
        const auto it = at.find(i);
        data += it == at.end() ? std::string(1, text[i - 1]) : it->second;
    }
    // Blanks go only after the changes are applied, as cutting them first would shift the
    // positions. UPC_A's " 0123456789050\t" loses its place 14, the last '0', and then its ends,
    // leaving "012345678905".
    return start + zeros + std::string(AsEncoded(b.Typ, data)) + check + stop;
}

bool Has(const std::vector<TAlteration>& report, TAlterationKind kind)
{
    for (const TAlteration& a : report)
        if (a.Kind == kind)
            return true;
    return false;
}

// Prefix is what the readers print ahead of the carried data. For UPC-E it is the number system
// digit, which Text does not hold: "123456" gains check digit 5 and reads as "01234565".
struct DecoderRule {
    const char* Format;
    std::string Prefix = {};
};

// zbar, the second reader, for the symbologies it reads as zxing-cpp does
// (it reads no full-ASCII Code 39 nor UPC-E of number system 1).
bool ZbarReads(TBarcodeType typ)
{
    return typ != bcCode39Extended && typ != bcCodeUPC_E1;
}

// Presence in this map decides which test takes a type. A type used in CarryCases but left out
// here needs its own case in the Zint test's switch, which otherwise fails with "no oracle".
std::map<TBarcodeType, DecoderRule> DecoderRules()
{
    return {{bcCode_2_5_interleaved, {"ITF"}}, {bcCode39, {"Code39"}}, {bcCode39Extended, {"Code39"}},
            {bcCode128A, {"Code128"}},         {bcCode128B, {"Code128"}}, {bcCode128C, {"Code128"}},
            {bcCode93, {"Code93"}},            {bcCode93Extended, {"Code93"}}, {bcCodeCodabar, {"Codabar"}},
            {bcCodeEAN8, {"EAN-8"}},           {bcCodeEAN13, {"EAN-13"}}, {bcCodeUPC_A, {"UPC-A"}},
            {bcCodeUPC_E0, {"UPC-E", "0"}},    {bcCodeUPC_E1, {"UPC-E", "1"}}, {bcCodeEAN128A, {"Code128"}},
            {bcCodeEAN128B, {"Code128"}},      {bcCodeEAN128C, {"Code128"}}};
}

// Has no expected result: the test derives it from the report, so a new row needs nothing but a
// text.
struct CarryCase {
    TBarcodeType Typ;
    bool Checksum;
    std::string Text;
};

void PrintTo(const CarryCase& c, std::ostream* os)
{
    *os << BarcodeTypeTable[c.Typ].DisplayName << (c.Checksum ? " +check" : "") << " \"" << Printable(c.Text)
        << "\"";
}

// Both ends are included. The counter is an int because a signed char could not go past 127, and
// Range(86, 127) would not end.
std::string Range(int first, int last)
{
    std::string s;
    for (int c = first; c <= last; ++c)
        s += static_cast<char>(c);
    return s;
}

// The 43 characters in the order of their check values, 0 to 42. Their sum is 903 = 21 * 43, so
// with the checksum on the set gets '0' as its check character. '*' is missing because it frames
// the symbol.
const std::string Code39Set = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";

// Each symbology's whole alphabet, in pieces a symbol holds, and the texts
// that make each kind of change.
const CarryCase CarryCases[] = {
    {bcCode_2_5_interleaved, false, "0123456789"},
    {bcCode_2_5_interleaved, false, "1234567"},
    {bcCode_2_5_industrial, false, "0123456789"},
    {bcCode_2_5_matrix, false, "9876543210"},
    {bcCode39, false, Code39Set},
    {bcCode39, true, Code39Set},
    {bcCode39, true, "CODE39"},
    {bcCode39, false, "Ab*c1!"},
    {bcCode39Extended, false, Range(1, 42)},
    {bcCode39Extended, false, Range(43, 85)},
    {bcCode39Extended, false, Range(86, 127)},
    {bcCode39Extended, true, "Code 39"},
    {bcCode39Extended, false, "Gr\xC3\xB6\xC3\x9F" "e"},
    {bcCode128A, false, Range(32, 95)},
    {bcCode128A, false, "a\tB\x7F" "c"},
    {bcCode128B, false, Range(32, 126)},
    {bcCode128B, false, "caf\xC3\xA9\ttab"},
    {bcCode128C, false, "0123456789"},
    {bcCode128C, false, "98765"},
    {bcCode93, false, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%"},
    {bcCode93, false, "A[B"},
    {bcCode93, false, "X]AY"},
    {bcCode93Extended, false, Range(1, 42)},
    {bcCode93Extended, false, Range(43, 85)},
    {bcCode93Extended, false, Range(86, 127)},
    {bcCode93Extended, false, "\xC3\xA9" "12"},
    {bcCodeMSI, false, "0123456789"},
    {bcCodeMSI, true, "80523"},
    {bcCodePostNet, false, "0123456789"},
    {bcCodePostNet, false, " 90210 "},
    {bcCodeCodabar, false, "0123456789-$:/.+"},
    {bcCodeCodabar, false, "A40156B"},
    {bcCodeCodabar, false, "C40156D"},
    {bcCodeCodabar, false, "12x3a"},
    {bcCodeCodabar, false, "1A23"},
    {bcCodeEAN8, true, "1234567"},
    {bcCodeEAN8, true, "123"},
    {bcCodeEAN8, true, "123456789"},
    {bcCodeEAN8, false, "12345670"},
    {bcCodeEAN8, false, "12345671"},
    {bcCodeEAN8, false, "96385074"},
    {bcCodeEAN13, true, "400638133393"},
    {bcCodeEAN13, true, "12345"},
    {bcCodeEAN13, false, "4006381333931"},
    {bcCodeEAN13, false, "4006381333932"},
    {bcCodeEAN13, false, "978014300723"},
    {bcCodeUPC_A, true, "01234567890"},
    {bcCodeUPC_A, true, "1234567890"},
    {bcCodeUPC_A, true, "012345678900"},
    {bcCodeUPC_A, false, "0123456789050"},
    {bcCodeUPC_A, false, " 0123456789050\t"},
    {bcCodeUPC_A, false, "012345678900"},
    {bcCodeUPC_A, false, "036000291452"},
    {bcCodeUPC_E0, true, "123456"},
    {bcCodeUPC_E0, true, "1"},
    {bcCodeUPC_E0, false, "1234560"},
    {bcCodeUPC_E0, false, "123456"},
    {bcCodeUPC_E0, true, "12345678"},
    {bcCodeUPC_E1, true, "654321"},
    {bcCodeUPC_E1, false, "1234560"},
    {bcCodeUPC_Supp2, true, "7"},
    {bcCodeUPC_Supp2, false, "123"},
    {bcCodeUPC_Supp5, true, "51299"},
    {bcCodeUPC_Supp5, false, "123"},
    {bcCodeUPC_Supp5, false, "1234567"},
    {bcCodeEAN128A, false, Range(32, 95)},
    {bcCodeEAN128A, true, "1234"},
    {bcCodeEAN128A, false, "ab"},
    {bcCodeEAN128B, false, Range(32, 126)},
    {bcCodeEAN128B, true, "0123"},
    {bcCodeEAN128C, true, "0123"},
    {bcCodeEAN128C, false, "12345"},
};

class ReportAgainstDecoders : public ::testing::TestWithParam<CarryCase> {};

TEST_P(ReportAgainstDecoders, PredictWhatIsRead)
{
    const CarryCase& c = GetParam();
    TBarcode barcode = Settings(c.Typ, c.Checksum, c.Text);
    const std::vector<TAlteration> report = barcode.Alterations();
    // The expected data comes from the report and Text alone, never from the bars, so an error in
    // either the report or the drawing shows up as a difference.
    const std::string carried = Carried(barcode, report);
    const auto rules = DecoderRules();
    const auto rule = rules.find(c.Typ);
    ASSERT_NE(rule, rules.end()) << "no decoder; see the Zint test";

    test::DecodeOptions options;
    options.Formats = rule->second.Format;
    // Switched on for the extended type alone, because it turns pairs such as "+A" into one
    // character, while plain Code 39 carries them as two.
    options.Code39Extended = c.Typ == bcCode39Extended;
    // The predicted Codabar data includes its start and stop letters, so the reader has to return
    // them too.
    options.CodabarStartEnd = true;
    const test::Decoded read = test::Decode(test::RenderSymbol(barcode, 12, 40), options);
    if (Has(report, WrongCheckDigit)) {
        // The wrong digit is in the bars, so a reader that verifies it must refuse the symbol.
        EXPECT_FALSE(read.Found) << "read \"" << read.Text << "\"";
    } else if (Has(report, ShiftCharacter)) {
        // What the shifted pair turns into is not predicted, only that the reader does not return
        // the text as typed.
        EXPECT_NE(read.Text, c.Text);
    } else {
        ASSERT_TRUE(read.Found);
        EXPECT_EQ(Printable(read.Text), Printable(rule->second.Prefix + carried));
    }
    // zbarimg prints one symbol a line.
    if (!ZbarReads(c.Typ) || Has(report, ShiftCharacter) || carried.find_first_of("\r\n") != std::string::npos)
        return;
    // Told to read UPC-A, zbar reports an EAN-13 with a leading 0 as one.
    const QStringList upc = c.Typ == bcCodeUPC_A    ? QStringList{"-Supca.enable"}
                            : c.Typ == bcCodeUPC_E0 ? QStringList{"-Supce.enable"}
                                                    : QStringList{};
    const test::ZbarResult zbar = test::ZbarRead(test::RenderSymbol(barcode, 12, 40), upc);
    ASSERT_EQ(zbar.Error, "");
    if (Has(report, WrongCheckDigit)) {
        EXPECT_TRUE(zbar.Symbols.empty());
    } else {
        // Guards the index below and rules out a second, false reading from the same image.
        ASSERT_EQ(zbar.Symbols.size(), 1u);
        EXPECT_EQ(Printable(zbar.Symbols[0]), Printable(rule->second.Prefix + carried)) << "zbar";
    }
}

std::vector<CarryCase> DecodedCases()
{
    std::vector<CarryCase> cases;
    const auto rules = DecoderRules();
    // Drops the types left to Zint, and extended Code 39 with a check character, which has its own
    // test through CheckSymbolAlone.
    for (const CarryCase& c : CarryCases)
        if (rules.contains(c.Typ) && !(c.Typ == bcCode39Extended && c.Checksum))
            cases.push_back(c);
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Alterations, ReportAgainstDecoders, ::testing::ValuesIn(DecodedCases()));

// Extended Code 39's check character may be a shift character of its own,
// which a full-ASCII reader cannot take raw: the scan check verifies it.
TEST(ReportAgainstDecoders, Code39ExtendedCheckCharacterVerifiedByTheReader)
{
    for (const std::string text : {"Code 39", "a-b.c*", "lower case"}) {
        const TBarcode barcode = Settings(bcCode39Extended, true, text);
        const std::vector<TAlteration> report = barcode.Alterations();
        // Makes sure there is a check character to verify. For "Code 39" the values, shift
        // characters included, add up to 236, and 236 mod 43 = 21 stands for 'L'.
        ASSERT_TRUE(Has(report, CheckAdded)) << text;
        const TScanResult result = CheckSymbolAlone(barcode, text);
        EXPECT_EQ(result.Outcome, TScanOutcome::ReadsAsTyped) << text;
        // The text must come back without the check character.
        EXPECT_EQ(result.Read, text);
    }
}

// PostNet's digits, as Zint dumps them: five bars each, weights 7 4 2 1 0 of
// the full ones, 11 meaning 0; the frame bars stand outside.
std::string PostNetDigits(const std::vector<test::ModuleRow>& rows)
{
    std::string digits;
    // The upper row shows only the full bars; the lower row, taken next, shows the short ones as
    // well. A dump of fewer than two rows makes at() throw.
    const std::string& full = rows.at(0);
    std::vector<bool> tall;
    // Bars and spaces are one module each, so the bars stand in the even columns. The size test
    // covers an upper row shorter than the lower one.
    for (std::size_t x = 0; x < rows.at(1).size(); x += 2)
        tall.push_back(x < full.size() && full[x] == '1');
    constexpr int Weights[] = {7, 4, 2, 1, 0};
    // Starts behind the first frame bar and stops before the last: a ten-digit text with its check
    // digit has 57 bars, and d runs from 1 to 51.
    for (std::size_t d = 1; d + 5 < tall.size(); d += 5) {
        int value = 0;
        for (int k = 0; k < 5; ++k)
            value += tall[d + k] ? Weights[k] : 0;
        // A 9 is 7 + 2, and a 0 is 7 + 4 = 11, which the remainder turns into 0.
        digits += static_cast<char>('0' + value % 11);
    }
    return digits;
}

// Where no decoder reads the symbology, Zint encodes the data the report
// predicts, and must draw our symbol.
TEST(ReportAgainstZint, PredictWhatIsEncoded)
{
    for (const CarryCase& c : CarryCases) {
        if (DecoderRules().contains(c.Typ))
            continue;
        // One test walks through the whole table, so a failure needs the case's type and text
        // beside it.
        SCOPED_TRACE(::testing::PrintToString(c));
        TBarcode barcode = Settings(c.Typ, c.Checksum, c.Text);
        // One pixel per module, so that our rows can be compared directly with Zint's.
        barcode.SetModul(1);
        const std::vector<TAlteration> report = barcode.Alterations();
        const std::string carried = Carried(barcode, report);
        switch (c.Typ) {
        case bcCode_2_5_industrial:
        case bcCode_2_5_matrix:
            // Wide elements must be three modules here, or the rows would differ even for the same
            // data.
            barcode.Ratio = 3.0;  // Zint's 2 of 5
            EXPECT_EQ(test::ModuleRows(barcode),
                      test::ZintDump(c.Typ == bcCode_2_5_industrial ? "C25IND" : "C25STANDARD", carried));
            break;
        case bcCodeMSI:
            // By default Zint adds no check digit of its own: it draws the reported one as data.
            EXPECT_EQ(test::ModuleRows(barcode), test::ZintDump("MSI_PLESSEY", carried));
            break;
        case bcCodePostNet: {
            barcode.Ratio = 1.0;  // Zint spaces the bars by one module
            // Zint adds PostNet's check digit itself, so it gets the typed digits without blanks,
            // not the predicted data.
            const std::vector<test::ModuleRow> zint =
                test::ZintDump("POSTNET", std::string(AsEncoded(c.Typ, barcode.Text)));
            EXPECT_EQ(test::ModuleRows(barcode), zint);
            // Reading the bars back tests the reported check digit: the digits of "90210" add up
            // to 12, 8 completes 20, and both sides must be "902108".
            EXPECT_EQ(PostNetDigits(zint), carried);
            break;
        }
        case bcCodeUPC_Supp2:
        case bcCodeUPC_Supp5:
            // Given two or five digits, EANX draws an add-on alone. The predicted data has that
            // length after filling or cutting: "123" becomes "00123" and "1234567" becomes
            // "12345".
            EXPECT_EQ(test::ModuleRows(barcode), test::ZintDump("EANX", carried));
            break;
        default:
            // Makes a type without a comparison fail, where falling through would let it pass
            // untested.
            ADD_FAILURE() << "no oracle";
        }
    }
}

}  // namespace
}  // namespace qelvo
