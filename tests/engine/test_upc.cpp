// SPDX-License-Identifier: MIT
// UPC-A, UPC-E0 and UPC-E1: the worked examples, what Text holds afterwards,
// and real decoding with zxing-cpp and zbar.
#include <gtest/gtest.h>

#include "Barcode.h"
#include "Decoding.h"
#include "EngineFixtures.h"
#include "Rendering.h"
#include "Zbar.h"

using namespace qelvo;
using test::Make;

namespace {

// Symbols that several cases share, named by the code they carry.
constexpr const char* UpcA123456789012 = "50516151516080505260625050805050525151527051715061606061505";
constexpr const char* UpcA012345678905 = "50526051615151608050526062505050505352515152705171505170505";
constexpr const char* UpcAZeros = "50526052605260526052605260505050715071507150715071507150505";
constexpr const char* UpcE0123456 = "505061615160805170507150508050505";  // check digit 5
constexpr const char* UpcE1123456 = "505161515160535170506253505050505";  // check digit 2

}  // namespace

TEST(UPC, WorkedExamplesAndEdgeCases)
{
    const test::TextAfterCase table[] = {
        // Checksum on with the 11 data digits: the check digit is appended.
        {bcCodeUPC_A, "12345678901", true, "123456789012", UpcA123456789012},
        {bcCodeUPC_A, "012345678905", false, "012345678905", UpcA012345678905},
        // A full text keeps its data digits and gets the computed check digit.
        {bcCodeUPC_A, "012345678900", true, "012345678905", UpcA012345678905},
        {bcCodeUPC_A, "1234567890123", true, "123456789012", UpcA123456789012},
        {bcCodeUPC_A, "1234567890123", false, "1234567890123", UpcA123456789012},
        {bcCodeUPC_A, "", true, "000000000000", UpcAZeros},
        {bcCodeUPC_A, "", false, "000000000000", UpcAZeros},
        // Short texts are the data digits, with zeros in front.
        {bcCodeUPC_A, "42", true, "000000000420", "50526052605260526052605260505050715071507150507160617150505"},
        {bcCodeUPC_E0, "1234567", true, "1234565", UpcE0123456},
        {bcCodeUPC_E1, "1234567", true, "1234562", UpcE1123456},
        {bcCodeUPC_E0, "1234567", false, "1234567", UpcE0123456},
        {bcCodeUPC_E1, "1234567", false, "1234567", UpcE1123456},
        {bcCodeUPC_E0, "", true, "0000000", "505051705170517260526052605050505"},
        {bcCodeUPC_E1, "", true, "0000007", "505260505172605051726050517050505"},
        {bcCodeUPC_E0, "123456", true, "1234565", UpcE0123456},
        {bcCodeUPC_E1, "123456", true, "1234562", UpcE1123456},
        {bcCodeUPC_E0, "12345678", true, "1234565", UpcE0123456},
        {bcCodeUPC_E0, "12345678", false, "12345678", UpcE0123456},
        // Checksum off fits to seven digits: the data are 012345, check digit 7.
        {bcCodeUPC_E0, "123456", false, "0123456", "505051716151606080517050625050505"},
    };
    for (const test::TextAfterCase& c : table) {
        TBarcode b = test::ExpectStableEncoding(c);
        EXPECT_EQ(b.Width(), c.typ == bcCodeUPC_A ? 95 : 51) << c.text;
    }
}

TEST(UPC, CheckDigitIsComputedEvenWithCsmNone)
{
    // UPC has no symbol without its check digit.
    const std::pair<TBarcodeType, const char*> table[] = {
        {bcCodeUPC_A, "12345678901"}, {bcCodeUPC_A, ""},     {bcCodeUPC_A, "1234567890123"},
        {bcCodeUPC_E0, "1234567"},    {bcCodeUPC_E0, "42"},  {bcCodeUPC_E1, "1234567"},
        {bcCodeUPC_E1, ""},
    };
    for (const auto& [typ, text] : table) {
        for (const bool checksum : {true, false}) {
            TBarcode mod10 = Make(typ, text, checksum);
            TBarcode none = Make(typ, text, checksum, csmNone);
            EXPECT_EQ(none.EncodeLines(), mod10.EncodeLines()) << text << " " << checksum;
            EXPECT_EQ(none.Text, mod10.Text) << text << " " << checksum;
        }
    }
}

TEST(UPC, TypedCheckDigitOfUPCEIsNeitherDrawnNorRead)
{
    // The parities always come from the computed check digit.
    for (const TBarcodeType typ : {bcCodeUPC_E0, bcCodeUPC_E1}) {
        const std::string reference = Make(typ, "6543210", false).EncodeLines();
        for (const char* text : {"6543211", "6543219", "654321"})
            EXPECT_EQ(Make(typ, text, true).EncodeLines(), reference) << text;
    }
}

TEST(UPCDecode, ZxingReadsUPCA)
{
    struct Case {
        const char* typed;
        bool checksum;
        const char* reads;
    };
    const Case table[] = {
        {"12345678901", true, "123456789012"},   {"03600029145", true, "036000291452"},
        {"036000291452", false, "036000291452"}, {"42", true, "000000000420"},
        {"", true, "000000000000"},              {"07252727307", true, "072527273076"},
        {"888888888880", true, "888888888886"},  {"0123456789012", true, "012345678905"},
    };
    for (const Case& c : table) {
        for (const int modul : {1, 2, 3}) {
            TBarcode b = Make(bcCodeUPC_A, c.typed, c.checksum);
            b.SetModul(modul);
            const auto decoded = qelvo::test::Decode(qelvo::test::RenderSymbol(b), {.Formats = "UPC-A"});
            ASSERT_TRUE(decoded.Found) << c.typed << " modul " << modul;
            EXPECT_EQ(decoded.Format, "UPC-A");
            EXPECT_EQ(decoded.Text, c.reads) << c.typed;
            EXPECT_EQ(b.Text, c.reads) << c.typed;
        }
    }
}

namespace {

// UPC-E codes by the last digit, which chooses how the six digits expand,
// with the number system and the check digit of that expansion.
struct UpcECase {
    const char* digits;
    const char* readsE0;
    const char* readsE1;
};

constexpr UpcECase UpcECodes[] = {
    {"123450", "01234505", "11234502"}, {"654321", "06543217", "16543214"},
    {"112342", "01123423", "11123420"}, {"890123", "08901238", "18901235"},
    {"567894", "05678949", "15678946"}, {"123455", "01234558", "11234555"},
    {"246806", "02468068", "12468065"}, {"135797", "01357974", "11357971"},
    {"000008", "00000086", "10000083"}, {"987659", "09876590", "19876597"},
    {"000000", "00000000", "10000007"},
};

}  // namespace

TEST(UPCDecode, ZxingReadsUPCEWithTheCheckDigitOfTheExpansion)
{
    for (const UpcECase& c : UpcECodes) {
        for (const TBarcodeType typ : {bcCodeUPC_E0, bcCodeUPC_E1}) {
            const std::string reads = typ == bcCodeUPC_E0 ? c.readsE0 : c.readsE1;
            for (const int modul : {1, 2, 3}) {
                TBarcode b = Make(typ, c.digits, true);
                b.SetModul(modul);
                const auto decoded = qelvo::test::Decode(qelvo::test::RenderSymbol(b), {.Formats = "UPC-E"});
                ASSERT_TRUE(decoded.Found) << c.digits << " " << typ << " modul " << modul;
                EXPECT_EQ(decoded.Format, "UPC-E");
                EXPECT_EQ(decoded.Text, reads) << c.digits;
                // Text is the code without its number system.
                EXPECT_EQ(b.Text, reads.substr(1)) << c.digits;
            }
            // Checksum off draws the same symbol for the six digits.
            TBarcode off = Make(typ, std::string(c.digits) + "0", false);
            off.SetModul(2);
            EXPECT_EQ(qelvo::test::Decode(qelvo::test::RenderSymbol(off), {.Formats = "UPC-E"}).Text, reads);
        }
    }
}

TEST(UPCDecode, ZbarReadsUPCAAndUPCE0)
{
    // zbar does not read UPC-E with number system 1.
    const QStringList upc{"-Supca.enable", "-Supce.enable"};
    for (const UpcECase& c : UpcECodes) {
        TBarcode b = Make(bcCodeUPC_E0, c.digits, true);
        b.SetModul(2);
        const auto read = qelvo::test::ZbarRead(qelvo::test::RenderSymbol(b), upc);
        ASSERT_EQ(read.Error, "");
        EXPECT_EQ(read.Symbols, std::vector<std::string>{c.readsE0}) << c.digits;
    }
    for (const char* typed : {"12345678901", "03600029145", "42"}) {
        TBarcode b = Make(bcCodeUPC_A, typed, true);
        b.SetModul(2);
        const auto read = qelvo::test::ZbarRead(qelvo::test::RenderSymbol(b), upc);
        ASSERT_EQ(read.Error, "");
        EXPECT_EQ(read.Symbols, std::vector<std::string>{b.Text}) << typed;
    }
}
