// SPDX-License-Identifier: MIT
// ITF-14, EAN-14, SSCC-18 and the book numbers: check digits computed and
// verified, and the same modules as Zint draws for random keys.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "Barcode.h"
#include "BarcodeErrors.h"
#include "BookNumbers.h"
#include "Logistics.h"
#include "ZintLibrary.h"
#include "bcchksum.h"

using namespace qelvo;

namespace {

// Zint's symbology numbers.
constexpr int ZintEANX = 13, ZintISBNX = 69, ZintEAN14 = 72, ZintNVE18 = 75, ZintITF14 = 89;

std::string Refusal(auto f)
{
    try {
        f();
    } catch (const Exception& e) {
        return e.what();
    }
    return "(accepted)";
}

std::string RandomDigits(std::mt19937& random, int n)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += static_cast<char>('0' + random() % 10);
    return s;
}

std::string Modules(TBarcodeType typ, const std::string& text, double ratio = 2.0)
{
    TBarcode b;
    b.Typ = typ;
    b.Text = text;
    b.Ratio = ratio;
    return test::LineModules(b.EncodeLines(), ratio == 2.0 ? 2 : static_cast<int>(ratio));
}

}  // namespace

TEST(Logistics, KeysGetOrKeepTheirCheckDigit)
{
    // GS1's example GTIN 0950110153000 has check digit 3.
    EXPECT_EQ(GTIN14Digits("0950110153000"), "09501101530003");
    EXPECT_EQ(GTIN14Digits("09501101530003"), "09501101530003");
    EXPECT_EQ(SSCC18Digits("09501101530000001"), "095011015300000010");
    EXPECT_EQ(EAN14ElementString("0950110153000"), "(01)09501101530003");
    EXPECT_EQ(SSCC18ElementString("095011015300000010"), "(00)095011015300000010");
    EXPECT_EQ(Refusal([] { GTIN14Digits("09501101530004"); }), "GTIN-14: check digit 4 is wrong, the right one is 3");
    EXPECT_EQ(Refusal([] { GTIN14Digits("123"); }), "GTIN-14 takes 13 digits or 14 with the check digit, not 3");
    EXPECT_EQ(Refusal([] { SSCC18Digits("0950110153000000A"); }), "SSCC-18 must be numeric");
}

TEST(Logistics, SameModulesAsZintForRandomKeys)
{
    std::mt19937 random(14);
    for (int i = 0; i < 200; ++i) {
        const std::string gtin = RandomDigits(random, 13);
        const std::string sscc = RandomDigits(random, 17);
        SCOPED_TRACE(gtin + " " + sscc);
        // Zint draws interleaved 2 of 5 at 3:1.
        EXPECT_EQ(Modules(bcCodeITF14, gtin, 3.0), test::ZintModules(ZintITF14, gtin));
        EXPECT_EQ(Modules(bcCodeEAN14, gtin), test::ZintModules(ZintEAN14, gtin));
        EXPECT_EQ(Modules(bcCodeSSCC18, sscc), test::ZintModules(ZintNVE18, sscc));
    }
}

TEST(BookNumbers, AsEAN13)
{
    const struct {
        std::string Typed;
        std::string EAN13;
        std::string Line;
    } books[] = {
        {"0-14-300723-8", "9780143007234", "ISBN 9780143007234"},
        {"978-0-14-300723-4", "9780143007234", "ISBN 978-0-14-300723-4"},
        {"ISBN 0 8044 2957 X", "9780804429573", "ISBN 9780804429573"},
        {"979-10-90636-07-1", "9791090636071", "ISBN 979-10-90636-07-1"},
    };
    for (const auto& b : books) {
        SCOPED_TRACE(b.Typed);
        const TBookNumber n = ISBNToEAN13(b.Typed);
        EXPECT_EQ(n.EAN13, b.EAN13);
        EXPECT_EQ(n.Line, b.Line);
        EXPECT_EQ(Modules(bcCodeISBN, b.Typed), test::ZintModules(ZintISBNX, b.EAN13));
    }
    // ISSN 0317-8471: 977, its first seven digits, 00, the EAN check digit;
    // the issue after it is the add-on.
    for (const char* typed : {"0317-8471 05", "03178471+05", "ISSN 0317-8471-05"})
        EXPECT_EQ(ISSNToEAN13(typed).AddOn, "05") << typed;
    const TBookNumber issn = ISSNToEAN13("0317-8471+05");
    EXPECT_EQ(issn.EAN13, Modulo10CheckDigit("977" "0317847" "00"));
    EXPECT_EQ(issn.AddOn, "05");
    EXPECT_EQ(issn.Line, "ISSN 0317-8471");
    EXPECT_EQ(Modules(bcCodeISSN, "0317-8471"), test::ZintModules(ZintEANX, issn.EAN13));
    // ISMN: the old M form and 979-0 carry the same check digit.
    EXPECT_EQ(ISMNToEAN13("M-2306-7118-7").EAN13, "9790230671187");
    EXPECT_EQ(ISMNToEAN13("979-0-2306-7118-7").EAN13, "9790230671187");

    const struct {
        std::string Typed;
        std::string Message;
        TBookNumber (*Convert)(std::string_view);
    } refusals[] = {
        {"0-14-300723-4", "ISBN: check digit 4 is wrong, the right one is 8", ISBNToEAN13},
        {"977-0-14-300723-4", "ISBN: an ISBN-13 begins with 978 or 979, not 977", ISBNToEAN13},
        {"9790230671187", "ISBN: 979-0 is the ISMN's prefix", ISBNToEAN13},
        {"12345", "ISBN: 10 or 13 digits are needed, not 5", ISBNToEAN13},
        {"0317-8472", "ISSN: check digit 2 is wrong, the right one is 1", ISSNToEAN13},
        {"0317-8471+5", "ISSN: the issue number takes two digits, not '5'", ISSNToEAN13},
        {"03178471+", "ISSN: the issue number takes two digits, not ''", ISSNToEAN13},
        {"M-2306-7118-0", "ISMN: check digit 0 is wrong, the right one is 7", ISMNToEAN13},
        {"978-0-2306-7118-7", "ISMN: an ISMN begins with 979-0, not 9780", ISMNToEAN13},
    };
    for (const auto& r : refusals)
        EXPECT_EQ(Refusal([&] { r.Convert(r.Typed); }), r.Message) << r.Typed;
}
