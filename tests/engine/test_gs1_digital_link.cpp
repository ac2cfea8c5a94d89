// SPDX-License-Identifier: MIT
// GS1 Digital Link URIs: each kind of primary key with its qualifiers and
// query, taken apart into the element string they stand for, and one
// refusal per rule.
#include <gtest/gtest.h>

#include <string>

#include "BarcodeErrors.h"
#include "GS1DigitalLink.h"

using namespace qelvo;

namespace {

const std::string Resolver = "https://id.gs1.org";
const std::string Gtin = "09501101530003";
const std::string Gln = "9501101530003";
const std::string Sscc = "095011015300000010";
const std::string Gs = std::string(1, GS1GroupSeparator);

std::string Refusal(const std::string& uri)
{
    try {
        ParseGS1DigitalLink(uri);
    } catch (const Exception& e) {
        return e.what();
    }
    return "(accepted)";
}

}  // namespace

TEST(GS1DigitalLink, EachKeyGivesItsElementString)
{
    const struct {
        std::string Uri;
        std::string Stem;
        std::string Message;  // the element string, as GS1-128 would carry it
    } cases[] = {
        {Resolver + "/01/" + Gtin, Resolver, "01" + Gtin},
        // Qualifiers in their order; a data attribute and a parameter of the
        // resolver's own in the query; the fragment left alone.
        {Resolver + "/01/" + Gtin + "/22/V1/10/AB-123/21/XYZ?17=270101&linkType=gs1:pip#top", Resolver,
         "01" + Gtin + "22V1" + Gs + "10AB-123" + Gs + "21XYZ" + Gs + "17270101"},
        {Resolver + "/01/" + Gtin + "/235/TP1", Resolver, "01" + Gtin + "235TP1"},
        // Any domain, a path of its own before the key, the scheme in capitals.
        {"HTTP://example.com/shop/2027/01/" + Gtin + "/21/1", "HTTP://example.com/shop/2027", "01" + Gtin + "211"},
        // Escapes decoded: %2F is '/', %25 '%'.
        {Resolver + "/01/" + Gtin + "/10/ABC%2F1%25", Resolver, "01" + Gtin + "10ABC/1%"},
        {Resolver + "/00/" + Sscc + "?02=" + Gtin + "&37=12", Resolver, "00" + Sscc + "02" + Gtin + "3712"},
        {Resolver + "/414/" + Gln + "/254/EXT1", Resolver, "414" + Gln + "254EXT1"},
        {Resolver + "/414/" + Gln + "/7040/1A2B", Resolver, "414" + Gln + "70401A2B"},
        {Resolver + "/415/" + Gln + "/8020/REF-7", Resolver, "415" + Gln + "8020REF-7"},
        {Resolver + "/8004/" + "95011015300A1", Resolver, "800495011015300A1"},
        {Resolver + "/8006/" + Gtin + "0102/10/L1", Resolver, "8006" + Gtin + "0102" + Gs + "10L1"},
        {Resolver + "/8010/9501101530/8011/12", Resolver, "80109501101530" + Gs + "801112"},
        {Resolver + "/8017/950110153000000014/8019/7", Resolver, "8017950110153000000014" + Gs + "80197"},
        {Resolver + "/253/" + Gln + "X1", Resolver, "253" + Gln + "X1"},
        {Resolver + "/402/95011015300000003", Resolver, "40295011015300000003"},
        {Resolver + "/8013/1987654Ad4X4bL5ttr2310c2K", Resolver, "80131987654Ad4X4bL5ttr2310c2K"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Uri);
        const TGS1DigitalLink link = ParseGS1DigitalLink(c.Uri);
        EXPECT_EQ(link.Stem, c.Stem);
        EXPECT_EQ(link.ElementString.Message, c.Message);
    }
}

TEST(GS1DigitalLink, EachRuleRefusesWithTheAIAndTheRule)
{
    const std::string key = Resolver + "/01/" + Gtin;
    const struct {
        std::string Uri;
        std::string Message;
    } cases[] = {
        {Resolver + "/01/09501101530004", "AI (01): check digit 4 is wrong, the right one is 3"},
        {key + "/21/X/10/Y", "AI (01) takes key qualifiers (22) (10) (21) in that order, or (235) alone: not (21) (10)"},
        {key + "/10/Y/235/Z", "AI (01) takes key qualifiers (22) (10) (21) in that order, or (235) alone: not (10) (235)"},
        {key + "/17/270101",
         "AI (17) is not a key qualifier of (01), which takes (22) (10) (21) in that order, or (235) alone"},
        {Resolver + "/00/" + Sscc + "/10/A", "AI (00) takes no key qualifiers, but (10) follows it in the path"},
        {key + "/23/X", "AI (23) is not assigned"},
        {key + "/10/A%2", "GS1 Digital Link: '%' at position 42 is not followed by two hexadecimal digits"},
        {key + "/10/A%G1", "GS1 Digital Link: '%' at position 42 is not followed by two hexadecimal digits"},
        {key + "/10/A B", "GS1 Digital Link: the character at position 42 cannot stand in a URI unless percent-encoded"},
        // Decoded, a space is no character of an AI's.
        {key + "/10/A%20B", "AI (10): ' ' is not one of GS1's 82 characters"},
        {key + "?17=271301", "AI (17): 271301 is not a date"},
        {key + "?21=X", "AI (21) is not a data attribute: it cannot stand in the query"},
        {key + "?9999=X", "AI (9999) is not assigned"},
        {key + "?17=", "AI (17): no data, 6 characters are needed"},
        {key + "?422=999", "AI (422): 999 is not an ISO 3166 country code"},
        {Resolver + "/00/" + Sscc + "?10=A", "AI (10) needs one of (01) (02) (03) (8006) (8026)"},
        {key + "?255=9501101530003", "AI (01) cannot stand with (255)"},
        {"https://example.com/products/123",
         "GS1 Digital Link: the path has no primary key such as /01/ and a GTIN, followed by /AI/data pairs"},
        {"https://example.com",
         "GS1 Digital Link: the path has no primary key such as /01/ and a GTIN, followed by /AI/data pairs"},
        {key + "/", "GS1 Digital Link: the path ends in '/'"},
        {"https:///01/" + Gtin, "GS1 Digital Link: no domain after https://"},
        {"ftp://id.gs1.org/01/" + Gtin, "GS1 Digital Link: the URI must begin with http:// or https://"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Uri);
        EXPECT_EQ(Refusal(c.Uri), c.Message);
    }
}

TEST(GS1DigitalLink, OnlyWebAddressesAreTakenForURIs)
{
    for (const std::string_view text : {"http://a", "https://a", "HtTpS://a"})
        EXPECT_TRUE(IsWebAddress(text)) << text;
    for (const std::string& text : std::initializer_list<std::string>{"(01)" + Gtin, "01" + Gtin, "https:/a", "http", ""})
        EXPECT_FALSE(IsWebAddress(text)) << text;
}
