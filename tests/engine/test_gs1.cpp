// SPDX-License-Identifier: MIT
// GS1 element strings: the three ways of writing them, every AI of GS1's
// table with valid data, and one refusal per rule.
#include <gtest/gtest.h>

#include <string>

#include "BarcodeErrors.h"
#include "GS1.h"
#include "GS1Samples.h"

using namespace qelvo;

namespace {

// GS1's own example: a GTIN, an expiry date and a batch.
const std::string Gtin = "09501101530003";
const std::string Expiry = "270101";
const std::string Batch = "AB-123";
const std::string Serial = "XYZ";

std::string Refusal(const std::string& text, char fnc1 = GS1DefaultFNC1)
{
    try {
        ParseGS1(text, fnc1);
    } catch (const Exception& e) {
        return e.what();
    }
    return "(accepted)";
}

}  // namespace

TEST(GS1, TheThreeFormsGiveOneElementString)
{
    // The batch is of no predefined length: a separator follows it when a
    // field comes after, none when it is last.
    const std::string message = "01" + Gtin + "17" + Expiry + "10" + Batch + GS1GroupSeparator + "21" + Serial;
    const std::string human = "(01)" + Gtin + "(17)" + Expiry + "(10)" + Batch + "(21)" + Serial;
    const struct {
        std::string Text;
        char FNC1;
    } forms[] = {
        {human, GS1DefaultFNC1},
        {"[01]" + Gtin + "[17]" + Expiry + "[10]" + Batch + "[21]" + Serial, GS1DefaultFNC1},
        {"01" + Gtin + "17" + Expiry + "10" + Batch + "^21" + Serial, GS1DefaultFNC1},
        {"^01" + Gtin + "17" + Expiry + "10" + Batch + "^21" + Serial, GS1DefaultFNC1},
        {"01" + Gtin + "17" + Expiry + "10" + Batch + "~21" + Serial, '~'},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.Text);
        const TGS1ElementString e = ParseGS1(form.Text, form.FNC1);
        EXPECT_EQ(e.Message, message);
        EXPECT_EQ(e.HumanReadable, human);
        ASSERT_EQ(e.Elements.size(), 4u);
        EXPECT_EQ(e.Elements[2].AI, "10");
        EXPECT_EQ(e.Elements[2].Data, Batch);
        EXPECT_EQ(e.SeparatorPositions, std::vector<std::size_t>{message.find(GS1GroupSeparator)});
    }
}

TEST(GS1, BracketsInDataAreEscaped)
{
    const TGS1ElementString e = ParseGS1("(01)" + Gtin + "(10)A\\(1)");
    EXPECT_EQ(e.Elements[1].Data, "A(1)");
}

TEST(GS1, EveryAIOfTheTableTakesValidData)
{
    const std::vector<std::string_view> ais = GS1KnownAIs();
    ASSERT_FALSE(ais.empty());
    EXPECT_EQ(ais.front(), "00");
    EXPECT_EQ(ais.back(), "99");
    for (const std::string_view ai : ais) {
        const std::string text = test::GS1SampleElementString(ai);
        SCOPED_TRACE(text);
        EXPECT_NO_THROW(ParseGS1(text));
    }
}

TEST(GS1, EachRuleRefusesWithTheAIAndTheRule)
{
    const struct {
        std::string Text;
        std::string Message;
    } cases[] = {
        {"(01)09501101530004", "AI (01): check digit 4 is wrong, the right one is 3"},
        {"(01)" + Gtin + "(17)271301", "AI (17): 271301 is not a date"},
        {"(01)" + Gtin + "(17)270230", "AI (17): 270230 is not a date"},
        {"(01)" + Gtin + "(17)270100", "(accepted)"},  // day 00: the month's end
        {"(01)" + Gtin + "(7006)270100", "AI (7006): 270100 is not a date"},
        {"(10)" + Batch, "AI (10) needs one of (01) (02) (03) (8006) (8026)"},
        {"(01)" + Gtin + "(250)X", "AI (250) needs one of (01)+(21) (03)+(21) (8006)+(21)"},
        {"(01)" + Gtin + "(255)5012345678900", "AI (01) cannot stand with (255)"},
        {"(01)" + Gtin + "(3100)000100(3101)000010", "AI (3100) cannot stand with (3101)"},
        {"(01)0950110153000", "AI (01): 0950110153000 has 13 characters, 14 are needed"},
        {"(01)0950110153000A", "AI (01): 'A' is not a digit"},
        {"(01)" + Gtin + "(10)A#B", "AI (10): '#' is not one of GS1's 82 characters"},
        {"(01)" + Gtin + "(99)", "AI (99): no data, 1 to 90 characters are needed"},
        {"(01)" + Gtin + "(23)1", "AI (23) is not assigned"},
        {"(8004)AB123", "AI (8004): the company prefix at position 1 must begin with four digits"},
        // GS1's GMN example ends in its check pair 2K.
        {"(8013)1987654Ad4X4bL5ttr2310c2K", "(accepted)"},
        {"(8013)1987654Ad4X4bL5ttr2310c2L", "AI (8013): check characters 2L are wrong, the right ones are 2K"},
        {"(8007)GB82WEST12345698765433(415)5012345678900(8020)1", "AI (8007): GB82WEST12345698765433 is not a valid IBAN"},
        {"(01)" + Gtin + "(8001)00001234501211", "AI (8001): 0000 must not be zero"},
        {"(8006)0950110153000306" "05", "AI (8006): piece 6 of 5 is not a piece of the total"},
        {"(01)" + Gtin + "(7003)2701012460", "AI (7003): 2460 is not a time"},
        {"(01)" + Gtin + "(10)A(10)B", "AI (10) appears twice with different data"},
        {"(01)" + Gtin + "(10", "GS1 data: the AI at position 19 is not closed by )"},
        {"01" + Gtin + "2312", "GS1 data: no known AI begins at position 17 (2312)"},
        {"", "GS1 data: no AI given"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(Refusal(c.Text), c.Message);
    }
    EXPECT_EQ(Refusal("(01)" + Gtin + "(10)" + std::string(21, 'A')),
              "AI (10): " + std::string(21, 'A') + " has 21 characters, 1 to 20 are needed");
}

TEST(GS1, UnbracketedFieldsOfPredefinedLengthNeedNoSeparator)
{
    // (8006) has a fixed length but no predefined one: it ends with FNC1.
    const TGS1ElementString e = ParseGS1("8006095011015300030102^10A");
    ASSERT_EQ(e.Elements.size(), 2u);
    EXPECT_TRUE(e.Elements[0].NeedsSeparator);
    EXPECT_EQ(e.Message, std::string("8006095011015300030102") + GS1GroupSeparator + "10A");
    const TGS1ElementString sscc = ParseGS1("00095011015300000010^");
    EXPECT_EQ(sscc.Elements[0].Data, "095011015300000010");
    EXPECT_EQ(sscc.Message, "00095011015300000010");
}

// The code lists the AIs name, held to ISO's lists: each AI's sample
// element string with its value put in.
TEST(GS1, CountryAndCurrencyCodesAreISOs)
{
    const struct {
        std::string AI;
        std::string Value;  // in place of the AI's sample data
        std::string Message;
    } cases[] = {
        {"422", "250", "(accepted)"},
        {"422", "999", "AI (422): 999 is not an ISO 3166 country code"},
        {"422", "000", "AI (422): 000 is not an ISO 3166 country code"},
        // Each of the countries a component of its own.
        {"423", "250276040", "(accepted)"},
        {"423", "250277", "AI (423): 277 is not an ISO 3166 country code"},
        {"7030", "999ABC", "(accepted)"},
        {"7030", "250ABC", "(accepted)"},
        {"7030", "998ABC", "AI (7030): 998 is not an ISO 3166 country code or 999"},
        {"4307", "FR", "(accepted)"},
        {"4307", "XX", "AI (4307): XX is not an ISO 3166 alpha-2 country code"},
        {"4307", "fr", "AI (4307): fr is not an ISO 3166 alpha-2 country code"},
        {"3910", "978100", "(accepted)"},
        {"3910", "000100", "AI (3910): 000 is not an ISO 4217 currency code"},
        {"3931", "999100", "(accepted)"},  // 999 is ISO's code for no currency
        {"3931", "250100", "AI (3931): 250 is not an ISO 4217 currency code"},
        {"7252", "2", "(accepted)"},
        {"7252", "3", "AI (7252): 3 is not a sex code (0, 1, 2 or 9)"},
    };
    for (const auto& c : cases) {
        const std::string sample = test::GS1SampleElementString(c.AI);
        const std::string own = "(" + c.AI + ")" + test::GS1SampleData(c.AI);
        ASSERT_EQ(sample.rfind(own, 0), 0u) << sample;
        const std::string text = "(" + c.AI + ")" + c.Value + sample.substr(own.size());
        SCOPED_TRACE(text);
        EXPECT_EQ(Refusal(text), c.Message);
    }
}
