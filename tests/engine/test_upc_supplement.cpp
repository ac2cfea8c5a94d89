// SPDX-License-Identifier: MIT
// The 2- and 5-digit UPC add-ons: the worked examples, the check value, and
// real decoding beside an EAN-13 symbol and on their own.
#include <gtest/gtest.h>

#include <algorithm>


#include "Barcode.h"
#include "Decoding.h"
#include "EngineFixtures.h"
#include "Rendering.h"
#include "UPC.h"
#include "Zbar.h"

using namespace qelvo;

namespace {

// Draws the add-ons and compares them with fixed line codes, with the results of
// SupplementCheckDigit and with what zxing and zbar read. Encoding with the checksum on rewrites
// Text ("12" becomes "125"), so the loops build a new TBarcode for each symbol they encode. The
// check value gets no bars of its own. It picks the parity pattern of the 5-digit add-on, while
// the 2-digit one takes its pattern from the number mod 4, so the readers give back just two or
// five digits.
TBarcode AddOn(TBarcodeType typ, const std::string& text, bool checksum = true)
{
    return test::Make(typ, text, checksum);
}

// The add-on nine modules to the right of an EAN-13 symbol, as on goods,
// with a quiet zone of ten modules around both.
QImage RenderBesideEAN13(const std::string& ean13, TBarcode& addOn)
{
    const int modul = addOn.Modul();
    // All distances scale with the module width. SetModul must come before main.Width(), or the
    // add-on's Left would rest on another module width. At modul 1 the 95-module main symbol
    // starts at 10 and ends before 105, so the add-on starts at 114.
    const int margin = 10 * modul;
    const int height = 60;
    TBarcode main = test::Make(bcCodeEAN13, ean13, true);
    main.SetModul(modul);
    main.Height = addOn.Height = height;
    main.Left = main.Top = addOn.Top = margin;
    addOn.Left = margin + main.Width() + 9 * modul;

    // The extra row is there because bars reach down to y = height inclusive, which makes height +
    // 1 rows: 60 + 1 + 20 = 81 at modul 1.
    return test::PaintOnImage({&main, &addOn}, addOn.Left + addOn.Width() + margin, height + 1 + 2 * margin);
}

}  // namespace

TEST(UPCSupplement, WorkedExamplesAndEdgeCases)
{
    // Columns are type, text, checksum, Text after encoding, and line code. In the code 5 to 8 are
    // bars and 0 to 3 spaces, one to four modules wide at Ratio 2. Surplus digits at the end never
    // reach the bars, so "123456" gives the lines of "12345" whether the checksum is on or off.
    const test::TextAfterCase table[] = {
        {bcCodeUPC_Supp5, "12345", true, "123451", "5060616051516050535050526050625"},
        {bcCodeUPC_Supp5, "54495", true, "544959", "5060625050526051705052506050715"},
        {bcCodeUPC_Supp2, "12", true, "125", "5061615051516"},
        {bcCodeUPC_Supp2, "13", false, "13", "5061615050535"},
        {bcCodeUPC_Supp5, "", true, "000000", "5060517050517052605052605052605"},
        {bcCodeUPC_Supp5, "1234", true, "012344", "5062605050616051606050805050526"},
        {bcCodeUPC_Supp5, "123456", true, "123451", "5060616051516050535050526050625"},
        {bcCodeUPC_Supp5, "123456", false, "123456", "5060616051516050535050526050625"},
        {bcCodeUPC_Supp2, "", true, "000", "5062605052605"},
        {bcCodeUPC_Supp2, "123", false, "123", "5061615051516"},
        {bcCodeUPC_Supp2, "99", true, "998", "5061507051507"},
        {bcCodeUPC_Supp2, "", false, "00", "5062605052605"},
    };
    for (const test::TextAfterCase& c : table) {
        TBarcode b = test::ExpectStableEncoding(c);
        b.Ratio = 2.0;
        // The start takes 4 modules, a digit 7, and a separator 2: 4 + 5 * 7 + 4 * 2 = 47, and 4 +
        // 2 * 7 + 2 = 20.
        EXPECT_EQ(b.Width(), c.typ == bcCodeUPC_Supp5 ? 47 : 20) << c.text;
    }
}

TEST(UPCSupplement, ParitiesFollowTheStandardTables)
{
    // The 5-digit add-on by check value, the 2-digit one by value mod 4;
    // 'E' characters come from set B, 'o' from set A.
    const char* setA[] = {"2605", "1615", "1516", "0805", "0526", "0625", "0508", "0706", "0607", "2506"};
    // Set B holds the widths of set A in reverse: 0 is 3-2-1-1 in set A and 1-1-2-3 here.
    const char* setB[] = {"0517", "0616", "1606", "0535", "1705", "0715", "3505", "1525", "2515", "1507"};
    const char* supp5[] = {"EEooo", "EoEoo", "EooEo", "EoooE", "oEEoo",
                           "ooEEo", "oooEE", "oEoEo", "oEooE", "ooEoE"};
    // The pattern is the remainder in binary with E as 1: 13 mod 4 = 1 gives "oE".
    const char* supp2[] = {"oo", "oE", "Eo", "EE"};
    const auto expected = [&](const std::string& digits, const std::string& parity) {
        std::string lines = "506";
        for (std::size_t i = 0; i < digits.size(); ++i) {
            if (i != 0)
                lines += "05";
            lines += (parity[i] == 'E' ? setB : setA)[digits[i] - '0'];
        }
        return lines;
    };
    for (int v = 0; v < 100; ++v) {
        // Adding 100 and cutting the first character keeps the leading zero: 7 becomes "107", then
        // "07".
        const std::string digits = std::to_string(100 + v).substr(1);
        TBarcode b = AddOn(bcCodeUPC_Supp2, digits);
        EXPECT_EQ(b.EncodeLines(), expected(digits, supp2[v % 4])) << digits;
    }
    // 0000c: the fifth digit alone sets the check value, 3 * d5 mod 10.
    for (int d5 = 0; d5 < 10; ++d5) {
        const std::string digits = "0000" + std::to_string(d5);
        TBarcode b = AddOn(bcCodeUPC_Supp5, digits);
        // Since 3 and 10 share no factor, the ten digits reach all ten patterns: d5 = 7 gives 21
        // mod 10 = 1, so "EoEoo".
        EXPECT_EQ(b.EncodeLines(), expected(digits, supp5[3 * d5 % 10])) << digits;
    }
}

TEST(UPCSupplement, CheckDigitReplacesThePlaceholder)
{
    // The last character is a placeholder and is overwritten whatever it is, even 'x'. The digits
    // before it weigh 3, 9, 3, ... from the right: "120" gives 2 * 3 + 1 * 9 = 15, so 5.
    const std::pair<const char*, const char*> table[] = {
        {"000000", "000000"}, {"90000", "90001"}, {"123450", "123451"}, {"544950", "544959"},
        {"120", "125"},       {"990", "998"},     {"7", "0"},           {"", "0"},
        {"12345x", "123451"},
    };
    for (const auto& [in, out] : table)
        EXPECT_EQ(SupplementCheckDigit(in), out) << in;
    // The 'a' stands before the placeholder, so it has to be converted and raises.
    EXPECT_THROW(SupplementCheckDigit("1a30"), EConvertError);
}

TEST(UPCSupplement, CheckSumMethodPlaysNoPart)
{
    for (const TBarcodeType typ : {bcCodeUPC_Supp2, bcCodeUPC_Supp5}) {
        TBarcode mod10 = AddOn(typ, "4711");
        TBarcode none = AddOn(typ, "4711");
        none.CheckSumMethod = csmNone;
        // This must run before Text is compared, because encoding is what changes Text.
        EXPECT_EQ(none.EncodeLines(), mod10.EncodeLines());
        EXPECT_EQ(none.Text, mod10.Text);
    }
}

TEST(UPCSupplementDecode, ZxingReadsTheAddOnBesideEAN13)
{
    struct Case {
        TBarcodeType typ;
        const char* text;
        const char* addOn;
    };
    const Case table[] = {
        {bcCodeUPC_Supp2, "12", "12"},   {bcCodeUPC_Supp2, "13", "13"},
        {bcCodeUPC_Supp2, "54", "54"},   {bcCodeUPC_Supp2, "99", "99"},
        {bcCodeUPC_Supp2, "", "00"},     {bcCodeUPC_Supp5, "12345", "12345"},
        {bcCodeUPC_Supp5, "54495", "54495"}, {bcCodeUPC_Supp5, "90000", "90000"},
        {bcCodeUPC_Supp5, "1234", "01234"}, {bcCodeUPC_Supp5, "52495", "52495"},
    };
    for (const Case& c : table) {
        for (const int modul : {1, 2, 3}) {
            TBarcode addOn = AddOn(c.typ, c.text);
            addOn.SetModul(modul);
            const auto decoded = qelvo::test::Decode(RenderBesideEAN13("400638133393", addOn),
                                                     {.Formats = "EAN-13", .RequireAddOn = true});
            ASSERT_TRUE(decoded.Found) << c.text << " modul " << modul;
            // The Text read holds the main symbol's 13 digits, a space and the add-on's digits.
            // The thirteenth, 1, is the check digit added to the twelve given.
            EXPECT_EQ(decoded.Text, std::string("4006381333931 ") + c.addOn) << c.text;
        }
    }
}

TEST(UPCSupplementDecode, ZbarReadsTheAddOnAloneAndBesideEAN13)
{
    const QStringList addOns{"-Sean2.enable", "-Sean5.enable"};
    const std::pair<TBarcodeType, const char*> table[] = {
        {bcCodeUPC_Supp2, "12"},    {bcCodeUPC_Supp2, "07"},    {bcCodeUPC_Supp2, "99"},
        {bcCodeUPC_Supp2, "46"},    {bcCodeUPC_Supp5, "12345"}, {bcCodeUPC_Supp5, "54495"},
        {bcCodeUPC_Supp5, "00000"}, {bcCodeUPC_Supp5, "90000"}, {bcCodeUPC_Supp5, "24680"},
    };
    for (const auto& [typ, text] : table) {
        // Both settings must read alike, as the checksum changes Text but no bar.
        for (const bool checksum : {true, false}) {
            TBarcode alone = AddOn(typ, text, checksum);
            alone.SetModul(2);
            const auto read = qelvo::test::ZbarRead(qelvo::test::RenderSymbol(alone), addOns);
            ASSERT_EQ(read.Error, "");
            EXPECT_EQ(read.Symbols, std::vector<std::string>{text}) << text;
        }
        TBarcode beside = AddOn(typ, text);
        beside.SetModul(2);
        auto read = qelvo::test::ZbarRead(RenderBesideEAN13("400638133393", beside), addOns);
        ASSERT_EQ(read.Error, "");
        std::vector<std::string> expected{text, "4006381333931"};
        // zbar reports the two symbols separately. Sorting both lists keeps the comparison free of
        // the order in which it finds them.
        std::sort(expected.begin(), expected.end());
        std::sort(read.Symbols.begin(), read.Symbols.end());
        EXPECT_EQ(read.Symbols, expected) << text;
    }
}
