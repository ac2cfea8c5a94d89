// The pictures: read back by a decoder as the typed data, and drawn at the
// size the options ask for.
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include "CliFixture.h"
#include "Decoding.h"

namespace qelvo::test {
namespace {

QImage RasteriseSvg(const std::string& svg, int pixelsPerUnit)
{
    QSvgRenderer renderer(QByteArray(svg.data(), qsizetype(svg.size())));
    if (!renderer.isValid())
        return {};
    const QSize size = renderer.viewBox().size() * pixelsPerUnit;
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

struct Symbology {
    const char* Type;
    const char* Text;
    std::vector<std::string> Extra;
    const char* Format;  // zxing's name
    const char* Expected;
};

const Symbology Symbologies[] = {
    {"EAN13", "400638133393", {"-c"}, "EAN-13", "4006381333931"},
    {"CodeEAN8", "1234567", {"-c"}, "EAN-8", "12345670"},
    {"UPC_A", "01234567890", {"-c"}, "UPC-A", "012345678905"},
    {"bcCode_2_5_interleaved", "12345678", {}, "ITF", "12345678"},
    {"CodeCodabar", "A40156B", {}, "Codabar", "40156"},
    {"Code128B", "Hello 128", {}, "Code128", "Hello 128"},
    {"Code128C", "12345678", {}, "Code128", "12345678"},
    {"Code39", "CODE 39", {}, "Code39", "CODE 39"},
    {"Code93", "CODE93", {}, "Code93", "CODE93"},
    {"EAN13", "400638133393", {"-c", "-a", "90", "-m", "3"}, "EAN-13", "4006381333931"},
};

TEST_F(CliTest, PngAndSvgReadBackAsTheTypedData)
{
    for (const Symbology& s : Symbologies) {
        SCOPED_TRACE(std::string(s.Type) + " " + s.Text + " " + ::testing::PrintToString(s.Extra));
        std::vector<std::string> args{"-t", s.Type};
        args.insert(args.end(), s.Extra.begin(), s.Extra.end());
        args.push_back(s.Text);

        auto png = args;
        png.insert(png.begin(), {"-o", At("s.png")});
        const CliResult r = RunCli(png);
        ASSERT_EQ(r.Status, 0) << r.Err;
        const QImage image(QString::fromStdString(At("s.png")));
        ASSERT_FALSE(image.isNull());
        const Decoded fromPng = Decode(image, {.Formats = s.Format});
        EXPECT_TRUE(fromPng.Found);
        EXPECT_EQ(fromPng.Text, s.Expected);

        auto svg = args;
        svg.insert(svg.begin(), {"-f", "svg"});
        const CliResult v = RunCli(svg);
        ASSERT_EQ(v.Status, 0) << v.Err;
        const Decoded fromSvg = Decode(RasteriseSvg(v.Out, 3), {.Formats = s.Format});
        EXPECT_TRUE(fromSvg.Found);
        EXPECT_EQ(fromSvg.Text, s.Expected);
    }
}

// The PNG and the SVG of a symbol come from separate writers; drawn at one
// pixel per canvas pixel they must agree on every pixel, bars next to
// short bars and quarter turns included.
TEST_F(CliTest, PngAndSvgAgreePixelForPixel)
{
    const std::vector<std::vector<std::string>> cases = {
        {"-c", "400638133393"},
        {"-t", "PostNet", "12345"},
        {"-t", "PostNet", "-a", "90", "-m", "3", "12345"},
        {"-t", "Code39", "-r", "3", "-m", "1", "-a", "180", "CODE 39"},
        {"-t", "CodeCodabar", "-a", "270", "--quiet-zone", "0", "A40156B"},
        {"-t", "bcCode_2_5_interleaved", "-r", "2.5", "-m", "3", "-H", "7", "12345678"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(::testing::PrintToString(args));
        auto png = args;
        png.insert(png.begin(), {"-o", At("a.png")});
        ASSERT_EQ(RunCli(png).Status, 0);
        auto svg = args;
        svg.insert(svg.begin(), {"-f", "svg"});
        const CliResult v = RunCli(svg);
        ASSERT_EQ(v.Status, 0) << v.Err;
        const QImage fromPng = QImage(QString::fromStdString(At("a.png"))).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(fromPng.isNull());
        EXPECT_EQ(RasteriseSvg(v.Out, 1), fromPng);
    }
}

// Page `page` of a PDF, rasterised at 600 dpi.
QImage PdfPage(const std::string& pdf, int page, const std::string& prefix)
{
    const std::string n = std::to_string(page);
    const CliResult r = RunCli(CliRun({"-r", "600", "-f", n, "-l", n, "-singlefile", "-png", pdf, prefix})
                                   .WithProgram(QELVO_PDFTOPPM));
    EXPECT_EQ(r.Status, 0) << r.Err;
    return QImage(QString::fromStdString(prefix + ".png"));
}

TEST_F(CliTest, PdfPagesReadBackAsTheTypedData)
{
    for (const char* angle : {"0", "90"}) {
        ASSERT_EQ(RunCli({"-c", "-a", angle, "-o", At("one.pdf"), "400638133393"}).Status, 0);
        const Decoded d = Decode(PdfPage(At("one.pdf"), 1, At("one")), {.Formats = "EAN-13"});
        EXPECT_EQ(d.Text, "4006381333931") << angle;
    }
    WriteFile(At("codes.txt"), "400638133393\n1234567\n012345678905\n");
    ASSERT_EQ(RunCli({"-c", "--batch", At("codes.txt"), "-o", At("all.pdf")}).Status, 0);
    const char* expected[] = {"4006381333931", "0000012345670", "0123456789050"};
    for (int page = 1; page <= 3; ++page)
        EXPECT_EQ(Decode(PdfPage(At("all.pdf"), page, At("page")), {.Formats = "EAN-13"}).Text,
                  expected[page - 1]) << page;
}

QImage Png(const std::string& path, std::vector<std::string> args)
{
    args.insert(args.begin(), {"-o", path});
    args.push_back("400638133393");
    const CliResult r = RunCli(args);
    EXPECT_EQ(r.Status, 0) << r.Err;
    return QImage(QString::fromStdString(path));
}

TEST_F(CliTest, PngSizeScaleRotationAndResolution)
{
    const std::string path = At("s.png");
    struct Case {
        std::vector<std::string> Args;
        QSize Size;
    };
    // The symbol is 190 x 51 pixels at Modul 2; the quiet zone is 10 modules.
    const Case cases[] = {
        {{}, {230, 91}},
        {{"--quiet-zone", "0"}, {190, 51}},
        {{"--quiet-zone", "3"}, {202, 63}},
        {{"--scale", "3"}, {690, 273}},
        {{"-a", "90"}, {91, 230}},
        {{"-a", "180", "--quiet-zone", "0"}, {190, 51}},
        {{"-H", "80"}, {230, 121}},
        {{"-m", "1"}, {115, 71}},
    };
    for (const Case& c : cases) {
        const QImage image = Png(path, c.Args);
        EXPECT_EQ(image.size(), c.Size) << ::testing::PrintToString(c.Args);
    }
    EXPECT_EQ(Png(path, {}).dotsPerMeterX(), 3780);  // 96 dpi
    const QImage dense = Png(path, {"--dpi", "300"});
    EXPECT_EQ(dense.dotsPerMeterX(), 11811);
    EXPECT_EQ(dense.dotsPerMeterY(), 11811);
    // --dpi is metadata only: the pixels are the same.
    EXPECT_EQ(dense.convertToFormat(QImage::Format_RGB32), Png(path, {}).convertToFormat(QImage::Format_RGB32));

    // Bars are whole device pixels: pure black and white, every run a
    // multiple of the scale.
    const QImage scaled = Png(path, {"--scale", "3", "--quiet-zone", "0"}).convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < scaled.height(); y += 7) {
        int run = 0;
        for (int x = 0; x <= scaled.width(); ++x) {
            const QRgb p = x < scaled.width() ? scaled.pixel(x, y) : 0x12345678;
            if (x < scaled.width()) {
                ASSERT_TRUE(qGray(p) == 0 || qGray(p) == 255) << x << "," << y;
            }
            if (x > 0 && (x == scaled.width() || p != scaled.pixel(x - 1, y))) {
                EXPECT_EQ(run % 3, 0) << "row " << y << " before " << x;
                run = 0;
            }
            ++run;
        }
    }
}

TEST_F(CliTest, CaptionsAreDrawnInsideThePicture)
{
    const QImage none = Png(At("n.png"), {"-c"});
    const QImage both = Png(At("b.png"), {"-c", "--show", "both"});
    EXPECT_NE(both.convertToFormat(QImage::Format_RGB32), none.convertToFormat(QImage::Format_RGB32));
    EXPECT_GE(both.height(), none.height());
    // Turned, the caption at the origin still lies within the picture.
    const QImage turned = Png(At("t.png"), {"-c", "--show", "code", "-a", "180"}).convertToFormat(QImage::Format_RGB32);
    const QImage turnedBare = Png(At("u.png"), {"-c", "-a", "180"}).convertToFormat(QImage::Format_RGB32);
    EXPECT_GT(turned.width(), turnedBare.width());
}

TEST_F(CliTest, SvgCaptionsHoldAnyTextAsValidXml)
{
    const CliResult r =
        RunCli({"--lenient", "-f", "svg", "--show", "both", "--esc", "-t", "CodeCodabar", "1<&>\"'\\x01\\xff2"});
    ASSERT_EQ(r.Status, 0) << r.Err;
    EXPECT_NE(r.Out.find(">1&lt;&amp;&gt;&quot;&apos;\uFFFD\uFFFD" "2</text>"), std::string::npos) << r.Out;
    EXPECT_NE(r.Out.find(">Codebar</text>"), std::string::npos);
    EXPECT_TRUE(QSvgRenderer(QByteArray::fromStdString(r.Out)).isValid());
    // Turned by an odd angle the bars are polygons; the file stays valid.
    const CliResult turned = RunCli({"-f", "svg", "-a", "30", "--show", "code", "400638133393"});
    ASSERT_EQ(turned.Status, 0);
    EXPECT_TRUE(QSvgRenderer(QByteArray::fromStdString(turned.Out)).isValid());
    EXPECT_FALSE(RasteriseSvg(turned.Out, 1).isNull());
}

TEST_F(CliTest, SlantedSvgDrawsTheSpacesToo)
{
    // Slanted, a space's outline covers the edge of the bar beside it, so
    // the spaces are drawn as the Qt writer draws them, however large the
    // angle.
    for (const char* angle : {"30", "1e300", "-1e300"}) {
        const CliResult r = RunCli({"-f", "svg", "-a", angle, "400638133393"});
        ASSERT_EQ(r.Status, 0) << angle << " " << r.Err;
        EXPECT_NE(r.Out.find(R"(fill="#ffffff" stroke="#ffffff")"), std::string::npos) << angle;
        EXPECT_TRUE(QSvgRenderer(QByteArray::fromStdString(r.Out)).isValid()) << angle;
    }
}

double Number(const std::string& text, const std::regex& pattern)
{
    std::smatch m;
    return std::regex_search(text, m, pattern) ? std::stod(m[1]) : -1;
}

TEST_F(CliTest, SvgAndPdfHaveThePhysicalSizeAsked)
{
    struct Case {
        std::vector<std::string> Args;
        double WidthMm, HeightMm;
    };
    // 230 x 91 canvas pixels of xdim / Modul millimetres.
    const Case cases[] = {
        {{}, 37.95, 15.015},
        {{"--xdim", "0.5"}, 57.5, 22.75},
        {{"-m", "1"}, 37.95, 23.43},  // 115 x 71 pixels of 0.33 mm
        {{"--xdim", "0.254", "--quiet-zone", "0"}, 24.13, 6.477},
    };
    const std::regex svgWidth(R"(<svg[^>]* width="([0-9.]+)mm")");
    const std::regex svgHeight(R"(<svg[^>]* height="([0-9.]+)mm")");
    const std::regex mediaBox(R"(/MediaBox\s*\[\s*0\s+0\s+([0-9.]+)\s+([0-9.]+))");
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Args));
        auto svg = c.Args;
        svg.insert(svg.begin(), {"-f", "svg", "400638133393"});
        const std::string svgText = RunCli(svg).Out;
        EXPECT_NEAR(Number(svgText, svgWidth), c.WidthMm, 1e-3);
        EXPECT_NEAR(Number(svgText, svgHeight), c.HeightMm, 1e-3);

        auto pdf = c.Args;
        pdf.insert(pdf.begin(), {"-o", At("s.pdf"), "400638133393"});
        ASSERT_EQ(RunCli(pdf).Status, 0);
        const std::string pdfText = ReadFile(At("s.pdf"));
        std::smatch m;
        ASSERT_TRUE(std::regex_search(pdfText, m, mediaBox));
        // Whole points, rounded up: the symbol keeps its size, the margin grows.
        for (const auto& [got, mm] : {std::pair{std::stod(m[1]), c.WidthMm}, std::pair{std::stod(m[2]), c.HeightMm}}) {
            EXPECT_GE(got, mm / 25.4 * 72 - 1e-6);
            EXPECT_LT(got, mm / 25.4 * 72 + 1);
        }
    }
    // The name's extension picks the format, --format overrides it.
    ASSERT_EQ(RunCli({"-o", At("x.PNG"), "400638133393"}).Status, 0);
    EXPECT_TRUE(ReadFile(At("x.PNG")).starts_with("\x89PNG"));
    ASSERT_EQ(RunCli({"-o", At("x.png"), "-f", "svg", "400638133393"}).Status, 0);
    EXPECT_TRUE(ReadFile(At("x.png")).starts_with("<?xml"));
    ASSERT_EQ(RunCli({"-o", At("x.out"), "400638133393"}).Status, 0);
    EXPECT_EQ(ReadFile(At("x.out")), RunCli({"400638133393"}).Out);
}

}  // namespace
}  // namespace qelvo::test
