// SPDX-License-Identifier: MIT
// The standard layout: its geometry per symbology, what it paints, and real
// decoders reading the labels it paints.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "Barcode.h"
#include "Decoding.h"
#include "QtCanvas.h"
#include "RecordingCanvas.h"
#include "StandardLayout.h"
#include "Zbar.h"

using namespace qelvo;

namespace {

// Outside the label, so that anything painted there shows.
constexpr QRgb Outside = 0xFFC8C8C8;
// Paint shifts the barcode by this much and adds it on both sides of the image, so ink up to 8
// pixels beyond the label still lands in the image and can be counted.
constexpr int Margin = 8;

// Layout and Image share one coordinate system: a rectangle of Layout addresses the pixels of
// Image directly, with no offset to subtract.
struct Label {
    TLayout Layout;
    QImage Image;
};

TBarcode MakeBarcode(TBarcodeType typ, const std::string& text, int modul = 2, bool checksum = false)
{
    TBarcode b;
    b.Typ = typ;
    b.Text = text;
    b.Checksum = checksum;
    b.SetModul(modul);
    return b;
}

// The label painted on an image with a margin of another colour around it.
Label Paint(TBarcode& b, const TStandardLayout& settings = {}, QRgb outside = Outside)
{
    // Left and Top must be set before Compute, which builds the layout in canvas coordinates from
    // them. The caller's barcode keeps this position afterwards.
    b.Left = Margin;
    b.Top = Margin;
    // The layout is needed first because it gives the image its size. PaintTo below gets the same
    // barcode and settings, so the layout returned here can be held against the pixels it paints.
    Label out{settings.Compute(b), {}};
    out.Image = QImage(out.Layout.Width() + 2 * Margin, out.Layout.Height() + 2 * Margin, QImage::Format_RGB32);
    out.Image.fill(outside);
    QPainter painter(&out.Image);
    TQtCanvas canvas(painter);
    settings.PaintTo(b, canvas);
    return out;
}

// The grey of Outside is 200 and counts as light, and so do the pale edge pixels of smoothed text.
// Only pixels darker than the middle count as ink.
bool Dark(QRgb p) { return qGray(p) < 128; }

bool Inside(const TRect& r, int x, int y, int slack = 0)
{
    return x >= r.X0 - slack && x < r.X1 + slack && y >= r.Y0 - slack && y < r.Y1 + slack;
}

// The rectangles bars may cover: the symbol, its add-on, the long guards.
std::vector<TRect> BarRects(const TLayout& l)
{
    std::vector<TRect> rects{l.Symbol.Bounds()};
    if (!l.AddOn.Stripes.empty())
        rects.push_back(l.AddOn.Bounds());
    rects.insert(rects.end(), l.LongBars.begin(), l.LongBars.end());
    return rects;
}

// Module columns of the symbol's first bar, for positions in modules.
int Column(const TLayout& l, double modules) { return l.Symbol.Origin.X + int(std::lround(modules * l.ModulePixels)); }

// Name is also the key by which DecodersReadThePaintedLabels finds a case, so renaming one means
// changing it there too. An empty AddOn means the symbol stands alone.
struct Case {
    const char* Name;
    TBarcodeType Typ;
    std::string Text;
    bool Checksum;
    std::string AddOn;
};

const std::vector<Case>& Cases()
{
    // Built once and returned by reference, so the iterators from separate calls of Cases() belong
    // to the same vector. The search in the decoder test depends on that.
    static const std::vector<Case> cases{
        {"EAN13", bcCodeEAN13, "978014300723", true, ""},
        {"EAN8", bcCodeEAN8, "9638507", true, ""},
        {"UPCA", bcCodeUPC_A, "03600029145", true, ""},
        {"UPCE", bcCodeUPC_E0, "425261", true, ""},
        {"EAN13Plus5", bcCodeEAN13, "978014300723", true, "51299"},
        {"UPCAPlus2", bcCodeUPC_A, "03600029145", true, "12"},
        {"Code128", bcCode128B, "Qelvo-128", false, ""},
        {"Code39", bcCode39, "CODE 39", false, ""},
        {"Codabar", bcCodeCodabar, "A40156B", false, ""},
        {"Interleaved", bcCode_2_5_interleaved, "12345670", false, ""},
        {"Code93", bcCode93, "CODE93", false, ""},
        {"PostNet", bcCodePostNet, "12345", false, ""},
    };
    return cases;
}

TStandardLayout WithAddOn(const std::string& addOn)
{
    TStandardLayout s;
    s.AddOn = addOn;
    return s;
}

}  // namespace

TEST(StandardLayout, TheOcrBFaceIsInstalled)
{
    // QFont only holds the family asked for. QFontInfo tells which one was really matched, so a
    // substituted face shows up here and not as puzzling differences in the measurements further
    // down.
    QFont f(QString::fromUtf8(StandardLayoutFont.data(), qsizetype(StandardLayoutFont.size())));
    EXPECT_EQ(QFontInfo(f).family().toStdString(), StandardLayoutFont) << "install fonts-ocr-b";
}

TEST(StandardLayout, QuietZonesAndHeightsPerSymbology)
{
    struct Row {
        TBarcodeType Typ;
        std::string Text;
        int Modul;
        int Left, Right;  // modules
        int BarHeight;    // pixels
        std::size_t LongBars;
    };
    // The bars cover a row more than their height: EAN-13 and UPC the rows
    // nearest 69.24 X, EAN-8 55.24 X; Code 128 6.35 mm at 0.33 mm (19.24 X)
    // or 15 % of its length, at least; the symbols scanned at a slant (Code
    // 39, Code 93, 2 of 5, Codabar, MSI) 50 X, at least.
    const Row rows[] = {
        {bcCodeEAN13, "400638133393", 1, 11, 7, 68, 6},
        {bcCodeEAN13, "400638133393", 3, 11, 7, 207, 6},
        {bcCodeEAN8, "9638507", 2, 7, 7, 109, 6},
        {bcCodeUPC_A, "03600029145", 2, 9, 9, 137, 10},
        {bcCodeUPC_E0, "425261", 2, 9, 7, 137, 5},
        {bcCodeUPC_E1, "425261", 2, 9, 7, 137, 5},
        {bcCode128B, "A", 2, 10, 10, 39, 0},
        {bcCodeEAN128B, "A", 1, 10, 10, 20, 0},
        {bcCode39, "AB", 2, 10, 10, 100, 0},
        {bcCode93, "A", 1, 10, 10, 50, 0},
        {bcCode_2_5_interleaved, "1234", 1, 10, 10, 50, 0},
        {bcCodeCodabar, "A1B", 1, 10, 10, 50, 0},
        {bcCodeMSI, "1234", 1, 10, 10, 50, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(BarcodeTypeNames[row.Typ]);
        const bool retail = row.Typ >= bcCodeEAN8 && row.Typ <= bcCodeUPC_E1;
        TBarcode b = MakeBarcode(row.Typ, row.Text, row.Modul, retail);
        const TLayout l = TStandardLayout{}.Compute(b);
        const int x = row.Modul;
        EXPECT_EQ(l.QuietZoneLeft, row.Left * x);
        EXPECT_EQ(l.QuietZoneRight, row.Right * x);
        EXPECT_EQ(l.BarHeight, row.BarHeight);
        EXPECT_EQ(l.Symbol.Bottom, row.BarHeight);
        EXPECT_EQ(l.Symbol.Width, b.Width());
        ASSERT_EQ(l.LongBars.size(), row.LongBars);
        // Guards run exactly 5 modules further than the data bars.
        for (const TRect& r : l.LongBars) {
            EXPECT_EQ(r.Y0, l.Symbol.Origin.Y + row.BarHeight + 1);
            EXPECT_EQ(r.Y1, l.Symbol.Origin.Y + row.BarHeight + 5 * x + 1);
        }
        EXPECT_EQ(l.Label.X0, 0);
        EXPECT_EQ(l.Label.Y0, 0);
        EXPECT_EQ(l.Width(), l.QuietZoneLeft + l.Symbol.Width + l.QuietZoneRight);
    }
}

TEST(StandardLayout, HeightOfTheOtherSymbologiesIsFifteenPercentOfTheirLengthOrTheMillimetres)
{
    TBarcode longer = MakeBarcode(bcCode128B, "A long Code 128 symbol", 2);
    const TLayout l = TStandardLayout{}.Compute(longer);
    EXPECT_EQ(l.BarHeight, int(std::ceil(0.15 * longer.Width())));

    TBarcode shorter = MakeBarcode(bcCode128B, "A", 2);
    TStandardLayout fine;
    fine.XDimension = 0.19;  // 6.35 mm are 33.42 modules
    EXPECT_EQ(fine.Compute(shorter).BarHeight, 67);

    // The caller's height wins; the guards still run 5 modules further.
    TBarcode ean = MakeBarcode(bcCodeEAN13, "400638133393", 2, true);
    TStandardLayout given;
    given.BarHeight = 50;
    const TLayout e = given.Compute(ean);
    EXPECT_EQ(e.BarHeight, 50);
    EXPECT_EQ(e.LongBars.front().Y1, 61);
}

TEST(StandardLayout, QuietZonesCanBeGivenButNeverCutTheText)
{
    TBarcode code = MakeBarcode(bcCode128B, "QZ", 2);
    TStandardLayout s;
    s.QuietZoneLeft = 4;
    s.QuietZoneRight = 0;
    const TLayout l = s.Compute(code);
    EXPECT_EQ(l.QuietZoneLeft, 8);
    EXPECT_EQ(l.QuietZoneRight, 0);

    // EAN-13's first digit stands in the left quiet zone: the label grows
    // to hold it.
    TBarcode ean = MakeBarcode(bcCodeEAN13, "400638133393", 2, true);
    s.QuietZoneLeft = 0;
    const TLayout e = s.Compute(ean);
    const TRect& first = e.Texts.front().Ink;
    EXPECT_LE(first.X1, e.Symbol.Origin.X);
    EXPECT_GE(first.X0, e.Label.X0);
    EXPECT_GT(e.QuietZoneLeft, 0);
}

TEST(StandardLayout, RetailDigitsStandUnderTheirCharactersWithTheCheckDigit)
{
    struct Row {
        TBarcodeType Typ;
        std::string Text;
        bool Checksum;
        std::string Digits;
        std::vector<double> Centres;  // modules from the first bar
        std::vector<bool> Small;
    };
    const auto run = [](double first, int n) {
        std::vector<double> v;
        for (int i = 0; i < n; ++i)
            v.push_back(first + 7 * i);
        return v;
    };
    const auto join = [](std::vector<std::vector<double>> parts) {
        std::vector<double> v;
        for (const auto& p : parts)
            v.insert(v.end(), p.begin(), p.end());
        return v;
    };
    const std::vector<bool> none(13, false);
    const Row rows[] = {
        {bcCodeEAN13, "400638133393", true, "4006381333931", join({{-4}, run(6.5, 6), run(53.5, 6)}), none},
        {bcCodeEAN13, "4006381333931", false, "4006381333931", join({{-4}, run(6.5, 6), run(53.5, 6)}), none},
        {bcCodeEAN8, "9638507", true, "96385074", join({run(6.5, 4), run(39.5, 4)}), none},
        {bcCodeUPC_A, "03600029145", true, "036000291452", join({{-4}, run(13.5, 5), run(53.5, 5), {99}}),
         {true, false, false, false, false, false, false, false, false, false, false, true}},
        // The check digit the parity carries, not the seventh digit typed.
        {bcCodeUPC_E0, "4252619", false, "04252614", join({{-4}, run(6.5, 6), {55}}),
         {true, false, false, false, false, false, false, true}},
        {bcCodeUPC_E1, "425261", true, "1425261" "1", join({{-4}, run(6.5, 6), {55}}),
         {true, false, false, false, false, false, false, true}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(BarcodeTypeNames[row.Typ]) + " " + row.Text);
        TBarcode b = MakeBarcode(row.Typ, row.Text, 3, row.Checksum);
        const TLayout l = TStandardLayout{}.Compute(b);
        ASSERT_EQ(l.Texts.size(), row.Digits.size());
        const int normal = StandardFontSize(3);
        for (std::size_t i = 0; i < l.Texts.size(); ++i) {
            const TLayoutText& t = l.Texts[i];
            EXPECT_EQ(t.Text, row.Digits.substr(i, 1)) << i;
            EXPECT_EQ(t.Font.Name, StandardLayoutFont);
            EXPECT_EQ(t.Font.Size < normal, bool(row.Small[i])) << i;
            const double centre = (t.Ink.X0 + (t.Ink.X1 - 1)) / 2.0;
            EXPECT_NEAR(centre, Column(l, row.Centres[i]), 2.0) << i;
            EXPECT_GT(t.Ink.Y0, l.Symbol.Origin.Y + l.BarHeight) << i;
            // Each digit within its 7-module character.
            if (!row.Small[i] && row.Centres[i] > 0) {
                EXPECT_GE(t.Ink.X0, Column(l, row.Centres[i] - 3.5)) << i;
                EXPECT_LE(t.Ink.X1, Column(l, row.Centres[i] + 3.5) + 1) << i;
            }
        }
    }
}

TEST(StandardLayout, AddOnFollowsAfterNineModulesWithItsDigitsAbove)
{
    for (const std::string addOn : {"51299", "12"}) {
        SCOPED_TRACE(addOn);
        TBarcode b = MakeBarcode(bcCodeEAN13, "978014300723", 2, true);
        const TLayout l = WithAddOn(addOn).Compute(b);
        const TRect main = l.Symbol.Bounds();
        const TRect add = l.AddOn.Bounds();
        EXPECT_EQ(add.X0 - main.X1, 9 * 2);
        EXPECT_EQ(add.Width(), addOn.size() == 5 ? 47 * 2 : 20 * 2);
        EXPECT_EQ(l.QuietZoneRight, 5 * 2);
        // Bars end with the guards, GS1's 21.90 mm at 0.33 mm (66.36 X) the
        // nearest the pixels allow; digits above them, a module clear.
        EXPECT_EQ(add.Y1, l.LongBars.front().Y1);
        EXPECT_EQ(add.Height(), std::llround(21.90 / 0.33 * 2));
        ASSERT_EQ(l.Texts.size(), 13 + addOn.size());
        for (std::size_t k = 0; k < addOn.size(); ++k) {
            const TLayoutText& t = l.Texts[13 + k];
            EXPECT_EQ(t.Text, addOn.substr(k, 1));
            EXPECT_LE(t.Ink.Y1 + 2, add.Y0);
            const double centre = (t.Ink.X0 + (t.Ink.X1 - 1)) / 2.0;
            EXPECT_NEAR(centre, add.X0 + (7.5 + 9.0 * double(k)) * 2, 2.0);
        }
    }
}

// GS1's figures at X = 0.33 mm: bars 22.85 mm (EAN-8 18.23 mm), guards 5
// modules longer, an add-on's bars 21.90 mm. A raster covers the nearest
// whole rows; a vector picture adds the trims and has them exactly. The
// digits stay at least a module clear of the bars in both.
TEST(StandardLayout, RetailHeightsAreGs1sExactlyInVectorAndNearestInPixels)
{
    struct Row {
        TBarcodeType Typ;
        std::string Text;
        double BarsMm;
        std::string AddOn;
    };
    const Row rows[] = {
        {bcCodeEAN13, "400638133393", 22.85, ""},   {bcCodeEAN8, "9638507", 18.23, ""},
        {bcCodeUPC_A, "03600029145", 22.85, ""},    {bcCodeUPC_E0, "425261", 22.85, ""},
        {bcCodeEAN13, "978014300723", 22.85, "51299"}, {bcCodeUPC_A, "03600029145", 22.85, "12"},
    };
    for (const Row& row : rows)
        for (const int x : {1, 2, 3, 4, 5, 7}) {
            SCOPED_TRACE(std::string(BarcodeTypeNames[row.Typ]) + " +" + row.AddOn + " X=" + std::to_string(x));
            TBarcode b = MakeBarcode(row.Typ, row.Text, x, true);
            const TLayout l = WithAddOn(row.AddOn).Compute(b);
            const double exact = row.BarsMm / 0.33 * x;
            const std::int64_t top = l.Symbol.Origin.Y;
            EXPECT_EQ(l.BarHeight + 1, std::llround(exact));
            EXPECT_NEAR(l.BarHeight + 1 + l.BarExtra, exact, 1e-9);
            const std::vector<TExactRect> trims = ExactTrims(l);
            EXPECT_EQ(trims.empty(), l.BarExtra == 0 && l.AddOnTopExtra == 0);
            const TRect add = l.AddOn.Bounds();
            for (const TExactRect& t : trims) {
                const bool longer = l.BarExtra > 0;
                const double end = (longer ? t.Y1 : t.Y0) - double(top);
                const bool addOnTop = !row.AddOn.empty() && t.X0 >= double(add.X0) && t.Y1 <= double(add.Y0) + 1;
                if (!addOnTop) {
                    EXPECT_EQ(t.Color, longer ? b.ColorBar : b.Color);
                    EXPECT_TRUE(std::abs(end - exact) < 1e-9 || std::abs(end - exact - 5 * x) < 1e-9) << end;
                }
            }
            const double barsEnd = std::max(double(l.BarHeight + 1), exact);
            const std::size_t mainTexts = l.Texts.size() - row.AddOn.size();
            for (std::size_t i = 0; i < mainTexts; ++i)
                EXPECT_GE(double(l.Texts[i].Ink.Y0 - top), barsEnd + x) << l.Texts[i].Text;
            if (row.AddOn.empty())
                continue;
            const double addOnExact = 21.90 / 0.33 * x;
            EXPECT_NEAR(double(add.Height()), addOnExact, 1.0);
            EXPECT_NEAR(double(add.Height()) + l.AddOnTopExtra + l.BarExtra, addOnExact, 1e-9);
            const double addOnTop = std::min(double(add.Y0), double(add.Y0) - l.AddOnTopExtra);
            for (std::size_t i = mainTexts; i < l.Texts.size(); ++i)
                EXPECT_LE(double(l.Texts[i].Ink.Y1) + x, addOnTop) << l.Texts[i].Text;
        }
}

TEST(StandardLayout, OtherTextIsCentredUnderTheSymbol)
{
    TBarcode code39 = MakeBarcode(bcCode39, "CODE 39", 2);
    TStandardLayout stars;
    stars.ShowCode39Delimiters = true;
    for (const auto& [settings, shown] : {std::pair{TStandardLayout{}, std::string("CODE 39")},
                                          std::pair{stars, std::string("*CODE 39*")}}) {
        const TLayout l = settings.Compute(code39);
        ASSERT_EQ(l.Texts.size(), 1u);
        const TLayoutText& t = l.Texts.front();
        EXPECT_EQ(t.Text, shown);
        EXPECT_EQ(t.Font.Size, StandardFontSize(2));
        const TRect bars = l.Symbol.Bounds();
        EXPECT_NEAR((t.Ink.X0 + (t.Ink.X1 - 1)) / 2.0, (bars.X0 + (bars.X1 - 1)) / 2.0, 1.0);
        EXPECT_NEAR(t.Ink.Y0, bars.Y1 + 2, 1);
    }

    // A long numeric Code 128 C is narrower than its digits at the standard
    // size: the text is set smaller to fit beside the quiet zones.
    TBarcode digits = MakeBarcode(bcCode128C, std::string(40, '7'), 1);
    const TLayout l = TStandardLayout{}.Compute(digits);
    ASSERT_EQ(l.Texts.size(), 1u);
    EXPECT_LT(l.Texts.front().Font.Size, StandardFontSize(1));
    EXPECT_GE(l.Texts.front().Ink.X0, l.Label.X0);
    EXPECT_LE(l.Texts.front().Ink.X1, l.Label.X1);

    TStandardLayout bare;
    bare.ShowText = false;
    EXPECT_TRUE(bare.Compute(code39).Texts.empty());
}

TEST(StandardLayout, PaintsOnlyWithinTheLabelAndTextNeverOnTheBars)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.Name);
        TBarcode b = MakeBarcode(c.Typ, c.Text, 2, c.Checksum);
        const Label label = Paint(b, WithAddOn(c.AddOn));
        const TLayout& l = label.Layout;
        const std::vector<TRect> bars = BarRects(l);
        for (const TLayoutText& t : l.Texts)
            for (const TRect& r : bars)
                EXPECT_FALSE(t.Ink.Intersects(r)) << t.Text;

        std::vector<int> inkPixels(l.Texts.size(), 0);
        int stray = 0;
        for (int y = 0; y < label.Image.height(); ++y)
            for (int x = 0; x < label.Image.width(); ++x) {
                const QRgb p = label.Image.pixel(x, y);
                if (!Inside(l.Label, x, y)) {
                    stray += p != Outside;
                    continue;
                }
                if (!Dark(p))
                    continue;
                if (std::any_of(bars.begin(), bars.end(), [&](const TRect& r) { return Inside(r, x, y); }))
                    continue;
                bool inText = false;
                for (std::size_t i = 0; i < l.Texts.size(); ++i)
                    if (Inside(l.Texts[i].Ink, x, y, 1)) {
                        ++inkPixels[i];
                        inText = true;
                    }
                stray += !inText;
            }
        EXPECT_EQ(stray, 0);
        for (std::size_t i = 0; i < l.Texts.size(); ++i)
            EXPECT_GT(inkPixels[i], 0) << "no ink for " << l.Texts[i].Text;
        // The long guards are painted whole.
        for (const TRect& r : l.LongBars)
            for (auto y = int(r.Y0); y < r.Y1; ++y)
                for (auto x = int(r.X0); x < r.X1; ++x)
                    ASSERT_TRUE(Dark(label.Image.pixel(x, y))) << x << "," << y;
    }
}

TEST(StandardLayout, DigitsStandAboutEightAndAThirdModulesHigh)
{
    for (const int modul : {1, 2, 3, 4}) {
        SCOPED_TRACE(modul);
        TBarcode b = MakeBarcode(bcCodeEAN13, "400638133393", modul, true);
        const Label label = Paint(b);
        // The digit 8 of the right half, measured in the raster.
        const TLayoutText& eight = label.Layout.Texts[5];
        ASSERT_EQ(eight.Text, "8");
        int top = label.Image.height(), bottom = -1;
        const int belowBars = label.Layout.Symbol.Origin.Y + label.Layout.BarHeight + 1;
        for (int y = std::max(int(eight.Ink.Y0) - 2, belowBars); y < eight.Ink.Y1 + 2; ++y)
            for (auto x = int(eight.Ink.X0); x < eight.Ink.X1; ++x)
                if (Dark(label.Image.pixel(x, y))) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        EXPECT_NEAR(bottom - top + 1, 2.75 / 0.33 * modul, 0.05 * 8.33 * modul + 1);
        EXPECT_NEAR(top, eight.Ink.Y0, 1);
    }
}

TEST(StandardLayout, DecodersReadThePaintedLabels)
{
    struct Expect {
        const char* Name;
        std::string Zxing;                 // empty: zxing is not asked
        std::vector<std::string> Zbar;
        QStringList ZbarOptions;
        test::DecodeOptions Options;
    };
    const std::vector<Expect> expected{
        {"EAN13", "9780143007234", {"9780143007234"}, {}, {.Formats = "EAN-13"}},
        {"EAN8", "96385074", {"96385074"}, {}, {.Formats = "EAN-8"}},
        {"UPCA", "036000291452", {"036000291452"}, {"-Supca.enable=1"}, {.Formats = "UPC-A"}},
        {"UPCE", "04252614", {"04252614"}, {"-Supce.enable=1"}, {.Formats = "UPC-E"}},
        {"EAN13Plus5", "9780143007234 51299", {"9780143007234", "51299"}, {"-Sean5.enable=1"},
         {.Formats = "EAN-13", .RequireAddOn = true}},
        {"UPCAPlus2", "036000291452 12", {"036000291452", "12"}, {"-Supca.enable=1", "-Sean2.enable=1"},
         {.Formats = "UPC-A", .RequireAddOn = true}},
        {"Code128", "Qelvo-128", {"Qelvo-128"}, {}, {.Formats = "Code128"}},
        {"Code39", "CODE 39", {"CODE 39"}, {}, {.Formats = "Code39"}},
    };
    for (const Expect& e : expected) {
        // Name is a plain character pointer, so one side is turned into a string to compare the
        // characters and not the addresses.
        const auto c = std::find_if(Cases().begin(), Cases().end(),
                                    [&](const Case& k) { return std::string(k.Name) == e.Name; });
        ASSERT_NE(c, Cases().end());
        for (const int modul : {1, 2, 3}) {
            SCOPED_TRACE(std::string(e.Name) + " at " + std::to_string(modul));
            TBarcode b = MakeBarcode(c->Typ, c->Text, modul, c->Checksum);
            // White around the label here, not Outside: the decoders then see the margin as more
            // quiet zone and no grey edge beside the bars.
            const Label label = Paint(b, WithAddOn(c->AddOn), 0xFFFFFFFF);
            const test::Decoded z = test::Decode(label.Image, e.Options);
            EXPECT_TRUE(z.Found);
            EXPECT_EQ(z.Text, e.Zxing);
            // zbar reads UPC at one pixel a module neither from us nor from Zint.
            if (modul == 1)
                continue;
            const test::ZbarResult zb = test::ZbarRead(label.Image, e.ZbarOptions);
            ASSERT_TRUE(zb.Error.empty()) << zb.Error;
            // The main symbol and its add-on arrive as separate results. Sorting both lists makes
            // their order irrelevant, while a missing or additional symbol still fails.
            std::vector<std::string> read = zb.Symbols, want = e.Zbar;
            std::sort(read.begin(), read.end());
            std::sort(want.begin(), want.end());
            EXPECT_EQ(read, want);
        }
    }
}

TEST(StandardLayout, RefusesWhatItCannotLayOut)
{
    struct Row {
        const char* Why;
        TBarcodeType Typ;
        double Angle;
        TStandardLayout Settings;
        std::string Message;
    };
    TStandardLayout tooShort = WithAddOn("123"), letters = WithAddOn("12a45"), zeroX, negative;
    zeroX.XDimension = 0;
    negative.BarHeight = -1;
    TStandardLayout tall = WithAddOn("12");
    tall.BarHeight = std::numeric_limits<std::int32_t>::max();
    const Row rows[] = {
        {"turned", bcCodeEAN13, 90, {}, "TStandardLayout: only an upright symbol (Angle 0) can be laid out"},
        {"add-on of 3", bcCodeEAN13, 0, tooShort, "TStandardLayout: an add-on has 2 or 5 digits, not \"123\""},
        {"add-on letters", bcCodeUPC_A, 0, letters, "TStandardLayout: an add-on has 2 or 5 digits, not \"12a45\""},
        {"add-on on Code 128", bcCode128B, 0, WithAddOn("12"),
         "TStandardLayout: an add-on can only follow an EAN-13, UPC-A or book number symbol"},
        {"no X", bcCode39, 0, zeroX, "TStandardLayout: XDimension must be a positive number of millimetres"},
        {"negative height", bcCode39, 0, negative, "TStandardLayout: BarHeight must not be negative"},
        {"beyond the canvas", bcCodeEAN13, 0, tall, "TStandardLayout: the label lies outside the canvas coordinates"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Why);
        TBarcode b = MakeBarcode(row.Typ, "12345", 2);
        b.Angle = row.Angle;
        test::RecordingCanvas canvas;
        try {
            row.Settings.PaintTo(b, canvas);
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(std::string(e.what()), row.Message);
        }
        EXPECT_TRUE(canvas.polygons.empty());
        EXPECT_TRUE(canvas.texts.empty());
    }
    // The engine's own errors come through as they are.
    TBarcode letters13 = MakeBarcode(bcCodeEAN13, "12ab", 2);
    EXPECT_THROW(TStandardLayout{}.Compute(letters13), Exception);
}

TEST(StandardLayout, PaintingLeavesTheCanvasStateAsItWas)
{
    TBarcode b = MakeBarcode(bcCodeUPC_A, "03600029145", 2, true);
    test::RecordingCanvas canvas;
    // Copies taken before painting. UPC-A with an add-on needs digits of more than one size, so
    // the font really has to change and be put back.
    const TFont font = canvas.Font();
    const TPen pen = canvas.Pen();
    const TBrush brush = canvas.Brush();
    WithAddOn("12").PaintTo(b, canvas);
    EXPECT_EQ(canvas.Font(), font);
    EXPECT_EQ(canvas.Pen(), pen);
    EXPECT_EQ(canvas.Brush(), brush);
    // The background first, then twelve digits and two, each on its own.
    ASSERT_FALSE(canvas.polygons.empty());
    // The white background must be the first polygon, as it would otherwise cover bars already
    // drawn.
    EXPECT_EQ(canvas.polygons.front().BrushColor, clWhite);
    std::string shown;
    for (const auto& t : canvas.texts)
        shown += t.Text;
    EXPECT_EQ(shown, "03600029145212");
}

TEST(StandardLayout, FontSizeFollowsTheModule)
{
    // Whole points at 96 dpi nearest to digits 8.33 modules high.
    const std::pair<int, int> sizes[] = {{1, 8}, {2, 16}, {3, 24}, {4, 32}, {10, 81}};
    // The last pair pins the factor near 8.1 points a module: 10 modules give 81, not 80. In the
    // smaller ones rounding hides the difference, as 4 × 8.1 = 32.4 becomes 32.
    for (const auto& [modul, points] : sizes)
        EXPECT_EQ(StandardFontSize(modul), points) << modul;
}

TEST(StandardLayout, LabelSitsAtTheBarcodesLeftAndTop)
{
    TBarcode b = MakeBarcode(bcCodeEAN8, "9638507", 2, true);
    b.Left = 100;
    b.Top = 40;
    const TLayout l = TStandardLayout{}.Compute(b);
    EXPECT_EQ(l.Label.X0, 100);
    EXPECT_EQ(l.Label.Y0, 40);
    EXPECT_EQ(l.Symbol.Origin, (TPoint{100 + 14, 40}));

    b.Left = std::numeric_limits<std::int32_t>::max() - 10;
    EXPECT_THROW(TStandardLayout{}.Compute(b), Exception);
}

TEST(StandardLayout, EverySymbologyLaysOutOrRefusesCleanly)
{
    const std::string texts[] = {"", "0", "12345678901234567890", "ab\x01\x7f", std::string(300, '9')};
    for (int t = 0; t < BarcodeTypeCount + 1; ++t)
        for (const std::string& text : texts)
            for (const bool checksum : {false, true}) {
                SCOPED_TRACE(std::to_string(t) + " \"" + text + "\"");
                TBarcode b = MakeBarcode(static_cast<TBarcodeType>(t), text, 3, checksum);
                test::RecordingCanvas canvas;
                try {
                    const TLayout l = TStandardLayout{}.Compute(b);
                    PaintLayout(l, canvas);
                    EXPECT_GE(l.Symbol.Origin.X - l.Label.X0, l.QuietZoneLeft);
                    for (const TLayoutText& shown : l.Texts) {
                        EXPECT_GE(shown.Ink.X0, l.Label.X0);
                        EXPECT_LE(shown.Ink.X1, l.Label.X1);
                        EXPECT_LE(shown.Ink.Y1, l.Label.Y1);
                        EXPECT_EQ(shown.Text.find_first_of("\x01\x7f"), std::string::npos);
                    }
                } catch (const Exception&) {
                    EXPECT_TRUE(canvas.polygons.empty());
                }
            }
}
