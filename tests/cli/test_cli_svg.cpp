// SPDX-License-Identifier: MIT
// The SVG writer's own shortcuts held to the plain way: glyph outlines
// copied as path data draw the polygons the other canvases fill, stripes
// filled a colour at a time draw what one by one draws, and the invisible
// words stand where their glyphs are.
#include <algorithm>
#include <regex>
#include <sstream>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

#include "CliFixture.h"
#include "Rendering.h"
#include "Pictures.h"
#include "SvgCanvas.h"
#include "SvgText.h"
#include "glyphs/Glyphs.h"

namespace qelvo::test {
namespace {

QImage Rasterised(const std::string& svg, QSize size)
{
    QSvgRenderer renderer(QByteArray::fromStdString(svg));
    EXPECT_TRUE(renderer.isValid()) << svg;
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

// Every glyph of both faces, its path data drawn by Qt's SVG renderer and
// its polygons by a QPainterPath, at 200 pixels to the em: a wrong pen after
// a relative move or a curve would move whole strokes.
TEST(Glyphs, SvgPathDataDrawsTheOutlineOfThePolygons)
{
    for (const drawing::glyphs::TFace* face : {&drawing::glyphs::Sans, &drawing::glyphs::OcrB}) {
        const int em = face->UnitsPerEm;
        // Font units, y downwards, from half an em left of the origin and
        // 1.25 em above the baseline.
        const QRect units(-em / 2, -em * 5 / 4, em * 2, em * 7 / 4);
        const QSize size(400, 350);
        for (int g = 0; g < drawing::glyphs::GlyphCount; ++g) {
            SCOPED_TRACE(::testing::Message() << "face of " << em << " units, glyph " << g);
            const drawing::glyphs::TGlyph& glyph = face->Glyphs[g];
            const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"400\" height=\"350\" viewBox=\"" +
                                    std::to_string(units.x()) + ' ' + std::to_string(units.y()) + ' ' +
                                    std::to_string(units.width()) + ' ' + std::to_string(units.height()) +
                                    "\"><path d=\"" + std::string(face->SvgPath(g)) + "\"/></svg>";
            const QImage fromSvg = Rasterised(svg, size);

            QPainterPath polygons;
            polygons.setFillRule(Qt::WindingFill);
            for (std::uint32_t c = glyph.FirstContour; c < glyph.FirstContour + glyph.ContourCount; ++c) {
                const std::uint32_t from = c == 0 ? 0 : face->ContourEnds[c - 1], to = face->ContourEnds[c];
                QPolygonF contour;
                for (std::uint32_t p = from; p < to; ++p)
                    contour << QPointF(face->Points[2 * p], -face->Points[2 * p + 1]);
                polygons.addPolygon(contour);
                polygons.closeSubpath();
            }
            QImage fromPolygons(size, QImage::Format_RGB32);
            fromPolygons.fill(Qt::white);
            {
                QPainter painter(&fromPolygons);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.scale(size.width() / double(units.width()), size.height() / double(units.height()));
                painter.translate(-units.x(), -units.y());
                painter.fillPath(polygons, Qt::black);
            }
            const auto [differ, dark] = DarkDifferences(fromPolygons, fromSvg);
            EXPECT_EQ(glyph.ContourCount == 0, face->SvgPath(g).empty());
            // Curves against their eight pieces: a pixel of the edge here
            // and there.
            EXPECT_LE(differ * 50, dark + 50) << differ << " of " << dark << ": " << face->SvgPath(g);
        }
    }
}

// Stripes of each quarter turn and of two heights as a scene's rectangles,
// written by the SVG canvas as they come (side by side, a run a colour at
// a time) and each in a scene of its own: the same picture. Spaces in the
// page's colour are left out, but not over a text painted before them.
TEST(SvgCanvas, StripesFilledAColourAtATimeDrawWhatOneByOneDraws)
{
    constexpr TColor Bar = 0x00204080;
    for (const TColor space : {TColor(0x00F0E0D0), clWhite})
        // No text, one, and enough glyphs that the inked areas are sorted
        // into columns before the stripes look for them.
        for (const int texts : {0, 1, 8})
            for (const int turns : {0, 1, 2, 3}) {
                const bool textUnder = texts > 0;
                SCOPED_TRACE(::testing::Message() << "space " << space << ", texts " << texts << ", turns " << turns);
                const TStripe items[] = {{2, 0, Bar}, {3, 0, space}, {1, 18, Bar}, {4, 0, Bar}, {2, 5, space}, {3, 0, Bar}};
                const TStripes stripes{items, 3, 15, 30, TPoint{36, 36}, turns};
                std::vector<TSceneRect> rects;
                std::int64_t x = stripes.Left;
                for (const TStripe& stripe : items) {
                    const TQuad p = stripes.Corners(x, stripe);
                    rects.push_back({TRect::Covering(std::min(p[0].X, p[2].X), std::min(p[0].Y, p[2].Y),
                                                     std::max(p[0].X, p[2].X), std::max(p[0].Y, p[2].Y)),
                                     stripe.Color});
                    x += stripe.Width;
                }
                const auto svgOf = [&](bool atOnce) {
                    std::string document = drawing::SvgHeader(80, 80, 80, 80, "stripes");
                    drawing::TSvgCanvas canvas(document);
                    canvas.FillRect(0, 0, 80, 80, clWhite);
                    // Across the middle, where each turn puts spaces, and
                    // further texts about the stripes' corners.
                    TScene scene;
                    for (int t = 0; t < texts; ++t)
                        scene.Items.emplace_back(TSceneText{"WWWWW",
                                                            {"", t == 0 ? 14 : 5, clBlack},
                                                            {t == 0 ? 10 : 4 + 9 * (t % 4), t == 0 ? 28 : 20 + 11 * (t / 4)},
                                                            {clWhite, TBrushStyle::bsClear},
                                                            {}});
                    if (atOnce) {
                        scene.Items.insert(scene.Items.end(), rects.begin(), rects.end());
                        canvas.Draw(scene);
                    } else {
                        canvas.Draw(scene);
                        for (const TSceneRect& r : rects)
                            canvas.Draw({{}, clWhite, 1, {r}});
                    }
                    canvas.Finish();
                    return document + std::string(drawing::SvgFooter);
                };
                const std::string atOnce = svgOf(true);
                const std::string oneByOne = svgOf(false);
                EXPECT_TRUE(Rasterised(atOnce, {80, 80}) == Rasterised(oneByOne, {80, 80}));
                EXPECT_TRUE(Rasterised(atOnce, {240, 240}) == Rasterised(oneByOne, {240, 240}));
                // Upright, the page, then each colour that shows as one
                // path; turned, the stripes are not side by side.
                if (!textUnder && turns == 0) {
                    EXPECT_EQ(std::count(atOnce.begin(), atOnce.end(), 'M'), space == clWhite ? 2 : 3) << atOnce;
                }
            }
}

// The spaces left out over a long symbol's text: each stripe looks only at
// the glyphs about it, so the work grows with the text's length and not
// with its square (as it did when every stripe looked at every glyph).
TEST(SvgCanvas, LeavingOutSpacesLooksAtTheGlyphsAboutEachStripe)
{
    const auto examined = [](std::size_t length) {
        TBarcode barcode;
        barcode.Typ = bcCode128B;
        barcode.SetModul(2);
        barcode.Text = std::string(length, 'A');
        const drawing::TPictureSettings settings;
        TEncodedSymbol symbol = barcode.Encode();
        const drawing::TPlacement placement = drawing::PlaceSymbol(symbol, settings);
        std::string document;
        drawing::TSvgCanvas canvas(document);
        canvas.Draw(drawing::SceneOf(symbol, placement));
        canvas.Finish();
        return canvas.InkExamined();
    };
    const std::uint64_t shorter = examined(2048), longer = examined(8192);
    EXPECT_GE(shorter, 2048u) << "each glyph was looked at";
    EXPECT_LT(longer, 5 * shorter) << "four times the text: " << shorter << " then " << longer << " looks";
}

// A text of no size has glyphs of no size, written as such.
TEST(SvgCanvas, TextOfNoSizeKeepsTheFileValid)
{
    std::string document = drawing::SvgHeader(40, 20, 40, 20, "empty");
    drawing::TSvgCanvas canvas(document);
    TScene scene;
    scene.Items.emplace_back(TSceneText{"A", {"", 0, clBlack}, {2, 2}, {clWhite, TBrushStyle::bsClear}, {}});
    canvas.Draw(scene);
    canvas.Finish();
    document += drawing::SvgFooter;
    EXPECT_NE(document.find("transform=\"scale(0)\""), std::string::npos) << document;
    EXPECT_TRUE(QSvgRenderer(QByteArray::fromStdString(document)).isValid());
}

std::vector<double> Numbers(const std::string& list)
{
    std::vector<double> numbers;
    std::istringstream in(list);
    for (double v; in >> v;)
        numbers.push_back(v);
    return numbers;
}

// The words of each line as one text, each character at the x its glyph
// is placed at (a space, which has no outline, between two of them), on the
// baseline the line's glyphs stand on.
TEST_F(CliTest, SvgWordsStandWhereTheirGlyphsAre)
{
    const struct {
        std::vector<std::string> Args;
        std::vector<std::string> Words;
    } cases[] = {
        {{"-f", "svg", "-c", "400638133393"}, {"4006381333931"}},
        {{"-f", "svg", "-c", "--addon", "12", "400638133393"}, {"4006381333931", "12"}},
        {{"-f", "svg", "-t", "Code39", "--show", "code", "CODE 39"}, {"CODE 39"}},
        {{"--layout", "classic", "-f", "svg", "--show", "both", "-t", "Code39", "CODE 39"}, {"CODE 39", "Code39"}},
    };
    const std::regex line(R"re(<g transform="translate\(0,([^)]*)\)">([^]*?)<text x="([^"]*)"[^>]*>([^<]*)</text></g>)re");
    const std::regex use(R"re(<use xlink:href="#g\d+" x="([^"]*)"/>)re");
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Args));
        const CliResult r = RunCli(c.Args);
        ASSERT_EQ(r.Status, 0) << r.Err;
        std::vector<std::string> words;
        for (std::sregex_iterator m(r.Out.begin(), r.Out.end(), line), end; m != end; ++m) {
            const std::string glyphs = (*m)[2], word = (*m)[4];
            const std::vector<double> xs = Numbers((*m)[3]);
            words.push_back(word);
            ASSERT_EQ(xs.size(), word.size()) << (*m)[0];
            EXPECT_GT(std::stod((*m)[1]), 0);
            std::vector<double> placed, expected;
            for (std::sregex_iterator u(glyphs.begin(), glyphs.end(), use), uend; u != uend; ++u)
                placed.push_back(std::stod((*u)[1]));
            for (std::size_t i = 0; i < word.size(); ++i)
                if (word[i] != ' ')
                    expected.push_back(xs[i]);
            EXPECT_EQ(placed, expected) << word;
        }
        EXPECT_EQ(words, c.Words);
        // Nothing placed outside a line.
        const std::ptrdiff_t uses = std::distance(std::sregex_iterator(r.Out.begin(), r.Out.end(), use), {});
        std::size_t characters = 0;
        for (const std::string& w : words)
            characters += std::size_t(std::count_if(w.begin(), w.end(), [](char ch) { return ch != ' '; }));
        EXPECT_EQ(std::size_t(uses), characters);
    }
}

TEST(SvgText, XmlTextEscapesWhatAReaderWouldChange)
{
    const std::pair<std::string, std::string> cases[] = {
        {"plain 123", "plain 123"},
        {"<&>\"'", "&lt;&amp;&gt;&quot;&apos;"},
        {"a\r\nb\tc", "a&#13;\nb\tc"},  // a bare CR would be read as a line end
        {"\x01 \xFF", "\xEF\xBF\xBD \xEF\xBF\xBD"},
        {"\xC3\xA9", "\xC3\xA9"},
    };
    for (const auto& [text, xml] : cases)
        EXPECT_EQ(drawing::XmlText(text), xml) << text;
}

// Whole numbers, the common case, take their own path; it must agree with
// the general one at its edges.
TEST(Numbers, WholeCoordinatesAtTheEdgesOfTheirPath)
{
    const std::pair<double, const char*> cases[] = {
        {-0.0, "0"}, {4294967296.0, "4294967296"}, {-999999999999.0, "-999999999999"}, {0.999, "0.999"},
        {-1.5, "-1.5"},
    };
    for (const auto& [value, written] : cases) {
        std::string out;
        drawing::AppendNumber(out, value);
        EXPECT_EQ(out, written) << value;
    }
}

}  // namespace
}  // namespace qelvo::test
