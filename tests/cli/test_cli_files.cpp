// SPDX-License-Identifier: MIT
// The pictures: read back by a decoder as the typed data, and drawn at the
// size the options ask for; and the files that survive faults.
#include <chrono>
#include <csignal>
#include <set>
#include <thread>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include "CliFixture.h"
#include "Decoding.h"

// POSIX leaves it to the program to declare this variable; posix_spawn needs it below to hand the
// test's own environment on to the exporter.
extern char** environ;

namespace qelvo::test {
namespace {

// Draws the SVG at a whole number of pixels for each unit of its view box, so a view box of 230 x
// 91 gives 690 x 273 pixels at 3. Text that does not parse gives a null image, which callers have
// to tell apart from a blank one.
QImage RasteriseSvg(const std::string& svg, int pixelsPerUnit)
{
    QSvgRenderer renderer(QByteArray(svg.data(), qsizetype(svg.size())));
    if (!renderer.isValid())
        return {};
    const QSize size = renderer.viewBox().size() * pixelsPerUnit;
    QImage image(size, QImage::Format_RGB32);
    // A new QImage holds uninitialised memory, so whatever the SVG leaves unpainted would be noise
    // without this.
    image.fill(Qt::white);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

// One row of the read-back test. Type goes to -t, Extra stands between it and Text, and Format
// restricts the decoder to one symbology, so that a symbol read as another kind does not pass.
struct Symbology {
    const char* Type;
    const char* Text;
    std::vector<std::string> Extra;
    const char* Format;  // zxing's name
    const char* Expected;
};

// Expected differs from Text where the symbol holds more or less than was typed. With -c a check
// digit is added: 400638133393 has the weighted sum 20 + 3 * 23 = 89, so 1 follows to reach 90.
// For Codabar the start and stop letters are dropped, so A40156B reads as 40156.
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
    {"EAN13", "400638133393", {"--layout", "classic", "-c", "-a", "90", "-m", "3"}, "EAN-13", "4006381333931"},
};

TEST_F(CliTest, PngAndSvgReadBackAsTheTypedData)
{
    for (const Symbology& s : Symbologies) {
        SCOPED_TRACE(std::string(s.Type) + " " + s.Text + " " + ::testing::PrintToString(s.Extra));
        std::vector<std::string> args{"-t", s.Type};
        args.insert(args.end(), s.Extra.begin(), s.Extra.end());
        args.push_back(s.Text);

        // Each run works on its own copy with its options put in front, so the -o of the PNG run
        // does not reach the SVG run, which has to write to standard output.
        auto png = args;
        png.insert(png.begin(), {"-o", At("s.png")});
        const CliResult r = RunCli(png);
        ASSERT_EQ(r.Status, 0) << r.Err;
        const QImage image(QString::fromStdString(At("s.png")));
        ASSERT_FALSE(image.isNull());
        // Found is checked apart from the text, which tells a symbol that was not located from one
        // that was misread.
        const Decoded fromPng = Decode(image, {.Formats = s.Format});
        EXPECT_TRUE(fromPng.Found);
        EXPECT_EQ(fromPng.Text, s.Expected);

        auto svg = args;
        svg.insert(svg.begin(), {"-f", "svg"});
        const CliResult v = RunCli(svg);
        ASSERT_EQ(v.Status, 0) << v.Err;
        // Three pixels a unit give the decoder bars of several pixels; the SVG itself is drawn at
        // its plain size.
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
    // The cases mix what the two writers could round or turn differently: bars of two heights,
    // each quarter turn, odd and fractional bar ratios, no quiet zone and very short bars.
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
        png.insert(png.begin(), {"--layout", "classic", "-o", At("a.png")});
        ASSERT_EQ(RunCli(png).Status, 0);
        auto svg = args;
        svg.insert(svg.begin(), {"--layout", "classic", "-f", "svg"});
        const CliResult v = RunCli(svg);
        ASSERT_EQ(v.Status, 0) << v.Err;
        // QImage's comparison fails on different pixel formats even when the colours agree, so the
        // PNG is brought to the format RasteriseSvg uses.
        const QImage fromPng = QImage(QString::fromStdString(At("a.png"))).convertToFormat(QImage::Format_RGB32);
        // Two null images compare equal, so without this an unreadable PNG beside an invalid SVG
        // would pass.
        ASSERT_FALSE(fromPng.isNull());
        EXPECT_EQ(RasteriseSvg(v.Out, 1), fromPng);
    }
}

// Page `page` of a PDF, rasterised at 600 dpi.
QImage PdfPage(const std::string& pdf, int page, const std::string& prefix)
{
    // The same number is given as first and last page, which limits pdftoppm to that page.
    const std::string n = std::to_string(page);
    // With -singlefile the tool adds no page number to the name, so the picture is exactly
    // prefix.png, whatever the page. The tests reuse one prefix and have to decode a page before
    // asking for the next.
    const CliResult r = RunCli(CliRun({"-r", "600", "-f", n, "-l", n, "-singlefile", "-png", pdf, prefix})
                                   .WithProgram(QELVO_PDFTOPPM));
    // An ASSERT cannot be used in a function that returns a value, so a failure is recorded here
    // and the caller goes on with whatever image loads.
    EXPECT_EQ(r.Status, 0) << r.Err;
    return QImage(QString::fromStdString(prefix + ".png"));
}

// Covers a single symbol, upright and turned, and then a batch in which each line becomes a page
// of one document.
TEST_F(CliTest, PdfPagesReadBackAsTheTypedData)
{
    for (const char* angle : {"0", "90"}) {
        ASSERT_EQ(RunCli({"--layout", "classic", "-c", "-a", angle, "-o", At("one.pdf"), "400638133393"}).Status, 0);
        const Decoded d = Decode(PdfPage(At("one.pdf"), 1, At("one")), {.Formats = "EAN-13"});
        EXPECT_EQ(d.Text, "4006381333931") << angle;
    }
    WriteFile(At("codes.txt"), "400638133393\n1234567\n012345678905\n");
    ASSERT_EQ(RunCli({"--layout", "classic", "-c", "--batch", At("codes.txt"), "-o", At("all.pdf")}).Status, 0);
    // Shorter numbers are filled with zeros on the left to twelve digits before the check digit is
    // added: 1234567 becomes 000001234567 and then 0000012345670. The third line already has
    // twelve digits, so its last 5 is taken as data and a 0 follows it.
    const char* expected[] = {"4006381333931", "0000012345670", "0123456789050"};
    for (int page = 1; page <= 3; ++page)
        EXPECT_EQ(Decode(PdfPage(At("all.pdf"), page, At("page")), {.Formats = "EAN-13"}).Text,
                  expected[page - 1]) << page;
}

// Pages are drawn on several threads and written in line order; a line
// whose picture is too large fails alone, its page saying why, and the
// lines after it still get theirs.
TEST_F(CliTest, PdfBatchKeepsLineOrderAndOutlivesATooLargeLine)
{
    // The sizes in the message below follow from this line. Code 128 needs 11 modules for the
    // start, for each of the 9000 letters and for the check character, and 13 for the stop: 99035
    // in all. With 20 modules of quiet zone and 49 pixels a module that is 4853695 pixels; the
    // height is 51 + 20 * 49 = 1031.
    std::string codes = std::string(9000, 'A') + "\n";
    for (int line = 2; line <= 24; ++line)
        codes += "LINE" + std::to_string(line) + "\n";
    WriteFile(At("codes.txt"), codes);
    const CliResult r = RunCli({"--layout", "classic", "-t", "Code128B", "-m", "49", "-j", "4", "--batch",
                                At("codes.txt"), "-o", At("all.pdf")});
    // One failed line is enough for status 1, although the other 23 are drawn and the document is
    // written.
    EXPECT_EQ(r.Status, 1);
    EXPECT_EQ(r.Err, "qelvo-barcode-cli: line 1: the picture would be 4853695 x 1031 pixels, more than this "
                     "program draws\n");
    const std::string bytes = ReadFile(At("all.pdf"));
    // The count includes the page of the failed line, so page numbers stay equal to line numbers.
    EXPECT_NE(bytes.find("/Type /Pages /Count 24 "), std::string::npos);
    // The page for the failed line must hold no readable symbol; an empty result is what the
    // decoder gives when it finds none.
    EXPECT_EQ(Decode(PdfPage(At("all.pdf"), 1, At("page")), {.Formats = "Code128"}).Text, "");
    // The first page after the failure, one in the middle and the last are enough to show a shift
    // or a swap between the four threads.
    for (const int page : {2, 13, 24})
        EXPECT_EQ(Decode(PdfPage(At("all.pdf"), page, At("page")), {.Formats = "Code128"}).Text,
                  "LINE" + std::to_string(page)) << page;
}

// Writes the same EAN-13 code with the given options in the classic layout and loads the result.
// The options go before the code and after the fixed ones. A failed run is recorded, and the
// caller then gets whatever the path holds, a null image if nothing.
QImage Png(const std::string& path, std::vector<std::string> args)
{
    args.insert(args.begin(), {"--layout", "classic", "-o", path});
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
    // The quiet zone is counted in modules and added on both sides: 190 + 2 * 10 * 2 = 230 and 51
    // + 40 = 91. With -m 1 the bars halve to 95 and the zone to 20, giving 115, while the height
    // keeps its 51 and becomes 71. --scale multiplies the finished picture, and a quarter turn
    // swaps the sides.
    for (const Case& c : cases) {
        const QImage image = Png(path, c.Args);
        EXPECT_EQ(image.size(), c.Size) << ::testing::PrintToString(c.Args);
    }
    // PNG stores the resolution in whole pixels per metre: 96 / 0.0254 = 3779.5 is rounded to
    // 3780, and 300 / 0.0254 to 11811.
    EXPECT_EQ(Png(path, {}).dotsPerMeterX(), 3780);  // 96 dpi
    const QImage dense = Png(path, {"--dpi", "300"});
    EXPECT_EQ(dense.dotsPerMeterX(), 11811);
    EXPECT_EQ(dense.dotsPerMeterY(), 11811);
    // --dpi is metadata only: the pixels are the same.
    EXPECT_EQ(dense.convertToFormat(QImage::Format_RGB32), Png(path, {}).convertToFormat(QImage::Format_RGB32));

    // Bars are whole device pixels: pure black and white, every run a
    // multiple of the scale.
    const QImage scaled = Png(path, {"--scale", "3", "--quiet-zone", "0"}).convertToFormat(QImage::Format_RGB32);
    // Every seventh row is a sample that still crosses both the bars and the rows below them, at a
    // fraction of the cost.
    for (int y = 0; y < scaled.height(); y += 7) {
        int run = 0;
        // The loop goes one column past the right edge so that the last run is closed and checked
        // like the others.
        for (int x = 0; x <= scaled.width(); ++x) {
            // There is no pixel at the extra column, so a filler stands in for it; the x == width
            // test below ends the run there, whatever the filler is.
            const QRgb p = x < scaled.width() ? scaled.pixel(x, y) : 0x12345678;
            if (x < scaled.width()) {
                ASSERT_TRUE(qGray(p) == 0 || qGray(p) == 255) << x << "," << y;
            }
            // A change of colour ends the run that was counted up to the column before. If x = 6
            // is the first white pixel after black from 0, run is 6 here, is checked and starts
            // again from zero, and the increment below counts the new pixel.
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
    // Compared in one format, so a difference can only come from the pixels or the size and not
    // from how the file stores its colours.
    EXPECT_NE(both.convertToFormat(QImage::Format_RGB32), none.convertToFormat(QImage::Format_RGB32));
    EXPECT_GE(both.height(), none.height());
    // Turned, the caption at the origin still lies within the picture.
    const QImage turned = Png(At("t.png"), {"-c", "--show", "code", "-a", "180"}).convertToFormat(QImage::Format_RGB32);
    const QImage turnedBare = Png(At("u.png"), {"-c", "-a", "180"}).convertToFormat(QImage::Format_RGB32);
    // The picture has to grow for the caption; an equal width would mean that the caption was left
    // out or cut off at the edge.
    EXPECT_GT(turned.width(), turnedBare.width());
}

TEST_F(CliTest, SvgCaptionsHoldAnyTextAsValidXml)
{
    // The doubled backslashes reach the exporter as escapes, which --esc turns into the bytes 0x01
    // and 0xff. --lenient lets the text through although Codabar has no bars for most of it.
    const CliResult r =
        RunCli({"--layout", "classic", "--lenient", "-f", "svg", "--show", "both", "--esc", "-t", "CodeCodabar", "1<&>\"'\\x01\\xff2"});
    ASSERT_EQ(r.Status, 0) << r.Err;
    // Each markup character becomes its entity. The control byte is not allowed in XML 1.0 and
    // 0xff is not valid UTF-8, so each is replaced by one U+FFFD; the plain 2 after them shows
    // that the text goes on.
    EXPECT_NE(r.Out.find(">1&lt;&amp;&gt;&quot;&apos;\uFFFD\uFFFD" "2</text>"), std::string::npos) << r.Out;
    EXPECT_NE(r.Out.find(">Codebar</text>"), std::string::npos);
    EXPECT_TRUE(QSvgRenderer(QByteArray::fromStdString(r.Out)).isValid());
    // Turned by an odd angle the bars are polygons; the file stays valid.
    const CliResult turned = RunCli({"--layout", "classic", "-f", "svg", "-a", "30", "--show", "code", "400638133393"});
    ASSERT_EQ(turned.Status, 0);
    EXPECT_TRUE(QSvgRenderer(QByteArray::fromStdString(turned.Out)).isValid());
    // A view box without area would give a null image even though the document parses.
    EXPECT_FALSE(RasteriseSvg(turned.Out, 1).isNull());
}

TEST_F(CliTest, SvgDefinesEachGlyphOnceAndPlacesEveryOccurrence)
{
    // Thirteen digits, of which only 0, 1, 3, 4, 6, 8 and 9 occur; in the
    // classic layout two captions, of two faces.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"-f", "svg", "-c", "400638133393"},
             {"--layout", "classic", "-f", "svg", "--show", "both", "-c", "400638133393"}}) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const CliResult r = RunCli(args);
        ASSERT_EQ(r.Status, 0) << r.Err;
        std::set<std::string> defined;
        // The raw strings need the delimiter re because the patterns themselves contain a
        // parenthesis followed by a quote, which would end a plain raw string. The captured name
        // is what links a definition to its uses.
        const std::regex id(R"re(<path id="(g\d+)")re"), use(R"re(<use xlink:href="#(g\d+)")re");
        // insert reports false for a name that is already in the set, which is how a glyph defined
        // twice is caught.
        for (std::sregex_iterator m(r.Out.begin(), r.Out.end(), id), end; m != end; ++m)
            EXPECT_TRUE(defined.insert((*m)[1]).second) << (*m)[1] << " twice";
        std::set<std::string> used;
        int uses = 0;
        for (std::sregex_iterator m(r.Out.begin(), r.Out.end(), use), end; m != end; ++m, ++uses) {
            EXPECT_TRUE(defined.contains((*m)[1])) << (*m)[1] << " placed but not defined";
            used.insert((*m)[1]);
        }
        // The loop above shows that each use has a definition; equality adds the other direction,
        // that no glyph is defined and left unplaced.
        EXPECT_EQ(used, defined);
        // One use for each of the thirteen digits; the second caption of the classic run adds
        // more. As digits repeat, there must be fewer definitions than uses, or the glyphs are not
        // shared.
        EXPECT_GE(uses, 13);
        EXPECT_LT(defined.size(), std::size_t(uses));
        EXPECT_LE(r.Out.find("<defs>"), r.Out.find("<use"));
    }
}

TEST_F(CliTest, SlantedSvgDrawsTheSpacesToo)
{
    // Slanted, a space's outline covers the edge of the bar beside it, so
    // the spaces are drawn as the Qt writer draws them, however large the
    // angle.
    for (const char* angle : {"30", "1e300", "-1e300"}) {
        // The huge angles are finite, so they must be accepted and still give usable coordinates.
        // The last one also begins with a minus and has to be taken as the value of -a, not as an
        // option.
        const CliResult r = RunCli({"--layout", "classic", "-f", "svg", "-a", angle, "400638133393"});
        ASSERT_EQ(r.Status, 0) << angle << " " << r.Err;
        EXPECT_NE(r.Out.find(R"(fill="#ffffff" stroke="#ffffff")"), std::string::npos) << angle;
        EXPECT_TRUE(QSvgRenderer(QByteArray::fromStdString(r.Out)).isValid()) << angle;
    }
}

// Gives the first captured group as a number, or -1 when the pattern is not found. No size is
// negative, so a missing attribute fails the comparison instead of passing unnoticed.
double Number(const std::string& text, const std::regex& pattern)
{
    std::smatch m;
    return std::regex_search(text, m, pattern) ? std::stod(m[1]) : -1;
}

TEST_F(CliTest, SvgAndPdfHaveThePhysicalSizeAsked)
{
    // A canvas pixel measures xdim / Modul: 230 * 0.33 / 2 = 37.95 mm and 91 * 0.165 = 15.015 mm.
    // With -m 1 the width stays, because the module keeps its 0.33 mm, but the height is set in
    // pixels, which are now twice as large. Without a quiet zone, 190 * 0.127 gives 24.13 mm.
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
    // Both patterns stay within the opening svg tag, so the width of some inner element cannot be
    // taken for that of the picture.
    const std::regex svgWidth(R"(<svg[^>]* width="([0-9.]+)mm")");
    const std::regex svgHeight(R"(<svg[^>]* height="([0-9.]+)mm")");
    const std::regex mediaBox(R"(/MediaBox\s*\[\s*0\s+0\s+([0-9.]+)\s+([0-9.]+))");
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Args));
        auto svg = c.Args;
        // The code comes before the case's own options here, so the runs also depend on options
        // being accepted after it.
        svg.insert(svg.begin(), {"--layout", "classic", "-f", "svg", "400638133393"});
        const std::string svgText = RunCli(svg).Out;
        EXPECT_NEAR(Number(svgText, svgWidth), c.WidthMm, 1e-3);
        EXPECT_NEAR(Number(svgText, svgHeight), c.HeightMm, 1e-3);

        auto pdf = c.Args;
        pdf.insert(pdf.begin(), {"--layout", "classic", "-o", At("s.pdf"), "400638133393"});
        ASSERT_EQ(RunCli(pdf).Status, 0);
        const std::string pdfText = ReadFile(At("s.pdf"));
        std::smatch m;
        ASSERT_TRUE(std::regex_search(pdfText, m, mediaBox));
        // Whole points, rounded up: the symbol keeps its size, the margin grows.
        for (const auto& [got, mm] : {std::pair{std::stod(m[1]), c.WidthMm}, std::pair{std::stod(m[2]), c.HeightMm}}) {
            // 37.95 mm are 107.57 points and must give a page of 108, and 15.015 mm are 42.56
            // points and give 43. The small tolerance keeps a size that is already whole from
            // failing on a rounding error.
            EXPECT_GE(got, mm / 25.4 * 72 - 1e-6);
            EXPECT_LT(got, mm / 25.4 * 72 + 1);
        }
    }
    // The name's extension picks the format, --format overrides it.
    ASSERT_EQ(RunCli({"--layout", "classic", "-o", At("x.PNG"), "400638133393"}).Status, 0);
    // The upper-case extension is recognised too. The check reads the signature in the file's
    // first bytes, since the name proves nothing about the content.
    EXPECT_TRUE(ReadFile(At("x.PNG")).starts_with("\x89PNG"));
    ASSERT_EQ(RunCli({"--layout", "classic", "-o", At("x.png"), "-f", "svg", "400638133393"}).Status, 0);
    EXPECT_TRUE(ReadFile(At("x.png")).starts_with("<?xml"));
    ASSERT_EQ(RunCli({"--layout", "classic", "-o", At("x.out"), "400638133393"}).Status, 0);
    // An extension that stands for no format falls back to the default, so the file must equal
    // what the same command prints.
    EXPECT_EQ(ReadFile(At("x.out")), RunCli({"--layout", "classic", "400638133393"}).Out);
}

// --- files that survive faults ---

constexpr const char* Timeout = "/usr/bin/timeout";

// The exporter under `timeout`, so that a run that blocks fails the test
// instead of stalling it.
CliResult RunBounded(std::vector<std::string> args)
{
    // After 20 seconds timeout ends the run and exits with 124, a status none of the callers
    // expects.
    args.insert(args.begin(), {"20", QELVO_CLI_PATH});
    return RunCli(CliRun(std::move(args)).WithProgram(Timeout));
}

// A final line end adds no empty entry, while an empty line in the middle is kept, so the size is
// the number of records.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST_F(CliTest, GatheredBatchOfFailuresOnlyLeavesTheOldOutput)
{
    WriteFile(At("bad.txt"), "12a\nx\n");
    for (const char* name : {"prev.txt", "prev.json", "prev.pdf"}) {
        SCOPED_TRACE(name);
        WriteFile(At(name), "previous");
        // The .json name does not select this format by itself, so it is asked for; the other two
        // names are left to the exporter.
        const std::string format = std::string(name).ends_with(".json") ? "info" : "";
        std::vector<std::string> args{"--batch", At("bad.txt"), "-o", At(name)};
        if (!format.empty())
            args.insert(args.end(), {"-f", format});
        const CliResult r = RunCli(args);
        EXPECT_EQ(r.Status, 1);
        EXPECT_NE(r.Err.find("no line could be encoded; '" + At(name) + "' not written"), std::string::npos) << r.Err;
        EXPECT_EQ(ReadFile(At(name)), "previous");
    }
    // The whole folder is compared, so a temporary file left behind by any of the three runs would
    // show up here.
    EXPECT_EQ(Names(Dir), (std::vector<std::string>{"bad.txt", "prev.json", "prev.pdf", "prev.txt"}));
    // One good line is enough to replace it.
    WriteFile(At("mixed.txt"), "12a\n400638133393\n");
    EXPECT_EQ(RunCli({"--batch", At("mixed.txt"), "-o", At("prev.txt")}).Status, 1);
    // The failed line keeps a record of its own beside the good one, which is why there are two,
    // and why the status is 1 although the file was replaced.
    EXPECT_EQ(Lines(ReadFile(At("prev.txt"))).size(), 2u);
}

TEST_F(CliTest, GatheredOutputHoldsARecordPerLineInPlace)
{
    // The third line has 65537 bytes, one more than the limit of 64 * 1024 = 65536, and so tests
    // the boundary itself. The good line after it shows that the rest of the long line is skipped
    // and not read as a new one.
    const std::string input = "400638133393\n12a\n" + std::string(64 * 1024 + 1, '7') + "\n4006381333931\n";
    const std::string tooLong = "the line is longer than 65536 bytes";
    WriteFile(At("codes.txt"), input);
    const CliResult lines = RunCli({"--batch", At("codes.txt"), "-j", "4"});
    EXPECT_EQ(lines.Status, 1);
    const auto records = Lines(lines.Out);
    ASSERT_EQ(records.size(), 4u) << lines.Out;
    EXPECT_EQ(records[0], RunCli({"400638133393"}).Out.substr(0, records[0].size()));
    EXPECT_EQ(records[1], "! Barcode must be numeric");
    EXPECT_EQ(records[2], "! " + tooLong);
    EXPECT_EQ(records[3] + "\n", RunCli({"4006381333931"}).Out);
    // The messages must come in the order of the lines too, although four threads work on them.
    EXPECT_EQ(lines.Err, "qelvo-barcode-cli: line 2: Barcode must be numeric\n"
                         "qelvo-barcode-cli: line 3: " + tooLong + "\n");

    ASSERT_EQ(RunCli({"--batch", At("codes.txt"), "-f", "info", "-o", At("all.json")}).Status, 1);
    const auto info = Lines(ReadFile(At("all.json")));
    ASSERT_EQ(info.size(), 4u);
    EXPECT_EQ(JsonField(info[0], "caption"), "400638133393");
    EXPECT_EQ(info[1], R"({"line":2,"error":"Barcode must be numeric"})");
    EXPECT_EQ(info[2], R"({"line":3,"error":")" + tooLong + R"("})");
    EXPECT_EQ(JsonField(info[3], "caption"), "4006381333931");

    // Across many chunks, on many threads, every record keeps its place.
    std::string many;
    // The lines at 5, 1002, 1999, 2996, 3993 and 4990 fail, six in all, spread so that errors and
    // results alternate in different parts of the input.
    for (int i = 0; i < 5000; ++i)
        many += (i % 997 == 5 ? "x" : std::to_string(100000 + i)) + "\n";
    const CliResult gathered = RunCli(CliRun({"--lenient", "-f", "info", "--batch", "-", "-j", "8"}).WithInput(many));
    EXPECT_EQ(gathered.Status, 1);
    const auto all = Lines(gathered.Out);
    ASSERT_EQ(all.size(), 5000u);
    for (int i = 0; i < 5000; ++i) {
        if (i % 997 == 5)
            ASSERT_EQ(all[i], R"({"line":)" + std::to_string(i + 1) + R"(,"error":"Barcode must be numeric"})");
        else
            ASSERT_EQ(JsonField(all[i], "caption"), std::to_string(100000 + i)) << i;
    }
}

// An input that never ends a line is not a batch: it stops at once, with
// what was done before it kept and the gathered output not written.
TEST_F(CliTest, BatchInputWithoutLineEndsStops)
{
    // The device delivers bytes without a line end or an end of file, so only the exporter's own
    // limit can stop this run.
    const CliResult zero = RunBounded({"--batch", "/dev/zero", "-o", At("out.txt")});
    EXPECT_EQ(zero.Status, 2);
    EXPECT_NE(zero.Err.find("line 1 has no end in its first 16 MiB; the batch file '/dev/zero' is not read further"),
              std::string::npos) << zero.Err;
    EXPECT_FALSE(std::filesystem::exists(At("out.txt")));

    // 20 << 20 is 20 MiB, above the 16 MiB limit. This file does end, so the limit and not the end
    // of the input has to be what stops the second line.
    WriteFile(At("codes.txt"), "400638133393\n" + std::string(20 << 20, 'x'));
    const CliResult files = RunBounded({"--batch", At("codes.txt"), "-o", At("%n.txt")});
    EXPECT_EQ(files.Status, 2);
    EXPECT_NE(files.Err.find("line 2 has no end"), std::string::npos) << files.Err;
    // With a file for each line, the first line's result is already in place when the second stops
    // the batch.
    EXPECT_EQ(Names(Dir), (std::vector<std::string>{"1.txt", "codes.txt"}));
}

TEST_F(CliTest, PercentSignInEveryOutputName)
{
    WriteFile(At("codes.txt"), "400638133393\n");
    // Two percent signs stand for one, in names for a single symbol as well as in batch names,
    // with or without another placeholder beside them. The name %% alone also shows that no
    // extension is needed.
    const std::vector<std::vector<std::string>> runs = {
        {"-o", At("one%%.svg"), "400638133393"},
        {"-o", At("%%"), "400638133393"},
        {"--batch", At("codes.txt"), "-o", At("lines%%.txt")},
        {"--batch", At("codes.txt"), "-o", At("pages%%.pdf")},
        {"--batch", At("codes.txt"), "-o", At("%n-%%.png")},
    };
    for (const auto& args : runs)
        EXPECT_EQ(RunCli(args).Status, 0) << ::testing::PrintToString(args);
    EXPECT_EQ(Names(Dir), (std::vector<std::string>{"%", "1-%.png", "codes.txt", "lines%.txt", "one%.svg",
                                                    "pages%.pdf"}));
}

// A folder that is not there fails the batch once, before any line; a
// folder named by the text fails line by line.
TEST_F(CliTest, MissingOutputFolderIsSaidOnce)
{
    WriteFile(At("codes.txt"), "400638133393\n400638133394\n");
    // The folder part holds no placeholder, so it is the same for all lines and can be checked
    // once; the exact message shows that neither line reports it again.
    const CliResult missing = RunCli({"--batch", At("codes.txt"), "-o", At("none/%05n.svg")});
    EXPECT_EQ(missing.Status, 3);
    EXPECT_EQ(missing.Err, "qelvo-barcode-cli: cannot write into '" + At("none/") + "': No such file or directory\n");
    // Here the folder depends on the line's text, so it is only known line by line, and the second
    // line must still be tried after the first has failed.
    const CliResult perText = RunCli({"--batch", At("codes.txt"), "-o", At("%s/x.svg")});
    EXPECT_EQ(perText.Status, 3);
    EXPECT_NE(perText.Err.find("line 2: cannot write '" + At("400638133394/x.svg") + "'"), std::string::npos)
        << perText.Err;
    EXPECT_EQ(Names(Dir), (std::vector<std::string>{"codes.txt"}));
}

// A name repeated within the window is refused; further on it is a new
// file that replaces the old one, which the help says.
TEST_F(CliTest, RepeatedNamesAreRefusedWithinTheWindowOnly)
{
    // Whole codes, so that only the names can be refused.
    const std::string first = "400638133393\n";
    std::string codes = first;
    // The numbers have twelve digits and differ from each other and from the first code, so the
    // only name that repeats is the one added at the end.
    for (int i = 0; i < 10000; ++i)
        codes += std::to_string(100000000000LL + i) + "\n";
    WriteFile(At("codes.txt"), codes + first);
    std::filesystem::create_directory(Dir / "out");
    const CliResult late = RunCli({"--batch", At("codes.txt"), "-o", At("out/%s.txt")});
    EXPECT_EQ(late.Status, 0) << late.Err;
    EXPECT_EQ(Names(Dir / "out").size(), 10001u);
    const std::string last = std::to_string(100000000000LL + 9999) + "\n";
    WriteFile(At("codes.txt"), codes.substr(0, codes.size() - last.size()) + first);
    const CliResult early = RunCli({"--batch", At("codes.txt"), "-o", At("out/%s.txt")});
    EXPECT_EQ(early.Status, 3);
    EXPECT_EQ(early.Err, "qelvo-barcode-cli: line 10001: the output name '" + At("out/400638133393.txt") +
                             "' is already taken by line 1\n");
}

TEST_F(CliTest, PipeWithoutReaderFailsAtOnce)
{
    // Opening a pipe for writing normally waits until somebody reads it, so these cases run under
    // RunBounded.
    ASSERT_EQ(::mkfifo(At("pipe").c_str(), 0600), 0);
    WriteFile(At("codes.txt"), "400638133393\n");
    // The middle line is both the text to encode and, through %s, the name of the pipe, which puts
    // the failure between two lines that succeed.
    WriteFile(At("names.txt"), "a\npipe\nb\n");
    struct Case {
        std::vector<std::string> Args;
        std::string Message;
    };
    const std::string noReader = "cannot write '" + At("pipe") + "': no process is reading the pipe";
    const Case cases[] = {
        {{"-o", At("pipe"), "400638133393"}, noReader},
        {{"-f", "svg", "-o", At("pipe"), "400638133393"}, noReader},
        {{"--batch", At("codes.txt"), "-o", At("pipe")}, noReader},
        {{"--batch", At("codes.txt"), "-f", "pdf", "-o", At("pipe")}, noReader},
        {{"-t", "Code128B", "--batch", At("names.txt"), "-o", At("%s")}, "line 2: " + noReader},
    };
    for (const Case& c : cases) {
        const CliResult r = RunBounded(c.Args);
        EXPECT_EQ(r.Status, 3) << ::testing::PrintToString(c.Args);
        EXPECT_NE(r.Err.find(c.Message), std::string::npos) << r.Err;
    }
    // The other lines of the batch are written.
    EXPECT_TRUE(std::filesystem::exists(At("a")));
    EXPECT_TRUE(std::filesystem::exists(At("b")));
}

TEST_F(CliTest, ReadOnlyFileIsNotReplaced)
{
    WriteFile(At("codes.txt"), "400638133393\n");
    // The last name is what %s.svg gives for the code in codes.txt, so the batch with a file for
    // each line meets a read-only file as well.
    const char* readOnly[] = {"ro.svg", "ro.png", "ro.txt", "ro.pdf", "400638133393.svg"};
    for (const char* name : readOnly) {
        WriteFile(At(name), "kept");
        ::chmod(At(name).c_str(), 0444);
    }
    const std::vector<std::vector<std::string>> runs = {
        {"-o", At("ro.svg"), "400638133393"},
        {"-o", At("ro.png"), "400638133393"},
        {"-o", At("ro.pdf"), "400638133393"},
        {"--batch", At("codes.txt"), "-o", At("ro.txt")},
        {"--batch", At("codes.txt"), "-o", At("ro.pdf")},
        {"--batch", At("codes.txt"), "-o", At("%s.svg")},
    };
    for (const auto& args : runs) {
        const CliResult r = RunCli(args);
        // Renaming over a file needs write permission on its folder only, so the system alone
        // would let a finished temporary file replace these. The refusal has to come from the
        // exporter.
        EXPECT_EQ(r.Status, 3) << ::testing::PrintToString(args);
        EXPECT_NE(r.Err.find("Permission denied"), std::string::npos) << r.Err;
    }
    for (const char* name : readOnly)
        EXPECT_EQ(ReadFile(At(name)), "kept") << name;
    // The five read-only files and codes.txt make six.
    EXPECT_EQ(Names(Dir).size(), std::size(readOnly) + 1);  // no temporary file either
}

// In a folder anyone may write to, without the sticky bit, the folder
// would let anyone rename over another user's file; the exporter does not.
TEST_F(CliTest, AnotherUsersFileIsNotTakenOver)
{
    constexpr const char* Setpriv = "/usr/bin/setpriv";
    if (::geteuid() != 0)
        GTEST_SKIP() << "making another user's file needs root";
    if (::access(Setpriv, X_OK) != 0)
        GTEST_SKIP() << "no setpriv to run as another user";
    // The other user must be able to pass through the test's folder to reach the open one inside
    // it.
    ASSERT_EQ(::chmod(Dir.c_str(), 0755), 0);
    const std::string open = At("open");
    std::filesystem::create_directory(open);
    // The mode is set afterwards because the one given at creation is reduced by the umask, which
    // could take the others' write permission away.
    ASSERT_EQ(::chmod(open.c_str(), 0777), 0);
    WriteFile(open + "/theirs.txt", "theirs");
    ASSERT_EQ(::chmod((open + "/theirs.txt").c_str(), 0644), 0);
    WriteFile(open + "/codes.txt", "400638133393\n");
    const auto asNobody = [](std::vector<std::string> args) {
        // Group and supplementary groups are dropped along with the user, since a group kept from
        // root could grant access that this test means to exclude.
        args.insert(args.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups", QELVO_CLI_PATH});
        return RunCli(CliRun(std::move(args)).WithProgram(Setpriv));
    };
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"-o", open + "/theirs.txt", "400638133393"},
             {"--batch", open + "/codes.txt", "-o", open + "/theirs.txt"},
         }) {
        const CliResult r = asNobody(args);
        EXPECT_EQ(r.Status, 3) << ::testing::PrintToString(args);
        EXPECT_NE(r.Err.find("Permission denied"), std::string::npos) << r.Err;
    }
    EXPECT_EQ(ReadFile(open + "/theirs.txt"), "theirs");
    struct stat st {};
    ASSERT_EQ(::stat((open + "/theirs.txt").c_str(), &st), 0);
    // The content alone does not show who owns the file; one renamed into its place would belong
    // to user 65534.
    EXPECT_EQ(st.st_uid, 0u);
    // The folder itself is open to that user.
    EXPECT_EQ(asNobody({"-o", open + "/mine.txt", "400638133393"}).Status, 0);
}

TEST_F(CliTest, OutOfMemoryIsItsOwnFailure)
{
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer reserves a very large range of addresses for its shadow memory, so the
    // program would not even start under the limit.
    GTEST_SKIP() << "the sanitizer needs more address space than the limit leaves";
#else
    constexpr const char* Prlimit = "/usr/bin/prlimit";
    if (::access(Prlimit, X_OK) != 0)
        GTEST_SKIP() << "no prlimit";
    WriteFile(At("codes.txt"), "400638133393\n");
    // 40 MB of address space start the exporter but do not hold a PNG of
    // 18400 x 7280 pixels.
    const auto limited = [&](std::vector<std::string> args) {
        // The limit is set by prlimit on the exporter alone, so the test itself keeps its memory.
        // The format is fixed here, and the callers add only size and output.
        args.insert(args.begin(), {"--as=40000000", QELVO_CLI_PATH, "--layout", "classic", "-f", "png"});
        return RunCli(CliRun(std::move(args)).WithProgram(Prlimit));
    };
    // 230 * 80 = 18400 and 91 * 80 = 7280, about 134 million pixels, which exceed 40 million bytes
    // even at one byte each.
    const CliResult one = limited({"--scale", "80", "-o", At("big.png"), "400638133393"});
    EXPECT_EQ(one.Status, 3);
    EXPECT_EQ(one.Err, "qelvo-barcode-cli: out of memory for a picture of 18400 x 7280 pixels\n");
    // One job keeps the stacks of further threads from using up the limited address space before
    // the picture is asked for.
    const CliResult batch = limited({"--scale", "80", "-j", "1", "--batch", At("codes.txt"), "-o", At("%n.png")});
    EXPECT_EQ(batch.Status, 3);
    EXPECT_EQ(batch.Err, "qelvo-barcode-cli: line 1: out of memory for a picture of 18400 x 7280 pixels\n");
    EXPECT_EQ(Names(Dir), (std::vector<std::string>{"codes.txt"}));
    // A small picture succeeds under the same limit, which shows that the failures above come from
    // the size and not from the start of the program.
    EXPECT_EQ(limited({"-o", At("small.png"), "400638133393"}).Status, 0);
#endif
}

// The exporter running apart, its standard input a pipe the test feeds.
class TRunningCli {
public:
    TRunningCli(const std::vector<std::string>& args, const std::string& errPath)
    {
        int fds[2];
        if (::pipe(fds) != 0)
            throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<std::string> all{QELVO_CLI_PATH};
        all.insert(all.end(), args.begin(), args.end());
        const std::vector<char*> argv = ExecVector(all);
        const int error = ::posix_spawn(&Pid, QELVO_CLI_PATH, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[0]);
        In = fds[1];
        if (error != 0)
            throw std::runtime_error("posix_spawn failed");
    }
    ~TRunningCli()
    {
        if (In >= 0)
            ::close(In);
        if (Pid > 0) {
            ::kill(Pid, SIGKILL);
            ::waitpid(Pid, nullptr, 0);
        }
    }

    // One write must take the whole text; it may wait while the pipe is full. A failing ASSERT
    // leaves this function only, not the test that called it.
    void Feed(const std::string& text) const { ASSERT_EQ(::write(In, text.data(), text.size()), ssize_t(text.size())); }

    // The wait status, or -1 when it has not ended within 20 s.
    int Wait()
    {
        for (int i = 0; i < 2000; ++i) {
            int status = 0;
            // With WNOHANG the call gives 0 while the exporter is still running, so each round
            // costs 10 ms and 2000 of them make the 20 seconds.
            if (::waitpid(Pid, &status, WNOHANG) == Pid) {
                // The child is collected and its number may be given to another process, so the
                // destructor must not signal it any more.
                Pid = -1;
                return status;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }

    pid_t Pid = -1;
    int In = -1;
};

// From a pipe, a line is done when it comes, not when a chunk is full.
TEST_F(CliTest, BatchFromAPipeGoesAheadLineByLine)
{
    TRunningCli cli({"-c", "--batch", "-", "-o", At("%n.svg")}, At("err.txt"));
    // The pipe stays open after this line, so the file awaited below cannot be the result of the
    // input having ended.
    cli.Feed("400638133393\n");
    for (int i = 0; i < 2000 && !std::filesystem::exists(At("1.svg")); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(std::filesystem::exists(At("1.svg")));
    ::close(cli.In);
    // The descriptor is closed already; without this the destructor would close the same number
    // again, which may by then belong to another file.
    cli.In = -1;
    const int status = cli.Wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << ReadFile(At("err.txt"));
}

// Stopped while it replaces files, a batch leaves no temporary file, and
// every file up to the line it names is whole; those after are old or whole.
TEST_F(CliTest, StopSignalDuringABatchLeavesEveryFileWhole)
{
    constexpr int Count = 3000;
    std::string codes;
    for (int i = 0; i < Count; ++i)
        codes += std::to_string(100000000000LL + i) + "\n";
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        // A folder for each signal lets the second run start from old files as well, not from
        // those the first one replaced.
        const std::filesystem::path out = Dir / ("out" + std::to_string(signal));
        std::filesystem::create_directory(out);
        for (int i = 1; i <= Count; ++i)
            WriteFile((out / (std::to_string(i) + ".svg")).string(), "old");
        TRunningCli cli({"-c", "--batch", "-", "-o", (out / "%n.svg").string()}, At("err.txt"));
        // The input is left open, so the exporter cannot end by itself after the last line and the
        // signal still finds it running.
        cli.Feed(codes);
        // Stopped as soon as its first file is replaced: most likely amid a
        // chunk, else while it waits for more input.
        for (int i = 0; i < 20000 && ReadFile((out / "1.svg").string()) == "old"; ++i)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        ASSERT_EQ(::kill(cli.Pid, signal), 0);
        const int status = cli.Wait();
        // The exporter has to die of the signal itself after cleaning up; an ordinary exit with
        // some status would hide from its caller that it was interrupted.
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), signal);

        const std::string err = ReadFile(At("err.txt"));
        const std::regex stopped("stopped by SIG(INT|TERM) after line ([0-9]+); every output reported is whole");
        std::smatch m;
        ASSERT_TRUE(std::regex_search(err, m, stopped)) << err;
        const int reported = std::stoi(m[2]);
        // As many names as lines means both that no old file was lost and that nothing was added.
        ASSERT_EQ(Names(out).size(), std::size_t(Count));  // no temporary file beside them
        for (int i = 1; i <= Count; ++i) {
            const std::string bytes = ReadFile((out / (std::to_string(i) + ".svg")).string());
            // A file cut short would lack the closing tag, so the first and last bytes together
            // show that it was written to the end.
            const bool whole = bytes.starts_with("<?xml") && bytes.ends_with("</svg>\n");
            EXPECT_TRUE(whole || (i > reported && bytes == "old")) << i << " of " << reported;
        }
    }
}

}  // namespace
}  // namespace qelvo::test
