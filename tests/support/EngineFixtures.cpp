// SPDX-License-Identifier: MIT
#include "EngineFixtures.h"

#include <random>

#include <gtest/gtest.h>

namespace qelvo::test {

TBarcode Make(TBarcodeType typ, const std::string& text, bool checksum, TCheckSumMethod method)
{
    TBarcode b;
    b.Typ = typ;
    b.Text = text;
    b.Checksum = checksum;
    b.CheckSumMethod = method;
    return b;
}

std::string Encode(TBarcodeType typ, const std::string& text, bool checksum, TCheckSumMethod method)
{
    TBarcode b = Make(typ, text, checksum, method);
    return b.EncodeLines();
}

TBarcode ExpectStableEncoding(const TextAfterCase& c)
{
    TBarcode b = Make(c.typ, c.text, c.checksum);
    EXPECT_EQ(b.EncodeLines(), c.lines) << c.text;
    EXPECT_EQ(b.Text, c.textAfter) << c.text;
    EXPECT_EQ(b.CaptionText(), c.textAfter) << c.text;
    // Encoding again finds Text as it was left and changes nothing.
    EXPECT_EQ(b.EncodeLines(), c.lines) << c.text;
    EXPECT_EQ(b.Text, c.textAfter) << c.text;
    return b;
}

void ExpectAnyBytesEncodeOrRaiseCleanly(std::uint32_t seed, std::span<const TBarcodeType> types,
                                        const std::function<bool(const TBarcode&)>& mayRaise)
{
    std::mt19937 random(seed);
    for (int round = 0; round < 2000; ++round) {
        std::string text(random() % 40, '\0');
        for (char& c : text)
            c = static_cast<char>(random());
        for (const TBarcodeType typ : types) {
            TBarcode b = Make(typ, text, round % 2 == 0);
            try {
                EXPECT_GT(b.Width(), 0);
            } catch (const Exception&) {
                EXPECT_TRUE(mayRaise(b)) << b.TypeCaption();
            }
        }
    }
}

}  // namespace qelvo::test
