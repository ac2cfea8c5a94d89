// SPDX-License-Identifier: MIT
// The standard layout as printed: PDF and SVG at 0.33 mm modules,
// rasterised at 300 and 600 dpi by poppler and librsvg, read by both
// decoders and measured against the line codes and the layout's figures;
// and the new options' refusals.
#include <algorithm>
#include <cmath>
#include <optional>

#include <QImage>

#include "Barcode.h"
#include "CliFixture.h"
#include "DataCheck.h"
#include "Decoding.h"
#include "Options.h"
#include "Symbol.h"
#include "Zbar.h"

namespace qelvo::test {
namespace {

// Runs the command-line program on sample labels, renders the PDF and SVG it writes, and checks
// the images by decoding them and by counting pixels. The expected bars and spaces come from the
// engine in millimetres, and ExpectLabel scales them by dpi / 25.4 to compare them with the dark
// and light runs found along one row and down one bar. Further tests read PNG files directly for
// resolution, quiet zone and colours, and match the messages of refused options. The value here
// has to equal the "0.33" passed as --xdim in the label test, or the expected sizes no longer
// describe the printed ones.
constexpr double XDim = 0.33;

// One row of the label table. The expected texts differ from the typed ones where the symbol gains
// a check digit, or where the decoders treat start and stop characters differently, as with
// Codabar's A and B.
struct LabelCase {
    std::vector<std::string> Args;  // the type and text
    const char* ZxingFormat;
    const char* ZxingReads;
    const char* ZbarReads;          // nullptr: zbar does not read it as typed
    int QuietLeft, QuietRight;      // modules
    double BarHeightMm;             // 0: 15 % of the bars' length, at least 6.35 mm
    // Tells the decoder to fold Code 39's two-character pairs back into one: "Ab1" is carried by
    // the bars as "A+B1", and without this the plain reading would not match.
    bool Code39Extended = false;
};

// The layout's 50 modules (at N = 2) of the symbols scanned at a slant, at
// 0.33 mm.
constexpr double Slanted = 50 * 0.33;

const LabelCase Labels[] = {
    {{"-t", "EAN13", "400638133393"}, "EAN-13", "4006381333931", "4006381333931", 11, 7, 22.85},
    {{"-t", "EAN8", "9638507"}, "EAN-8", "96385074", "96385074", 7, 7, 18.23},
    {{"-t", "UPCA", "01234567890"}, "UPC-A", "012345678905", "012345678905", 9, 9, 22.85},
    {{"-t", "UPCE", "012345"}, "UPC-E", "00123457", "00123457", 9, 7, 22.85},
    {{"-t", "UPC_E1", "112345"}, "UPC-E", "11123453", nullptr, 9, 7, 22.85},
    {{"-t", "ITF", "12345678"}, "ITF", "12345678", "12345678", 10, 10, Slanted},
    {{"-t", "Codabar", "A40156B"}, "Codabar", "40156", "A40156B", 10, 10, Slanted},
    {{"-t", "Code128A", "HELLO"}, "Code128", "HELLO", "HELLO", 10, 10, 0},
    {{"-t", "CODE128", "Hello 128"}, "Code128", "Hello 128", "Hello 128", 10, 10, 0},
    {{"-t", "Code128C", "12345678"}, "Code128", "12345678", "12345678", 10, 10, 0},
    {{"-t", "EAN128A", "HELLO"}, "Code128", "HELLO", "HELLO", 10, 10, 0},
    {{"-t", "EAN128B", "10ab"}, "Code128", "10ab", "10ab", 10, 10, 0},
    {{"-t", "EAN128C", "0112345678901231"}, "Code128", "0112345678901231", "0112345678901231", 10, 10, 0},
    {{"-t", "Code39", "CODE 39"}, "Code39", "CODE 39", "CODE 39", 10, 10, Slanted},
    {{"-t", "EXCODE39", "Ab1"}, "Code39", "Ab1", nullptr, 10, 10, Slanted, true},
    {{"-t", "Code93", "CODE93"}, "Code93", "CODE93", "CODE93", 10, 10, Slanted},
    {{"-t", "Code93Extended", "Ab1"}, "Code93", "Ab1", "Ab1", 10, 10, Slanted},
};

// The elements' widths in millimetres, from the engine's line codes, and
// the symbol's length were its wide elements twice the narrow.
struct Elements {
    std::vector<double> WidthsMm;
    double LengthAt2Mm = 0;
};

Elements ElementWidthsMm(const std::vector<std::string>& args)
{
    const cli::TOptions options = cli::ParseCommandLine(args);
    TBarcode barcode = cli::MakeBarcode(options, options.Text);
    std::string notice, error;
    std::optional<TEncodedSymbol> symbol;
    EXPECT_EQ(cli::CheckData(options, cli::TFormat::Svg, barcode, symbol, notice, error), cli::esOk) << error;  // as the exporter settles it
    Elements e;
    const std::string lines = barcode.EncodeLines();
    for (const char c : lines) {
        e.WidthsMm.push_back(barcode.DecodeLineCode(c).Width * XDim / barcode.Modul());
        // A line code's class k (k = 0..3) is k + 1 modules at N = 2.
        e.LengthAt2Mm += (1 + (c >= 'A' ? c - 'A' : c >= '5' ? c - '5' : c - '0')) * XDim;
    }
    return e;
}

// The threshold at mid-grey gives a smoothed edge pixel to whichever side covers more of it.
// Nothing here checks the range, so x and y must lie inside the image.
bool Dark(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 128; }

// Dark and light runs along row `y` from the first dark pixel to the last.
struct Row {
    // Both stay -1, and Runs stays empty, when the row has no dark pixel. Otherwise Runs begins
    // and ends with a dark run, so even indexes are bars and odd ones are spaces.
    int First = -1, Last = -1;
    std::vector<int> Runs;
};

Row RunsAlong(const QImage& image, int y)
{
    // The first pass finds the outermost dark pixels, which keeps the quiet zones out of the runs;
    // the second counts between them. For light, dark, dark, light, dark, light, First is 1, Last
    // is 4 and Runs is {2, 1, 1}.
    Row row;
    for (int x = 0; x < image.width(); ++x)
        if (Dark(image, x, y)) {
            if (row.First < 0)
                row.First = x;
            row.Last = x;
        }
    if (row.First < 0)
        return row;
    // The count starts at 1 for the pixel at First, which the loop below skips because it compares
    // each pixel with its left neighbour.
    int run = 1;
    for (int x = row.First + 1; x <= row.Last; ++x) {
        if (Dark(image, x, y) == Dark(image, x - 1, y)) {
            ++run;
            continue;
        }
        row.Runs.push_back(run);
        run = 1;
    }
    // The loop stores a run only when the colour changes, so the final bar has to be added here.
    row.Runs.push_back(run);
    return row;
}

int FirstDarkRow(const QImage& image)
{
    // Scans from the top down, so the result is the top of the bars only while nothing is printed
    // above them. An image without dark pixels gives -1, which callers must not use as a row.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (Dark(image, x, y))
                return y;
    return -1;
}

// The dark run down column `x` from row `top`.
int DarkRunDown(const QImage& image, int x, int top)
{
    int y = top;
    // The height is tested first so that a bar reaching the bottom edge ends the loop before
    // pixel() is asked for a row outside the image. A light pixel at the start gives a length of
    // 0.
    while (y < image.height() && Dark(image, x, y))
        ++y;
    return y - top;
}

class LayoutTest : public CliTest {
protected:
    // By cairo: each pixel's grey the area it covers (poppler's own
    // rasteriser moves some edges by an eighth of a pixel).
    QImage FromPdf(const std::string& pdf, int dpi, bool cairo = false)
    {
        const std::string prefix = At("page" + std::to_string(dpi));
        const CliResult r = RunCli(CliRun({"-r", std::to_string(dpi), "-singlefile", "-png", pdf, prefix})
                                       .WithProgram(cairo ? QELVO_PDFTOCAIRO : QELVO_PDFTOPPM));
        EXPECT_EQ(r.Status, 0) << r.Err;
        return QImage(QString::fromStdString(prefix + ".png")).convertToFormat(QImage::Format_RGB32);
    }
    QImage FromSvg(const std::string& svg, int dpi)
    {
        const std::string png = At("svg" + std::to_string(dpi) + ".png");
        const std::string d = std::to_string(dpi);
        const CliResult r = RunCli(
            CliRun({"-d", d, "-p", d, "-b", "white", "-f", "png", "-o", png, svg}).WithProgram(QELVO_RSVG_CONVERT));
        EXPECT_EQ(r.Status, 0) << r.Err;
        return QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_RGB32);
    }
};

void ExpectLabel(const QImage& image, const LabelCase& c, const Elements& elements, int dpi)
{
    ASSERT_FALSE(image.isNull());
    const std::vector<double>& widthsMm = elements.WidthsMm;
    const double pxPerMm = dpi / 25.4;
    const double lengthMm = [&] { double s = 0; for (double w : widthsMm) s += w; return s; }();
    // The slanted symbols' 50 modules grow with their length at N above 2.
    const double heightMm = c.BarHeightMm == Slanted ? Slanted * lengthMm / elements.LengthAt2Mm
                            : c.BarHeightMm > 0      ? c.BarHeightMm
                                                     : std::max(0.15 * lengthMm, 6.35);

    const Decoded zx = Decode(image, {.Formats = c.ZxingFormat, .Code39Extended = c.Code39Extended});
    EXPECT_EQ(zx.Text, c.ZxingReads);
    if (c.ZbarReads) {
        const ZbarResult zb = ZbarRead(image, {"-Supca.enable=1", "-Supce.enable=1"});
        EXPECT_EQ(zb.Symbols, std::vector<std::string>{c.ZbarReads}) << zb.Error;
    }

    // The bars begin at the label's top; the scan line crosses their middle.
    const int top = FirstDarkRow(image);
    ASSERT_GE(top, 0);
    const Row row = RunsAlong(image, top + int(heightMm * pxPerMm / 2));
    ASSERT_EQ(row.Runs.size(), widthsMm.size());
    for (std::size_t i = 0; i < widthsMm.size(); ++i)
        EXPECT_NEAR(row.Runs[i], widthsMm[i] * pxPerMm, 1.0) << "element " << i;

    EXPECT_GE(row.First, c.QuietLeft * XDim * pxPerMm - 1);
    EXPECT_GE(image.width() - 1 - row.Last, c.QuietRight * XDim * pxPerMm - 1);

    // A data bar (element 8: past the retail symbols' start guard and
    // UPC-A's long first digit); the engine rounds up to whole canvas
    // pixels of half a module.
    int x = row.First;
    for (int i = 0; i < 8; ++i)
        x += row.Runs[i];
    const int measured = DarkRunDown(image, x + row.Runs[8] / 2, top);
    EXPECT_GE(measured, heightMm * pxPerMm - 1);
    EXPECT_LE(measured, (heightMm + XDim) * pxPerMm + 1);
}

TEST_F(LayoutTest, PrintedLabelsReadAndMeasureAsTheStandardSays)
{
    for (const LabelCase& c : Labels) {
        SCOPED_TRACE(::testing::PrintToString(c.Args));
        const Elements widths = ElementWidthsMm(c.Args);
        auto pdf = c.Args;
        pdf.insert(pdf.begin(), {"--xdim", "0.33", "-o", At("l.pdf")});
        const CliResult p = RunCli(pdf);
        ASSERT_EQ(p.Status, 0) << p.Err;
        auto svg = c.Args;
        svg.insert(svg.begin(), {"--xdim", "0.33", "-o", At("l.svg")});
        const CliResult s = RunCli(svg);
        ASSERT_EQ(s.Status, 0) << s.Err;
        for (const int dpi : {300, 600}) {
            SCOPED_TRACE(dpi);
            {
                SCOPED_TRACE("pdf");
                ExpectLabel(FromPdf(At("l.pdf"), dpi), c, widths, dpi);
            }
            {
                SCOPED_TRACE("svg");
                ExpectLabel(FromSvg(At("l.svg"), dpi), c, widths, dpi);
            }
        }
    }
}

// The widths of the elements along row `y`, from the first bar to the
// last, each with its share of the pixels its edges fall in: at 2400 dpi a
// module is 31 dots, so each edge lies in one pixel.
std::vector<double> CoveredWidths(const QImage& image, int y)
{
    std::vector<double> ink(std::size_t(image.width()));
    for (int x = 0; x < image.width(); ++x)
        ink[std::size_t(x)] = 1 - qGray(image.pixel(x, y)) / 255.0;
    const auto dark = [&](std::size_t x) { return ink[x] > 0.5; };
    std::size_t first = 0, last = ink.size();
    while (first < ink.size() && !dark(first))
        ++first;
    while (last > first && !dark(last - 1))
        --last;
    std::vector<double> widths;
    for (std::size_t start = first; start < last;) {
        const bool bar = dark(start);
        std::size_t end = start;
        while (end < last && dark(end) == bar)
            ++end;
        const auto share = [&](std::size_t x) { return bar ? ink[x] : 1 - ink[x]; };
        double w = share(start - 1) + (end < ink.size() ? share(end) : 0);
        for (std::size_t x = start; x < end; ++x)
            w += share(x);
        widths.push_back(w);
        start = end;
    }
    return widths;
}

// SVG and PDF draw wide elements N modules wide whatever the pixels of -m
// would round them to: each two-width symbology at -m 1 (where 2.25 and
// 2.5 round to 2), read back by both decoders at 300 dpi and measured at
// 2400 dpi, every element within a tenth of a dot of 1 or N modules. A
// module of 0.254 mm is 24 dots there and N of them whole dots, so that a
// renderer's crisp edges land on them.
TEST_F(LayoutTest, VectorPicturesDrawWideElementsAtExactlyTheRatio)
{
    const struct {
        std::vector<std::string> Args;
        const char* ZxingFormat;  // nullptr: neither decoder reads the symbology
        const char* Reads;
        std::vector<double> Ratios;
    } cases[] = {
        {{"-t", "Code39", "AB-1"}, "Code39", "AB-1", {2, 2.25, 2.5, 3}},
        {{"-t", "ITF", "123456"}, "ITF", "123456", {2, 2.25, 2.5, 3}},
        {{"-t", "ITF14", "--bearers", "bars", "1234567890123"}, "ITF", "12345678901231", {2.5, 3}},  // the engine's least
        {{"-t", "Codabar", "A40156B"}, "Codabar", "40156", {2, 2.25, 2.5, 3}},
        {{"-t", "C25IND", "1234"}, nullptr, nullptr, {2, 2.25, 2.5, 3}},
        {{"-t", "C25MATRIX", "1234"}, nullptr, nullptr, {2.25, 2.5, 3}},  // the engine's least 2.25
        {{"-t", "MSI", "1234"}, nullptr, nullptr, {2, 2.25, 2.5, 3}},
    };
    constexpr double Dpi = 2400, Module = 0.254;
    const double x = Module / 25.4 * Dpi;
    for (const auto& c : cases)
        for (const double n : c.Ratios) {
            SCOPED_TRACE(::testing::PrintToString(c.Args) + " -r " + std::to_string(n));
            auto args = c.Args;
            args.insert(args.begin(), {"-m", "1", "--xdim", std::to_string(Module), "-r", std::to_string(n)});
            auto info = args;
            // Lenient: the info's own ratio_drawn is the PNG's, which may round
            // ITF-14's N below GS1's 2.25.
            info.insert(info.begin(), {"--lenient", "-f", "info", "-o", "-"});
            const CliResult i = RunCli(info);
            ASSERT_EQ(i.Status, 0) << i.Err;
            EXPECT_EQ(std::stod(JsonField(i.Out, "ratio_drawn_vector")), n);
            std::vector<double> meant;
            for (const char code : JsonField(i.Out, "lines")) {
                // Narrow, wide, and Matrix 2 of 5's start and stop bars of one
                // and a half.
                constexpr double Modules[] = {1, 1, 1.5, 2};
                const bool bar = code >= '5';
                const int k = code - (bar ? '5' : '0');
                const double w = k == 0 ? x : Modules[k] * n * x;
                if (meant.empty() && !bar)
                    continue;
                if (!meant.empty() && (meant.size() % 2 == 1) == bar)
                    meant.back() += w;  // a space after a space
                else
                    meant.push_back(w);
            }
            if (meant.size() % 2 == 0)
                meant.pop_back();  // the space after the last bar
            for (const std::string format : {"svg", "pdf"}) {
                SCOPED_TRACE(format);
                const std::string file = At("n." + format);
                auto write = args;
                write.insert(write.begin(), {"-o", file});
                const CliResult w = RunCli(write);
                ASSERT_EQ(w.Status, 0) << w.Err;
                const auto raster = [&](int dpi) {
                    return format == "svg" ? FromSvg(file, dpi) : FromPdf(file, dpi, dpi == int(Dpi));
                };
                if (c.ZxingFormat) {
                    const QImage image = raster(300);
                    EXPECT_EQ(Decode(image, {.Formats = c.ZxingFormat}).Text, c.Reads);
                    const ZbarResult zb = ZbarRead(image);
                    ASSERT_EQ(zb.Symbols.size(), 1u) << zb.Error;
                    EXPECT_NE(zb.Symbols[0].find(c.Reads), std::string::npos) << zb.Symbols[0];
                }
                const QImage fine = raster(int(Dpi));
                ASSERT_FALSE(fine.isNull());
                // Through the bars' middle, below ITF-14's bearer bar.
                const std::vector<double> measured = CoveredWidths(fine, FirstDarkRow(fine) + int(30 * x));
                ASSERT_EQ(measured.size(), meant.size());
                for (std::size_t e = 0; e < meant.size(); ++e)
                    EXPECT_NEAR(measured[e], meant[e], 0.1) << "element " << e;
            }
        }
}

// The add-on is part of the label: both decoders read it beside the main
// symbol, whichever way it is given.
TEST_F(LayoutTest, AddOnReadsWithTheSymbol)
{
    // Both spellings must give the same label. The text has 12 digits, and the 4 that ends the
    // number in the expected reading is the check digit the program adds.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"978014300723+51299"}, {"--addon", "51299", "978014300723"}}) {
        auto run = args;
        run.insert(run.begin(), {"-o", At("book.pdf")});
        const CliResult r = RunCli(run);
        ASSERT_EQ(r.Status, 0) << r.Err;
        const QImage image = FromPdf(At("book.pdf"), 300);
        // With RequireAddOn the main symbol alone does not count as a reading, so a missing or
        // unreadable add-on fails here.
        const Decoded zx = Decode(image, {.Formats = "EAN-13", .RequireAddOn = true, .ReadAddOn = true});
        EXPECT_EQ(zx.Text, "9780143007234 51299");
        ZbarResult zb = ZbarRead(image, {"-Sean5.enable=1"});
        // zbar reports the add-on as a symbol of its own; sorting makes the comparison independent
        // of the order in which it finds the two.
        std::sort(zb.Symbols.begin(), zb.Symbols.end());
        EXPECT_EQ(zb.Symbols, (std::vector<std::string>{"51299", "9780143007234"})) << zb.Error;
    }
    ASSERT_EQ(RunCli({"-t", "UPCA", "--addon", "12", "-o", At("upc.png"), "01234567890"}).Status, 0);
    const QImage upc(QString::fromStdString(At("upc.png")));
    EXPECT_EQ(Decode(upc, {.Formats = "UPC-A", .RequireAddOn = true, .ReadAddOn = true}).Text, "012345678905 12");
}

// A PNG stores the resolution at which its modules are --xdim wide.
TEST_F(LayoutTest, PngResolutionFollowsTheModuleWidth)
{
    // The figure is pixels per module divided by the module in metres: 3 / 0.000254 is 11811. A
    // --scale of 2 doubles the default 2 pixels, so 4 / 0.0005 is 8000. In the classic layout it
    // follows --dpi instead: 96 / 0.0254 rounds to 3780.
    const struct {
        std::vector<std::string> Args;
        int DotsPerMetre;
    } cases[] = {
        {{}, 6061},                                   // 2 px per 0.33 mm
        {{"-m", "3", "--xdim", "0.254"}, 11811},      // 300 dpi
        {{"--scale", "2", "--xdim", "0.5"}, 8000},
        {{"--layout", "classic"}, 3780},              // 96 dpi
        {{"--layout", "classic", "--dpi", "300"}, 11811},
    };
    for (const auto& c : cases) {
        auto args = c.Args;
        args.insert(args.begin(), {"-o", At("r.png")});
        args.push_back("400638133393");
        const CliResult r = RunCli(args);
        ASSERT_EQ(r.Status, 0) << r.Err;
        const QImage image(QString::fromStdString(At("r.png")));
        EXPECT_EQ(image.dotsPerMeterX(), c.DotsPerMetre) << ::testing::PrintToString(c.Args);
        EXPECT_EQ(image.dotsPerMeterY(), c.DotsPerMetre) << ::testing::PrintToString(c.Args);
    }
}

// -H in millimetres, --quiet-zone and colours, measured in the PNG.
TEST_F(LayoutTest, HeightQuietZoneAndColoursAsAsked)
{
    // 20 mm at 0.25 mm modules of 2 pixels: 160 pixels of bars.
    ASSERT_EQ(RunCli({"-t", "Code39", "--xdim", "0.25", "-H", "20mm", "--quiet-zone", "3", "-o", At("h.png"), "AB"})
                  .Status,
              0);
    const QImage h = QImage(QString::fromStdString(At("h.png"))).convertToFormat(QImage::Format_RGB32);
    const int top = FirstDarkRow(h);
    const Row row = RunsAlong(h, top + 10);
    EXPECT_EQ(row.First, 6);
    EXPECT_EQ(h.width() - 1 - row.Last, 6);
    EXPECT_NEAR(DarkRunDown(h, row.First, top), 160, 1);

    // The same picture from a height in modules (80 of 2 pixels), in pixels
    // said as such and in bare pixels.
    std::string first;
    for (const char* height : {"160", "80x", "160px"}) {
        ASSERT_EQ(RunCli({"-t", "Code39", "-H", height, "--quiet-zone", "3", "-o", At("u.png"), "AB"}).Status, 0)
            << height;
        const std::string bytes = ReadFile(At("u.png"));
        if (first.empty()) {
            first = bytes;
            const QImage u = QImage(QString::fromStdString(At("u.png"))).convertToFormat(QImage::Format_RGB32);
            const int uTop = FirstDarkRow(u);
            EXPECT_NEAR(DarkRunDown(u, RunsAlong(u, uTop + 10).First, uTop), 160, 1);
        }
        EXPECT_EQ(bytes, first) << height;
    }

    ASSERT_EQ(RunCli({"--fg", "navy", "--bg", "#ffffcc", "-o", At("c.svg"), "400638133393"}).Status, 0);
    const std::string svg = ReadFile(At("c.svg"));
    EXPECT_NE(svg.find("#000080"), std::string::npos);
    EXPECT_NE(svg.find("#ffffcc"), std::string::npos);
    EXPECT_EQ(svg.find("#000000"), std::string::npos);
    EXPECT_EQ(Decode(FromSvg(At("c.svg"), 300), {.Formats = "EAN-13"}).Text, "4006381333931");

    // The PNG in the same colours, with its digits and without.
    for (const char* show : {"code", "none"}) {
        ASSERT_EQ(RunCli({"--fg", "navy", "--bg", "#ffffcc", "--show", show, "-o", At("c.png"), "400638133393"}).Status, 0);
        const QImage png = QImage(QString::fromStdString(At("c.png"))).convertToFormat(QImage::Format_RGB32);
        const Row bars = RunsAlong(png, 20);
        EXPECT_EQ(png.pixel(0, 0), qRgb(0xff, 0xff, 0xcc)) << show;
        EXPECT_EQ(png.pixel(bars.First, 20), qRgb(0, 0, 0x80)) << show;
        EXPECT_EQ(Decode(png, {.Formats = "EAN-13"}).Text, "4006381333931") << show;
    }
}

// -f info tells the picture the same options write: its PNG's size in
// pixels, and in millimetres by the resolution the PNG itself states.
TEST_F(LayoutTest, InfoTellsThePictureWritten)
{
    struct Case {
        std::vector<std::string> Args;
        std::string Data, Text, QuietLeft, QuietRight;
    };
    const std::vector<Case> cases{
        {{"400638133393"}, "4006381333931", "4 006381 333931", "11", "7"},
        {{"--scale", "3", "--xdim", "0.5", "400638133393"}, "4006381333931", "4 006381 333931", "11", "7"},
        {{"-t", "UPCA", "01234567890"}, "012345678905", "0 12345 67890 5", "9", "9"},
        {{"-t", "EAN8", "--quiet-zone", "4", "9638507"}, "96385074", "9638 5074", "4", "4"},
        {{"-t", "Code39", "--show", "none", "AB1"}, "AB1", "", "10", "10"},
        {{"--layout", "classic", "--show", "both", "-t", "Code128B", "Ab1"}, "Ab1", "Ab1 Code128B", "10", "10"},
        // Bearer bars above and below only: no frame's width at the sides.
        {{"-t", "ITF14", "--bearers", "bars", "1234567890123"}, "12345678901231", "12345678901231", "10", "10"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> info{"-f", "info"}, png{"-o", At("info.png")};
        info.insert(info.end(), c.Args.begin(), c.Args.end());
        png.insert(png.end(), c.Args.begin(), c.Args.end());
        const CliResult r = RunCli(info);
        ASSERT_EQ(r.Status, 0) << r.Err;
        ASSERT_EQ(RunCli(png).Status, 0);
        const QImage picture(QString::fromStdString(At("info.png")));
        const auto args = ::testing::PrintToString(c.Args);
        EXPECT_EQ(JsonField(r.Out, "picture_width"), std::to_string(picture.width())) << args;
        EXPECT_EQ(JsonField(r.Out, "picture_height"), std::to_string(picture.height())) << args;
        if (c.Args[0] != "--layout") {
            const double widthMm = picture.width() * 1000.0 / picture.dotsPerMeterX();
            EXPECT_NEAR(std::stod(JsonField(r.Out, "picture_width_mm")), widthMm, 0.02) << args;
        }
        EXPECT_EQ(JsonField(r.Out, "data"), c.Data) << args;
        EXPECT_EQ(JsonField(r.Out, "text"), c.Text) << args;
        EXPECT_EQ(JsonField(r.Out, "quiet_zone_left"), c.QuietLeft) << args;
        EXPECT_EQ(JsonField(r.Out, "quiet_zone_right"), c.QuietRight) << args;
    }
}

// Each refusal names its reason, exits with its status and writes nothing.
TEST_F(LayoutTest, RefusedOptionsWriteNothing)
{
    const struct {
        std::vector<std::string> Args;
        int Status;
        std::string Message;
    } cases[] = {
        {{"--addon", "123", "978014300723"}, 2, "an add-on has 2 or 5 digits, not '123'"},
        {{"978014300723+12a"}, 2, "an add-on has 2 or 5 digits, not '12a'"},
        {{"978014300723+"}, 2, "an add-on has 2 or 5 digits, not ''"},
        {{"--addon", "", "978014300723"}, 2, "an add-on has 2 or 5 digits, not ''"},
        {{"--lenient", "-t", "ITF", "1234+56"}, 2, "an add-on follows an EAN13, UPC_A, ISBN or ISMN symbol only"},
        {{"-t", "EAN8", "--addon", "12", "9638507"}, 2, "an add-on follows an EAN13, UPC_A, ISBN or ISMN symbol only, not EAN8"},
        {{"-t", "Code128B", "--addon", "12", "AB"}, 2, "an add-on follows an EAN13, UPC_A, ISBN or ISMN symbol only"},
        {{"--addon", "12", "978014300723+34"}, 2, "an add-on given both by --addon and after '+'"},
        {{"--layout", "classic", "978014300723+12"}, 2, "an add-on is drawn by the standard layout only"},
        {{"--fg", "purple", "400638133393"}, 2, "--fg takes #RRGGBB or one of black, white"},
        {{"--bg", "#12345", "400638133393"}, 2, "--bg takes #RRGGBB"},
        {{"--bg", "#12345g", "400638133393"}, 2, "--bg takes #RRGGBB"},
        {{"--fg", "white", "--bg", "black", "400638133393"}, 2, "the bars must be darker than the background"},
        {{"--fg", "#999999", "400638133393"}, 2, "times darker than the background by luminance; scanners need 3"},
        {{"--fg", "red", "400638133393"}, 2, "under a scanner's red light the bars look as light as the background"},
        {{"-H", "25cm", "400638133393"}, 2, "-H takes pixels (50 or 50px), millimetres (25mm) or modules (80x), not '25cm'"},
        {{"-H", "px", "400638133393"}, 2, "-H must be a whole number"},
        {{"-H", "0x", "400638133393"}, 2, "-H must be a height in pixels or in modules (80x) above 0"},
        {{"-H", "mm", "400638133393"}, 2, "-H must be a height in pixels or in millimetres"},
        {{"-H", "-3mm", "400638133393"}, 2, "-H must be a height in pixels or in millimetres"},
        {{"-H", "0.001mm", "400638133393"}, 2, "-H 0.001mm is 0 pixels at --xdim 0.33 and -m 2"},
        {{"-a", "90", "400638133393"}, 2, "-a draws turned symbols with --layout classic only"},
        {{"--show", "both", "400638133393"}, 2, "--show type|both belongs to --layout classic"},
        {{"--dpi", "203", "--xdim", "0.2", "400638133393"}, 2, "0.2 mm at 203 dpi is 1.60 dots: drawn at 2 dots = 0.250 mm, 76 % magnification, outside EAN13's 80 to 200 % (--lenient draws it anyway)"},
        {{"--dpi", "203", "-m", "3", "400638133393"}, 2, "-m and --dpi both set the module's pixels"},
        {{"--layout", "fancy", "400638133393"}, 2, "--layout must be one of standard|classic, not 'fancy'"},
        {{"--layout", "classic", "--stars", "-t", "Code39", "AB"}, 2, "--stars belongs to the standard layout"},
    };
    for (const auto& c : cases) {
        for (const char* name : {"x.png", "x.svg", "x.pdf"}) {
            auto args = c.Args;
            args.insert(args.begin(), {"-o", At(name)});
            const CliResult r = RunCli(args);
            EXPECT_EQ(r.Status, c.Status) << ::testing::PrintToString(args) << " " << r.Err;
            EXPECT_NE(r.Err.find(c.Message), std::string::npos) << ::testing::PrintToString(args) << " " << r.Err;
            EXPECT_TRUE(Names(Dir).empty()) << ::testing::PrintToString(args);
        }
    }
    // --lenient lets too little contrast through, and an add-on in a text
    // format is refused even so.
    EXPECT_EQ(RunCli({"--lenient", "--fg", "red", "-o", At("red.png"), "400638133393"}).Status, 0);
    const CliResult lines = RunCli({"--lenient", "978014300723+12"});
    EXPECT_EQ(lines.Status, 2);
    EXPECT_NE(lines.Err.find("an add-on is drawn in SVG, PNG and PDF, not in lines"), std::string::npos) << lines.Err;
    // A batch line's add-on goes with it; a wrong one fails that line only.
    WriteFile(At("books.txt"), "978014300723+51299\n978014300723+5129\n");
    const CliResult batch = RunCli({"--batch", At("books.txt"), "-o", At("%n.png")});
    EXPECT_EQ(batch.Status, 2);
    EXPECT_NE(batch.Err.find("line 2: an add-on has 2 or 5 digits, not '5129'"), std::string::npos) << batch.Err;
    EXPECT_TRUE(std::filesystem::exists(At("1.png")));
}

TEST(TypeNames, OtherToolsNamesMapOntoOurs)
{
    const struct {
        const char* Name;
        TBarcodeType Typ;
    } cases[] = {
        {"ITF", bcCode_2_5_interleaved}, {"c25inter", bcCode_2_5_interleaved}, {"C25IND", bcCode_2_5_industrial},
        {"C25STANDARD", bcCode_2_5_matrix}, {"EXCODE39", bcCode39Extended},  {"CODE128", bcCode128},
        {"MSI_PLESSEY", bcCodeMSI},         {"Codabar", bcCodeCodabar},      {"UPCA", bcCodeUPC_A},
        {"UPCE", bcCodeUPC_E0},             {"EANX", bcCodeEAN13},           {"POSTNET", bcCodePostNet},
        {"CODE39", bcCode39},               {"CODE93", bcCode93},
        // and the GS1 and book types as Zint users type them
        {"GS1_128", bcCodeGS1_128},         {"ITF14", bcCodeITF14},          {"EAN14", bcCodeEAN14},
        {"NVE18", bcCodeSSCC18},            {"SSCC18", bcCodeSSCC18},        {"ISBNX", bcCodeISBN},
        {"ISSN", bcCodeISSN},               {"ISMN", bcCodeISMN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cli::ParseCommandLine({"-t", c.Name, "1"}).Typ, c.Typ) << c.Name;
}

}  // namespace
}  // namespace qelvo::test
