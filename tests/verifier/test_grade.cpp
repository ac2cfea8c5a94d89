// SPDX-License-Identifier: MIT
// Pictures built bar by bar, each with the grade its construction gives:
// contrast steps, greyer spaces, a defect streak, a narrowed quiet zone and
// a spread bar, for both kinds of reference decode.
#include <gtest/gtest.h>

#include "Verifier.h"

namespace qelvo::verifier {
namespace {

// A picture at 5 pixels per mm: the 6-mil aperture (0.15 mm) is under a
// pixel, so each scan line sees the pixels as built.
constexpr double PixelsPerMm = 5;
constexpr int Aperture = 6;
constexpr int Rows = 20;

struct TBuilt {
    TReflectanceImage Image;
    TIntended Intended;
};

// Elements (bar first) of `widths` pixels between quiet zones of `quiet`
// pixels; bars of `bar`, spaces and margins of `space` reflectance.
TBuilt Build(const std::vector<int>& widths, TWidthKind kind, int module, int quiet, int meantQuiet, float bar = 0,
             float space = 1)
{
    TBuilt b;
    b.Intended.Kind = kind;
    b.Intended.ModulePixels = module;
    b.Intended.QuietLeftPixels = b.Intended.QuietRightPixels = meantQuiet;
    int width = 2 * quiet;
    for (const int w : widths) {
        b.Intended.Elements.push_back(w);
        width += w;
    }
    b.Image.Width = width;
    b.Image.Height = Rows;
    b.Image.PixelsPerMm = PixelsPerMm;
    b.Image.R.assign(std::size_t(width) * Rows, space);
    for (int y = 0; y < Rows; ++y) {
        int x = quiet;
        for (std::size_t i = 0; i < widths.size(); ++i) {
            for (int k = 0; k < widths[i]; ++k, ++x)
                if (i % 2 == 0)
                    b.Image.R[std::size_t(y) * std::size_t(width) + std::size_t(x)] = bar;
        }
    }
    return b;
}

// Two widths, 5 and 15 pixels: nine bars (five narrow), eight spaces (four
// wide), the first bar narrow and followed by a wide space.
const std::vector<int> TwoWidthElements{5, 15, 15, 5, 5, 15, 15, 5, 5, 15, 15, 5, 5, 15, 15, 5, 5};
constexpr int TwoWidthModule = 5;

void SetColumn(TBuilt& b, int x, float r)
{
    for (int y = 0; y < Rows; ++y)
        b.Image.R[std::size_t(y) * std::size_t(b.Image.Width) + std::size_t(x)] = r;
}

struct TContrastCase {
    float Bar, Space;
    int SCGrade, RminGrade;
};

// SC = space - bar; Rmin passes while the bars reflect at most half the spaces.
const TContrastCase ContrastSteps[] = {
    {0.00f, 1.00f, 4, 4}, {0.20f, 0.95f, 4, 4}, {0.30f, 0.90f, 3, 4}, {0.40f, 0.85f, 2, 4},
    {0.45f, 0.75f, 1, 0}, {0.50f, 0.65f, 0, 0},
};

TEST(Grade, ContrastStepsGradeSymbolContrastAndMinimumReflectance)
{
    for (const TContrastCase& c : ContrastSteps) {
        const TBuilt b = Build(TwoWidthElements, TWidthKind::TwoWidths, TwoWidthModule, 60, 50, c.Bar, c.Space);
        const TSymbolGrade g = Grade(b.Image, b.Intended, Aperture);
        ASSERT_EQ(g.Lines.size(), 10u);
        for (const TProfile& p : g.Lines) {
            EXPECT_NEAR(p.SC, c.Space - c.Bar, 1e-6);
            EXPECT_EQ(p.SCGrade, c.SCGrade) << c.Bar << " on " << c.Space;
            EXPECT_EQ(p.RminGrade, c.RminGrade) << c.Bar << " on " << c.Space;
            EXPECT_EQ(p.MODGrade, 4);  // every edge has the whole contrast
            EXPECT_TRUE(p.Decodes);
        }
        EXPECT_DOUBLE_EQ(g.Overall, std::min(c.SCGrade, c.RminGrade));
        EXPECT_EQ(GradeText(g), std::to_string(std::min(c.SCGrade, c.RminGrade)) + ".0/06/660");
    }
}

TEST(Grade, GreyerNarrowSpacesLowerTheModulation)
{
    // Narrow spaces at 0.62: ECmin 0.62 of SC 1, MOD B.
    TBuilt b = Build(TwoWidthElements, TWidthKind::TwoWidths, TwoWidthModule, 60, 50);
    int x = 60;
    for (std::size_t i = 0; i < TwoWidthElements.size(); x += TwoWidthElements[i], ++i)
        if (i % 2 == 1 && TwoWidthElements[i] == 5)
            for (int k = 0; k < 5; ++k)
                SetColumn(b, x + k, 0.62f);
    const TSymbolGrade g = Grade(b.Image, b.Intended, Aperture);
    ASSERT_FALSE(g.Lines.empty());
    EXPECT_NEAR(g.Lines[0].ECmin, 0.62, 1e-6);
    EXPECT_EQ(g.Lines[0].MODGrade, 3);
    EXPECT_DOUBLE_EQ(g.Overall, 3.0);
}

struct TDefectCase {
    bool InBar;
    float Streak;  // the streak's reflectance
    int Grade;
};

// A one-pixel streak down the middle of a wide bar or space: ERN is its
// depth, defects ERN / SC.
const TDefectCase Defects[] = {
    {true, 0.10f, 4}, {true, 0.18f, 3}, {true, 0.22f, 2}, {true, 0.28f, 1}, {true, 0.40f, 0},
    {false, 0.78f, 2}, {false, 0.60f, 0},
};

TEST(Grade, ADefectStreakGradesByItsDepth)
{
    for (const TDefectCase& c : Defects) {
        TBuilt b = Build(TwoWidthElements, TWidthKind::TwoWidths, TwoWidthModule, 60, 50);
        // Element 1 is a wide space, element 2 a wide bar, each 15 pixels.
        const int start = 60 + 5 + (c.InBar ? 15 : 0);
        SetColumn(b, start + 7, c.Streak);
        const TSymbolGrade g = Grade(b.Image, b.Intended, Aperture);
        ASSERT_FALSE(g.Lines.empty());
        for (const TProfile& p : g.Lines) {
            EXPECT_NEAR(p.ERNmax, c.InBar ? c.Streak : 1 - c.Streak, 1e-6);
            EXPECT_EQ(p.DefectsGrade, c.Grade) << c.Streak;
        }
        EXPECT_DOUBLE_EQ(g.Overall, c.Grade) << c.Streak;
    }
}

// A grey spot two rows tall in a wide bar: of the ten scan lines, at rows
// 2, 4, 5, 7, 9, 10, 12, 14, 15 and 17 of the 20, the two through rows 9
// and 10 grade F on defects (0.45), the symbol the mean, (8 x 4) / 10.
TEST(Grade, ADefectSpotLowersOnlyTheScanLinesThroughIt)
{
    TBuilt b = Build(TwoWidthElements, TWidthKind::TwoWidths, TwoWidthModule, 60, 50);
    const int bar = 60 + 5 + 15;  // the first wide bar
    for (int y = 9; y <= 10; ++y)
        for (int x = bar + 5; x < bar + 9; ++x)
            b.Image.R[std::size_t(y) * std::size_t(b.Image.Width) + std::size_t(x)] = 0.45f;
    const TSymbolGrade g = Grade(b.Image, b.Intended, Aperture);
    ASSERT_EQ(g.Lines.size(), 10u);
    for (const TProfile& p : g.Lines) {
        const bool through = p.Y == 9 || p.Y == 10;
        EXPECT_EQ(p.Grade(), through ? 0 : 4) << "row " << p.Y;
        EXPECT_NEAR(p.Defects, through ? 0.45 : 0, 1e-6) << "row " << p.Y;
    }
    EXPECT_DOUBLE_EQ(g.Overall, 3.2);
    EXPECT_EQ(GradeText(g), "3.2/06/660");
    EXPECT_EQ(GradeLetter(g.Overall), 'B');
}

TEST(Grade, AQuietZoneNarrowerThanTheSymbologysFailsTheDecode)
{
    // 10 modules asked; half a module short is still an edge's rounding.
    for (const auto& [quiet, grade] : std::vector<std::pair<int, int>>{{50, 4}, {48, 4}, {47, 0}, {25, 0}}) {
        const TBuilt b = Build(TwoWidthElements, TWidthKind::TwoWidths, TwoWidthModule, quiet, 50);
        const TSymbolGrade g = Grade(b.Image, b.Intended, Aperture);
        ASSERT_FALSE(g.Lines.empty());
        EXPECT_EQ(g.Lines[0].Decodes, grade == 4) << quiet;
        EXPECT_NEAR(g.Lines[0].QuietLeftPixels, quiet, 1e-6);
        EXPECT_DOUBLE_EQ(g.Overall, grade) << quiet;
    }
}

struct TSpreadCase {
    int Spread;      // pixels the first bar takes from the space after it
    int Grade;
};

// Two widths: the widened narrow bar, and the wide space it narrows, against
// the threshold halfway between 5 and 15 pixels, in half the gap between
// them: 1 - d / 5; at d = 5 the bar reads wide.
const TSpreadCase TwoWidthSpreads[] = {{0, 4}, {1, 4}, {2, 3}, {3, 2}, {4, 0}, {5, 0}};

TEST(Grade, ASpreadBarLowersTheDecodabilityOfTwoWidths)
{
    for (const TSpreadCase& c : TwoWidthSpreads) {
        std::vector<int> widths = TwoWidthElements;
        widths[0] += c.Spread;
        widths[1] -= c.Spread;
        TBuilt b = Build(widths, TWidthKind::TwoWidths, TwoWidthModule, 60, 50);
        b.Intended.Elements.assign(TwoWidthElements.begin(), TwoWidthElements.end());
        const TSymbolGrade g = Grade(b.Image, b.Intended, Aperture);
        ASSERT_FALSE(g.Lines.empty());
        EXPECT_NEAR(g.Lines[0].Decodability, 1 - c.Spread / 5.0, 1e-6) << c.Spread;
        EXPECT_EQ(g.Lines[0].Decodes, c.Spread < 5) << c.Spread;
        EXPECT_EQ(g.Lines[0].DecodabilityGrade, c.Grade) << c.Spread;
        EXPECT_DOUBLE_EQ(g.Overall, c.Grade) << c.Spread;
    }
}

// Modules of 5 pixels, read from neighbouring bar and space: a bar grown by
// d into its space moves one sum by d / 5 modules, V = 1 - 2 d / 5; at half
// a module the element reads as another and nothing decodes.
TEST(Grade, ASpreadBarLowersTheDecodabilityOfModules)
{
    const std::vector<int> meant{5, 10, 15, 5, 10, 20, 5, 5, 15, 10, 5};
    for (const auto& [spread, grade] : std::vector<std::pair<int, int>>{{0, 4}, {1, 3}, {2, 0}, {3, 0}}) {
        std::vector<int> widths = meant;
        widths[2] += spread;
        widths[3] -= spread;
        TBuilt b = Build(widths, TWidthKind::Modules, 5, 60, 50);
        b.Intended.Elements.assign(meant.begin(), meant.end());
        const TSymbolGrade g = Grade(b.Image, b.Intended, Aperture);
        ASSERT_FALSE(g.Lines.empty());
        EXPECT_NEAR(g.Lines[0].Decodability, spread < 3 ? 1 - 2 * spread / 5.0 : 0, 1e-6) << spread;
        EXPECT_EQ(g.Lines[0].Decodes, spread < 3) << spread;
        EXPECT_DOUBLE_EQ(g.Overall, grade) << spread;
    }
}

TEST(Grade, APictureWithoutBarsHasNoProfileAndGradesF)
{
    TBuilt b = Build(TwoWidthElements, TWidthKind::TwoWidths, TwoWidthModule, 60, 50, 1, 1);
    const TSymbolGrade g = Grade(b.Image, b.Intended, Aperture);
    EXPECT_TRUE(g.Lines.empty());
    EXPECT_EQ(g.Overall, 0);
    EXPECT_FALSE(g.Why.empty());
    EXPECT_EQ(GradeLetter(g.Overall), 'F');
}

TEST(Grade, ApertureAndLettersFollowTheStandardsSteps)
{
    EXPECT_EQ(ApertureFor(0.17), 3);
    EXPECT_EQ(ApertureFor(0.25), 5);
    EXPECT_EQ(ApertureFor(0.33), 6);
    EXPECT_EQ(ApertureFor(0.66), 10);
    EXPECT_EQ(ApertureFor(1.2), 20);
    EXPECT_EQ(GradeLetter(3.5), 'A');
    EXPECT_EQ(GradeLetter(3.4), 'B');
    EXPECT_EQ(GradeLetter(1.5), 'C');
    EXPECT_EQ(GradeLetter(0.5), 'D');
    EXPECT_EQ(GradeLetter(0.4), 'F');
}

// Printed at a printer's resolution the dots quantise the widths: a 3-dot
// module prints exactly, ink spread of a dot closes one-module spaces.
TEST(Grade, PrintSimulationQuantisesAndSpreads)
{
    // At 300 dpi a module of 3 dots is 0.254 mm: 5 pixels at 19.685 per mm.
    TBuilt b = Build(TwoWidthElements, TWidthKind::TwoWidths, TwoWidthModule, 60, 50);
    b.Image.PixelsPerMm = 5 / 0.254;
    const auto scaled = [&](const TReflectanceImage& printed) {
        TIntended meant = b.Intended;
        const double f = printed.PixelsPerMm / b.Image.PixelsPerMm;
        for (double& e : meant.Elements)
            e *= f;
        meant.ModulePixels *= f;
        meant.QuietLeftPixels *= f;
        meant.QuietRightPixels *= f;
        return Grade(printed, meant, Aperture);
    };
    const TSymbolGrade exact = scaled(SimulatePrint(b.Image, 300, 0, 0, 1));
    ASSERT_FALSE(exact.Lines.empty());
    EXPECT_TRUE(exact.Lines[0].Decodes);
    EXPECT_GE(exact.Lines[0].Decodability, 0.95);
    const TSymbolGrade spread = scaled(SimulatePrint(b.Image, 300, 1.5, 0, 1));
    ASSERT_FALSE(spread.Lines.empty());
    EXPECT_FALSE(spread.Lines[0].Decodes);
    EXPECT_EQ(spread.Overall, 0);
}

}  // namespace
}  // namespace qelvo::verifier
