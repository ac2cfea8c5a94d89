// SPDX-License-Identifier: MIT
// Modules snapped to whole printer dots at 203, 300 and 600 dpi, and the
// ranges GS1 permits.
#include <gtest/gtest.h>

#include "PrinterSize.h"

using namespace qelvo;

TEST(PrinterSize, RoundingTableAtThePrintersResolutions)
{
    // X asked, dpi, the dots drawn and the millimetres they make
    // (dots × 25.4 / dpi), the magnification of 0.33 mm, permitted.
    const struct {
        double X;
        int Dpi;
        int Dots;
        double DrawnMm;
        int Percent;
        bool Permitted;
    } rows[] = {
        {0.33, 203, 3, 0.375, 114, true},  {0.33, 300, 4, 0.339, 103, true},  {0.33, 600, 8, 0.339, 103, true},
        {0.264, 203, 2, 0.250, 76, false}, {0.264, 300, 3, 0.254, 77, false}, {0.264, 600, 6, 0.254, 77, false},
        {0.5, 203, 4, 0.500, 152, true},   {0.5, 300, 6, 0.508, 154, true},   {0.5, 600, 12, 0.508, 154, true},
        {0.66, 203, 5, 0.626, 190, true},  {0.66, 300, 8, 0.677, 205, false}, {0.66, 600, 16, 0.677, 205, false},
        {0.1, 203, 1, 0.125, 38, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.X) + " mm at " + std::to_string(r.Dpi));
        const TPrinterModule m = SnapToDots(bcCodeEAN13, r.X, r.Dpi);
        EXPECT_EQ(m.Drawn, r.Dots);
        EXPECT_NEAR(m.DrawnMm, r.Dots * 25.4 / r.Dpi, 1e-12);
        EXPECT_NEAR(m.DrawnMm, r.DrawnMm, 0.0005);
        ASSERT_TRUE(m.Magnification);
        EXPECT_EQ(static_cast<int>(*m.Magnification * 100 + 0.5), r.Percent);
        EXPECT_EQ(m.Permitted, r.Permitted);
    }
    EXPECT_EQ(SnapToDots(bcCodeEAN13, 0.33, 203).Report,
              "0.33 mm at 203 dpi is 2.64 dots: drawn at 3 dots = 0.375 mm, 114 % magnification");
}

TEST(PrinterSize, RangesBySymbology)
{
    // GS1's transport labels: 0.495 to 1.016 mm.
    EXPECT_TRUE(SnapToDots(bcCodeSSCC18, 0.5, 203).Permitted);
    const TPrinterModule small = SnapToDots(bcCodeGS1_128, 0.33, 203);
    EXPECT_FALSE(small.Permitted);
    EXPECT_EQ(small.Report, "0.33 mm at 203 dpi is 2.64 dots: drawn at 3 dots = 0.375 mm, outside GS1-128's 0.495 to 1.016 mm");
    EXPECT_TRUE(SnapToDots(bcCodeITF14, 1.016, 600).Permitted);
    // No range for the others: any size is drawn and told.
    const TPrinterModule code39 = SnapToDots(bcCode39, 0.19, 203);
    EXPECT_TRUE(code39.Permitted);
    EXPECT_FALSE(code39.Magnification);
    EXPECT_EQ(code39.Report, "0.19 mm at 203 dpi is 1.52 dots: drawn at 2 dots = 0.250 mm");
}
