// SPDX-License-Identifier: MIT
// The PDF writer's own pieces: the glyph forms made at build time, a page's
// content plain or deflated, the rectangles pdftoppm draws crisp, and the
// largest document a cross-reference table can address.
#include <cctype>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <QImage>

#include "CliFixture.h"
#include "Inflate.h"
#include "Options.h"
#include "OutputFile.h"
#include "PdfWriter.h"
#include "Symbol.h"

namespace qelvo::test {
namespace {

constexpr const char* Ean = "400638133393";

// A form object's parts: its bounding box, the scale its matrix applies
// (1 without one) and its path as inflated.
struct TForm {
    long X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
    long Scale = 1;
    std::string Path;
};

TForm ParseForm(std::string_view object)
{
    TForm form;
    const std::string text(object);
    const std::regex head(R"(^<< /Type /XObject /Subtype /Form /BBox \[(-?\d+) (-?\d+) (-?\d+) (-?\d+)\])"
                          R"(( /Matrix \[0\.333333 0 0 0\.333333 0 0\])?)"
                          R"( /Length (\d+) /Filter /FlateDecode >>\nstream\n)");
    std::smatch m;
    if (!std::regex_search(text, m, head)) {
        ADD_FAILURE() << "no form dictionary: " << text.substr(0, 120);
        return form;
    }
    form.X0 = std::stol(m[1]), form.Y0 = std::stol(m[2]), form.X1 = std::stol(m[3]), form.Y1 = std::stol(m[4]);
    form.Scale = m[5].matched ? 3 : 1;
    const std::size_t length = std::stoul(m[6]), start = std::size_t(m.length(0));
    EXPECT_EQ(text.substr(start + length), "\nendstream\nendobj\n") << "the stream is /Length long";
    form.Path = Inflated(object.substr(start, length), 1 << 20);
    return form;
}

// The path's operators with their operands: m and l take a point, c three,
// h and f none.
struct TOperation {
    char Op;
    std::vector<long> Operands;
};

std::vector<TOperation> Operations(const std::string& path)
{
    std::vector<TOperation> ops;
    std::istringstream in(path);
    std::vector<long> operands;
    for (std::string token; in >> token;) {
        if (std::isalpha(static_cast<unsigned char>(token[0])) != 0) {
            ops.push_back({token.size() == 1 ? token[0] : '?', operands});
            operands.clear();
        } else {
            operands.push_back(std::stol(token));
        }
    }
    return ops;
}

// Each glyph's form is a whole object: its path the outline's contours,
// starting where the flattened outline starts, with every point and
// control point inside the form's box.
TEST(PdfGlyphForms, AreWholeObjectsOfTheOutlinesInTheirBounds)
{
    for (const drawing::glyphs::TFace* face : {&drawing::glyphs::Sans, &drawing::glyphs::OcrB}) {
        for (int g = 0; g < drawing::glyphs::GlyphCount; ++g) {
            const drawing::glyphs::TGlyph& glyph = face->Glyphs[g];
            if (glyph.ContourCount == 0)
                continue;
            SCOPED_TRACE((face == &drawing::glyphs::OcrB ? "OCR-B glyph " : "sans glyph ") + std::to_string(g));
            const TForm form = ParseForm(face->PdfForm(g));
            const std::vector<TOperation> ops = Operations(form.Path);
            ASSERT_FALSE(ops.empty());
            EXPECT_EQ(ops.back().Op, 'f');
            std::uint32_t contour = glyph.FirstContour;
            for (const TOperation& op : ops) {
                const std::size_t wanted = op.Op == 'm' || op.Op == 'l' ? 2 : op.Op == 'c' ? 6 : 0;
                ASSERT_TRUE(std::string_view("mlchf").find(op.Op) != std::string_view::npos) << op.Op;
                ASSERT_EQ(op.Operands.size(), wanted) << op.Op;
                for (std::size_t i = 0; i < op.Operands.size(); i += 2) {
                    EXPECT_GE(op.Operands[i], form.X0);
                    EXPECT_LE(op.Operands[i], form.X1);
                    EXPECT_GE(op.Operands[i + 1], form.Y0);
                    EXPECT_LE(op.Operands[i + 1], form.Y1);
                }
                if (op.Op != 'm')
                    continue;
                ASSERT_LT(contour, glyph.FirstContour + glyph.ContourCount) << "more contours than the outline";
                const std::uint32_t first = contour == 0 ? 0 : face->ContourEnds[contour - 1];
                EXPECT_EQ(op.Operands[0], face->Points[2 * first] * form.Scale);
                EXPECT_EQ(op.Operands[1], face->Points[2 * first + 1] * form.Scale);
                ++contour;
            }
            EXPECT_EQ(contour, glyph.FirstContour + glyph.ContourCount);
        }
    }
}

// A label's one-page document keeps its content plain; a document of many
// pages deflates each: the same content either way.
TEST(PdfWriter, PlainAndDeflatedPagesHoldTheSameContent)
{
    const cli::TOptions options = cli::ParseCommandLine({"-c", "--addon", "12", Ean});
    TBarcode barcode = cli::MakeBarcode(options, Ean);
    const auto plain = drawing::TPdfWriter::DrawPage(barcode.Encode(), options.Picture, "12", drawing::TContentStream::Plain);
    const auto deflated = drawing::TPdfWriter::DrawPage(barcode.Encode(), options.Picture, "12");
    EXPECT_FALSE(plain.Deflated);
    EXPECT_TRUE(deflated.Deflated);
    EXPECT_LT(deflated.Stream.size(), plain.Stream.size());
    EXPECT_EQ(Inflated(deflated.Stream, 1 << 20), plain.Stream);
    EXPECT_NE(plain.Stream.find(" re\n"), std::string::npos);
    EXPECT_NE(plain.Stream.find(" Do Q\n"), std::string::npos);

    const std::string document = drawing::OnePagePdf(barcode.Encode(), options.Picture, "12");
    EXPECT_NE(document.find("<< /Length " + std::to_string(plain.Stream.size()) + " >>\nstream\n" + plain.Stream +
                            "\nendstream\n"),
              std::string::npos);
}

// pdftoppm snaps a fill of one rectangle to whole pixels but shades the
// edges of a path of several. Each bar is filled alone because the spaces
// between are painted too: left out, a run of bars of one colour would be
// one path, grey at every edge.
TEST_F(CliTest, PdfBarsRasteriseWithoutGreyEdges)
{
    ASSERT_EQ(RunCli({"-c", "--show", "code", "-o", At("one.pdf"), Ean}).Status, 0);
    for (const int dpi : {150, 300}) {
        const std::string prefix = At("page" + std::to_string(dpi));
        const CliResult r = RunCli(CliRun({"-r", std::to_string(dpi), "-gray", "-singlefile", "-png", At("one.pdf"),
                                           prefix})
                                       .WithProgram(QELVO_PDFTOPPM));
        ASSERT_EQ(r.Status, 0) << r.Err;
        const QImage image(QString::fromStdString(prefix + ".png"));
        ASSERT_FALSE(image.isNull());
        // A row through the bars, above the digits.
        const int y = image.height() / 3;
        int grey = 0, dark = 0;
        for (int x = 0; x < image.width(); ++x) {
            const int v = qGray(image.pixel(x, y));
            grey += v > 32 && v < 224;
            dark += v <= 32;
        }
        EXPECT_GT(dark, image.width() / 4) << dpi;
        // The one or two at the symbol's outer edges, not one per bar.
        EXPECT_LE(grey, 4) << dpi;
    }
}

// Cross-reference entries have ten digits for an offset: a document that
// would pass that is refused rather than written malformed.
TEST(PdfWriter, RefusesADocumentPastTheCrossReferenceTablesReach)
{
    class TDiscardingSink final : public qelvo::TByteSink {
    public:
        void Write(std::string_view) override {}
    } sink;
    drawing::TPdfWriter writer(sink);
    drawing::TPdfWriter::TDrawnPage page;
    page.Width = page.Height = 10;
    page.Stream.assign(10'000'000, ' ');
    std::size_t added = 0;
    try {
        for (; added < 2000; ++added)
            writer.Add(page);
        ADD_FAILURE() << "20 GB of pages added";
    } catch (const qelvo::EWriteError& e) {
        EXPECT_EQ(std::string(e.what()), "the PDF would pass 10 GB, more than its cross-reference table can address");
    }
    EXPECT_EQ(added, 1000u);
}

// The cross-reference offsets and page numbers as the writer keeps them:
// every step size its bytes need, and enough numbers to fill many blocks,
// read back as they went in; a falling number is a fault of the writer.
TEST(PdfWriter, RisingNumbersReadBackAsTheyWentIn)
{
    std::vector<std::uint64_t> values{0, 0, 1, 127, 128, 255, 16383, 16384, 16384 + 16383, 9'999'999'999, 1ULL << 35};
    for (std::uint64_t i = 0; i < 100000; ++i)
        values.push_back(values.back() + (i * 7919) % 70000);
    drawing::TRisingNumbers numbers;
    for (const std::uint64_t v : values)
        numbers.Push(v);
    EXPECT_EQ(numbers.Size(), values.size());
    std::vector<std::uint64_t> read;
    numbers.ForEach([&](std::uint64_t v) { read.push_back(v); });
    EXPECT_EQ(read, values);
    EXPECT_THROW(numbers.Push(values.back() - 1), std::logic_error);
}

}  // namespace
}  // namespace qelvo::test
