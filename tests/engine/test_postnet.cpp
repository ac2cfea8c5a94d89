// SPDX-License-Identifier: MIT
// PostNet: the worked examples with their correction digit, short bars on
// the bottom line, and Zint's module patterns.
#include <gtest/gtest.h>

#include "Barcode.h"
#include "EngineFixtures.h"
#include "Rendering.h"
#include "Zint.h"

using namespace qelvo;

namespace {

std::string Encode(const std::string& text, bool checksum = false, TCheckSumMethod method = csmModulo10)
{
    return test::Encode(bcCodePostNet, text, checksum, method);
}

}  // namespace

TEST(PostNet, WorkedExamplesWithTheCorrectionDigit)
{
    struct Case {
        const char* text;
        const char* lines;
    };
    const Case table[] = {
        {"", "515151A1A1A15"},                // correction digit 0
        {"1", "51A1A1A1515151A151A1A15"},     // 9
        {"90210", "5151A151A1A15151A1A1A1A1A151A151A1A1A151515151A1A1A151A1A151A15"},  // 8
    };
    for (const Case& c : table) {
        const std::string lines = Encode(c.text);
        EXPECT_EQ(lines, c.lines) << c.text;
        EXPECT_EQ(lines.size(), 13 + 10 * std::string(c.text).size()) << c.text;
    }
}

TEST(PostNet, ChecksumSettingsChangeNothing)
{
    for (const char* text : {"", "1", "90210", "123456789"}) {
        const std::string plain = Encode(text);
        EXPECT_EQ(Encode(text, true), plain) << text;
        EXPECT_EQ(Encode(text, true, csmNone), plain) << text;
        EXPECT_EQ(Encode(text, false, csmNone), plain) << text;
    }
}

TEST(PostNet, ShortBarsStandOnTheBottomLine)
{
    TBarcode b = test::Make(bcCodePostNet, "1");  // bars: frame, 1 = short short short full full, 9 = full short full short short, frame
    b.SetModul(2);
    b.Ratio = 2.0;
    const int height = 50;
    const QImage image = test::RenderSymbol(b, 10, height);
    const int top = b.Top;
    const auto black = [&](int x, int y) { return qGray(image.pixel(x, y)) < 128; };
    const char* kinds = "FSSSFFFSFSSF";
    for (int bar = 0; bar < 12; ++bar) {
        const int x = b.Left + bar * 6 + 1;  // 2 pixels bar, 4 pixels space
        const bool full = kinds[bar] == 'F';
        EXPECT_EQ(black(x, top + 1), full) << "bar " << bar;
        EXPECT_TRUE(black(x, top + height - 1)) << "bar " << bar;
        EXPECT_EQ(black(x, top + height - 2 * height / 5 - 1), full) << "bar " << bar;
        EXPECT_TRUE(black(x, top + height - 2 * height / 5 + 1)) << "bar " << bar;
        EXPECT_FALSE(black(x + 2, top + height - 1)) << "space after bar " << bar;
    }
}

TEST(PostNetZint, ModulePatternsMatchZint)
{
    // Zint spaces PostNet bars by one module: Ratio 1 makes our wide space one.
    const char* inputs[] = {"1", "90210", "12345", "123456789", "12345678901", "00000", "55555",
                            "987654321", "2468"};
    for (const char* text : inputs) {
        TBarcode b = test::Make(bcCodePostNet, text);
        b.Ratio = 1.0;
        EXPECT_EQ(test::ModuleRows(b), test::ZintDump("POSTNET", text)) << text;
    }
}
