// SPDX-License-Identifier: MIT
// Scenes: the classic drawing and the standard layout as items, each painting
// through a canvas exactly what the component and PaintLayout paint.
#include <algorithm>
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "Barcode.h"
#include "QtCanvas.h"
#include "RecordingCanvas.h"
#include "Scene.h"
#include "StandardLayout.h"

using namespace qelvo;

namespace {

constexpr int Side = 420;

struct ClassicCase {
    const char* name;
    TBarcodeType typ;
    std::string text;
    double angle;
    TBarcodeOption show;
};

TBarcode Classic(const ClassicCase& c)
{
    TBarcode b;
    b.Typ = c.typ;
    b.Text = c.text;
    b.Angle = c.angle;
    b.ShowText = c.show;
    b.SetModul(2);
    b.Height = 60;
    b.Left = Side / 2;
    b.Top = Side / 2;
    b.Color = 0x00E0FFFF;  // a light yellow space, so that spaces show
    return b;
}

template <class Paint>
QImage OnImage(const Paint& paint, int width = Side, int height = Side)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(0xFFC8C8C8);
    QPainter painter(&image);
    TQtCanvas canvas(painter);
    paint(canvas);
    return image;
}

const std::vector<ClassicCase> ClassicCases{
    {"upright with both captions", bcCodeEAN13, "400638133393", 0, bcoBoth},
    {"a quarter turn", bcCode128B, "Ab1-TEST", 90, bcoCode},
    {"upside down", bcCode39, "CODE 39", 180, bcoTyp},
    {"three quarters", bcCodeEAN8, "9638507", 270, bcoNone},
    {"turned backwards", bcCode93, "CODE 93", -90, bcoBoth},
    {"short bars", bcCodePostNet, "12345", 0, bcoNone},
    {"short bars turned", bcCodePostNet, "12345", 90, bcoNone},
    {"slanted", bcCode_2_5_interleaved, "12345", 30, bcoBoth},
    {"slanted backwards", bcCodeCodabar, "A12B", -135, bcoCode},
    {"empty line codes", bcCodeUPC_Supp2, "", 0, bcoBoth},
};

}  // namespace

// Rectangle for rectangle and polygon for polygon what PaintTo asks of a
// canvas: the same corners, colours and captions.
TEST(ClassicScene, HoldsWhatPaintToDraws)
{
    for (const ClassicCase& c : ClassicCases) {
        SCOPED_TRACE(c.name);
        TBarcode b = Classic(c);
        test::RecordingCanvas painted;
        b.PaintTo(painted);
        const TScene scene = ClassicScene(b.Encode());

        std::size_t polygon = 0;
        std::vector<test::RecordedText> texts;
        for (const TSceneItem& item : scene.Items) {
            if (const auto* t = std::get_if<TSceneText>(&item)) {
                texts.push_back({t->Cell.X, t->Cell.Y, t->Text, t->Font.Size, t->Background.Color});
                continue;
            }
            ASSERT_LT(polygon, painted.polygons.size());
            const test::RecordedPolygon& p = painted.polygons[polygon++];
            if (const auto* r = std::get_if<TSceneRect>(&item)) {
                EXPECT_GE(QuarterTurns(c.angle), 0);
                EXPECT_EQ(r->Color, p.BrushColor);
                const TRect covered = TRect::Covering(std::min({p.Points[0].X, p.Points[2].X}),
                                                      std::min({p.Points[0].Y, p.Points[2].Y}),
                                                      std::max({p.Points[0].X, p.Points[2].X}),
                                                      std::max({p.Points[0].Y, p.Points[2].Y}));
                EXPECT_EQ(r->Area, covered);
            } else {
                const auto& q = std::get<TScenePolygon>(item);
                EXPECT_EQ(q.Corners, p.Points);
                EXPECT_EQ(q.Fill, p.BrushColor);
                EXPECT_EQ(q.Pen.Color, p.PenColor);
                EXPECT_EQ(q.Pen.Width, p.PenWidth);
            }
        }
        EXPECT_EQ(polygon, painted.polygons.size());
        ASSERT_EQ(texts.size(), painted.texts.size());
        for (std::size_t i = 0; i < texts.size(); ++i) {
            EXPECT_EQ(texts[i].X, painted.texts[i].X);
            EXPECT_EQ(texts[i].Y, painted.texts[i].Y);
            EXPECT_EQ(texts[i].Text, painted.texts[i].Text);
            EXPECT_EQ(texts[i].FontSize, painted.texts[i].FontSize);
            EXPECT_EQ(texts[i].Background, painted.texts[i].Background);
        }
    }
}

TEST(ClassicScene, PaintsThePixelsOfPaintTo)
{
    for (const ClassicCase& c : ClassicCases) {
        SCOPED_TRACE(c.name);
        TBarcode b = Classic(c);
        const QImage direct = OnImage([&](TCanvas& canvas) { b.PaintTo(canvas); });
        const TScene scene = ClassicScene(b.Encode());
        const QImage drawn = OnImage([&](TCanvas& canvas) { PaintScene(scene, canvas); });
        EXPECT_TRUE(drawn == direct);
    }
}

// Half-open: the upright band is Width columns and Height + 1 rows, as the
// component's corners cover them inclusively.
TEST(ClassicScene, PictureIsTheSymbolsBand)
{
    TBarcode b = Classic({"", bcCodeEAN13, "400638133393", 0, bcoNone});
    const std::int32_t width = b.Width();
    const TScene scene = ClassicScene(b.Encode());
    EXPECT_EQ(scene.Picture, (TRect{Side / 2, Side / 2, Side / 2 + width, Side / 2 + 61}));
    EXPECT_EQ(scene.ModulePixels, 2);
    EXPECT_EQ(scene.Background, b.Color);

    b.Angle = 90;  // up from the origin, the bars to its right
    EXPECT_EQ(ClassicScene(b.Encode()).Picture,
              (TRect{Side / 2, Side / 2 - width + 1, Side / 2 + 61, Side / 2 + 1}));
}

TEST(ClassicScene, RefusesWhatPaintToRefuses)
{
    TBarcode b = Classic({"", bcCode39, "AB", 0, bcoCode});
    b.Angle = std::numeric_limits<double>::infinity();
    EXPECT_THROW(ClassicScene(b.Encode()), Exception);
    b.Angle = 0;
    b.Left = std::numeric_limits<std::int32_t>::max() - 10;
    EXPECT_THROW(ClassicScene(b.Encode()), Exception);
    test::RecordingCanvas canvas;
    EXPECT_THROW(b.PaintTo(canvas), Exception);
}

TEST(ClassicScene, PaintSceneRestoresTheCanvas)
{
    TBarcode b = Classic({"", bcCode128B, "Abc", 30, bcoBoth});
    test::RecordingCanvas canvas;
    const TPen pen = canvas.Pen();
    const TBrush brush = canvas.Brush();
    const TFont font = canvas.Font();
    PaintScene(ClassicScene(b.Encode()), canvas);
    EXPECT_EQ(canvas.Pen(), pen);
    EXPECT_EQ(canvas.Brush(), brush);
    EXPECT_EQ(canvas.Font(), font);
    ASSERT_FALSE(canvas.texts.empty());
    EXPECT_EQ(canvas.texts.front().FontSize, 4);
}

TEST(StandardScene, PaintsThePixelsOfPaintLayout)
{
    struct Case {
        TBarcodeType typ;
        std::string text;
        std::string addOn;
    };
    for (const Case& c : std::vector<Case>{{bcCodeEAN13, "978014300723", "51299"},
                                           {bcCodeUPC_A, "01234567890", "12"},
                                           {bcCodeUPC_E0, "123456", ""},
                                           {bcCodeEAN8, "9638507", ""},
                                           {bcCode39, "CODE 39", ""},
                                           {bcCodePostNet, "12345", ""}}) {
        SCOPED_TRACE(c.text);
        TBarcode b;
        b.Typ = c.typ;
        b.Text = c.text;
        b.Checksum = true;
        b.SetModul(2);
        b.Left = 5;
        b.Top = 7;
        TStandardLayout settings;
        settings.AddOn = c.addOn;
        const TEncodedSymbol symbol = b.Encode();
        const TLayout layout = settings.Compute(symbol);
        const TScene scene = settings.Scene(symbol);
        const int w = layout.Width() + 10, h = layout.Height() + 14;
        const QImage painted = OnImage([&](TCanvas& canvas) { PaintLayout(layout, canvas); }, w, h);
        const QImage drawn = OnImage([&](TCanvas& canvas) { PaintScene(scene, canvas); }, w, h);
        EXPECT_TRUE(drawn == painted);
        EXPECT_EQ(scene.Picture, (TRect{5, 7, 5 + layout.Width(), 7 + layout.Height()}));
        ASSERT_FALSE(scene.Items.empty());
        EXPECT_EQ(std::get<TSceneRect>(scene.Items.front()).Area, scene.Picture);  // the background first
    }
}
