// SPDX-License-Identifier: MIT
// The exporter's own canvases held to the window's: PNG pixel for pixel
// against the Qt canvas at every angle class, captions in the same place
// and size in PNG, SVG and PDF, PDF documents valid and written page by
// page, and the scan check reading the very picture written.
#include <set>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include "CliFixture.h"
#include "Decoding.h"
#include "Options.h"
#include "OutputFile.h"
#include "PdfWriter.h"
#include "Picture.h"
#include "Pictures.h"
#include "QtCanvas.h"
#include "Rendering.h"
#include "SvgText.h"
#include "Symbol.h"
#include "Text.h"

namespace qelvo::test {
namespace {

constexpr const char* Ean = "400638133393";

// The options as the exporter parses them, with its last argument the text.
cli::TOptions Parse(std::vector<std::string> args)
{
    args.insert(args.begin(), {"--layout", "classic"});
    return cli::ParseCommandLine(args);
}

// What the window's canvas paints of the exporter's symbol, in the
// exporter's frame, at its scale.
QImage PaintedByQt(const std::vector<std::string>& args)
{
    const cli::TOptions options = Parse(args);
    TBarcode barcode = cli::MakeBarcode(options, options.Text);
    TEncodedSymbol symbol = barcode.EncodeSymbol();
    const drawing::TFrame frame = drawing::PlaceSymbol(symbol, options.Picture).Frame;
    barcode.Left = symbol.Settings().Left;
    barcode.Top = symbol.Settings().Top;
    const int scale = options.Picture.Scale;
    QImage image(frame.Width * scale, frame.Height * scale, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setDotsPerMeterX(qRound(96 / 0.0254));
    image.setDotsPerMeterY(qRound(96 / 0.0254));
    QPainter painter(&image);
    TQtCanvas canvas(painter, scale);
    barcode.PaintTo(canvas);
    return image;
}

QImage WrittenPng(std::vector<std::string> args, const std::string& path)
{
    args.insert(args.begin(), {"--layout", "classic", "-o", path});
    const CliResult r = RunCli(args);
    EXPECT_EQ(r.Status, 0) << r.Err;
    return QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
}

TEST_F(CliTest, PngMatchesTheWindowsCanvasPixelForPixel)
{
    // Upright and quarter turns at every scale; slanted at scale 1, where
    // the one-pixel outline is stepped as Qt's cosmetic pen steps it, and
    // scaled, where it is the band Qt's stroker builds, one-module bars
    // (outlines that turn back on themselves) included.
    const std::vector<std::vector<std::string>> cases = {
        {"-c", Ean},
        {"--scale", "3", "-a", "90", "-c", Ean},
        {"--scale", "2", "-t", "PostNet", "-a", "270", "12345"},
        {"-a", "30", "-c", Ean},
        {"-a", "150", "-m", "1", "-c", Ean},
        {"-a", "210", "-m", "3", "-t", "Code39", "CODE 39"},
        {"-a", "300", "-t", "bcCode_2_5_interleaved", "-r", "2.5", "12345678"},
        {"-a", "330", "-m", "1", "-t", "CodeCodabar", "A40156B"},
        {"-a", "45", "-H", "7", "-t", "Code128B", "Hello 128"},
        {"-a", "1e300", "-c", Ean},
        {"-a", "-7.5", "--quiet-zone", "0", "-t", "Code93", "CODE93"},
        {"--scale", "2", "-a", "30", "-c", Ean},
        {"--scale", "3", "-a", "150", "-m", "1", "-c", Ean},
        {"--scale", "2", "-a", "300", "-m", "1", "-t", "Code39", "CODE 39"},
        {"--scale", "3", "-a", "45", "-t", "bcCode_2_5_interleaved", "12345678"},
        {"--scale", "2", "-a", "1e300", "-m", "3", "-c", Ean},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const QImage ours = WrittenPng(args, At("e.png"));
        const QImage qt = PaintedByQt(args);
        ASSERT_EQ(ours.size(), qt.size());
        EXPECT_EQ(DarkDifferences(qt, ours).first, 0);
    }
}

// The dark pixels' bounds within the caption rows.
QRect InkIn(const QImage& image, int rows)
{
    QRect ink;
    for (int y = 0; y < std::min(rows, image.height()); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 160)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

TEST_F(CliTest, CaptionsInTheWindowsPlaceAndSizeInEveryFormat)
{
    for (const char* scale : {"1", "3"}) {
        // On a short symbol's empty background: the caption cell over the
        // quiet zone, with the bars moved away by a wide quiet zone.
        const std::vector<std::string> args{"--scale", scale, "--show", "type", "-t", "Code128B", "-H", "40",
                                            "--quiet-zone", "20", "Ab"};
        SCOPED_TRACE(::testing::PrintToString(args));
        const QImage ours = WrittenPng(args, At("c.png"));
        const QImage qt = PaintedByQt(args);
        ASSERT_EQ(ours.size(), qt.size());
        const int s = std::stoi(scale);
        // The type caption's cell starts 14 canvas pixels below the top.
        QImage oursBand = ours.copy(0, (40 + 14) * s, ours.width(), 12 * s);
        QImage qtBand = qt.copy(0, (40 + 14) * s, qt.width(), 12 * s);
        const QRect a = InkIn(oursBand, 12 * s), b = InkIn(qtBand, 12 * s);
        ASSERT_FALSE(b.isNull());
        EXPECT_LE(std::abs(a.left() - b.left()), s) << a.x() << " " << b.x();
        EXPECT_LE(std::abs(a.right() - b.right()), 2 * s) << a.right() << " " << b.right();
        EXPECT_LE(std::abs(a.top() - b.top()), s);
        EXPECT_LE(std::abs(a.bottom() - b.bottom()), s);
    }
    // SVG and PDF show the very outlines the PNG fills, at their place.
    const CliResult svg = RunCli({"--layout", "classic", "-f", "svg", "--show", "both", "-c", Ean});
    ASSERT_EQ(svg.Status, 0);
    EXPECT_NE(svg.Out.find("shape-rendering=\"geometricPrecision\" d=\"M"), std::string::npos);
    QSvgRenderer renderer(QByteArray::fromStdString(svg.Out));
    ASSERT_TRUE(renderer.isValid());
    QImage fromSvg(renderer.viewBox().size() * 4, QImage::Format_RGB32);
    fromSvg.fill(Qt::white);
    {
        QPainter painter(&fromSvg);
        renderer.render(&painter);
    }
    const QImage png = WrittenPng({"--scale", "4", "--show", "both", "-c", Ean}, At("b.png"));
    ASSERT_EQ(fromSvg.size(), png.size());
    const auto [differ, dark] = DarkDifferences(png, fromSvg);
    // The PNG's text is set at the scaled point size rounded to whole
    // pixels, as the window's canvas sets it: a little larger here.
    EXPECT_LT(differ * 20, dark) << differ << " of " << dark;
}

std::string QpdfCheck(const std::string& pdf)
{
    return RunCli(CliRun({"--check", pdf}).WithProgram("/usr/bin/qpdf")).Out;
}

TEST_F(CliTest, PdfIsValidWithCaptionsAnglesAndManyPages)
{
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"-c", Ean},
             {"-c", "--addon", "12", Ean},
             {"--layout", "classic", "--show", "both", "-a", "30", "-c", Ean},
             {"--layout", "classic", "-t", "Code39", "--show", "code", "-a", "90", "AB"}}) {
        auto run = args;
        run.insert(run.begin(), {"-o", At("one.pdf")});
        ASSERT_EQ(RunCli(run).Status, 0);
        EXPECT_NE(QpdfCheck(At("one.pdf")).find("No syntax or stream encoding errors"), std::string::npos)
            << ::testing::PrintToString(args);
    }
    std::string codes;
    for (int i = 0; i < 300; ++i)
        codes += std::to_string(100000000000LL + i * 7919LL) + (i == 5 ? "x\n" : "\n");
    WriteFile(At("codes.txt"), codes);
    ASSERT_EQ(RunCli({"--layout", "classic", "--show", "both", "--batch", At("codes.txt"), "-o", At("all.pdf")}).Status, 1);
    const std::string check = QpdfCheck(At("all.pdf"));
    EXPECT_NE(check.find("No syntax or stream encoding errors"), std::string::npos) << check;
    const std::string bytes = ReadFile(At("all.pdf"));
    // A page per line, the failed one saying why in its place.
    EXPECT_NE(bytes.find("/Type /Pages /Count 300 "), std::string::npos);
    // Each glyph is written once, however many pages show it: the digits,
    // E, A, N of the type caption, and the failed line's note.
    const std::string note = "line 6: Barcode must be numeric";
    std::set<char> glyphs(note.begin(), note.end());
    glyphs.insert({'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'E', 'A', 'N'});
    glyphs.erase(' ');  // a space has no outline
    const std::regex form(R"(/Subtype /Form)");
    EXPECT_EQ(std::distance(std::sregex_iterator(bytes.begin(), bytes.end(), form), std::sregex_iterator()),
              std::ptrdiff_t(glyphs.size()));
}

// The layout asks for OCR-B by name; anything else is the sans face. A
// character without a glyph, or a byte that is no UTF-8, is one
// replacement glyph.
TEST(Text, FontNameSelectsTheFaceAndUnknownCharactersShowOneGlyph)
{
    const struct {
        const char* Name;
        const drawing::glyphs::TFace* Face;
    } faces[] = {{"OCR-B", &drawing::glyphs::OcrB}, {"", &drawing::glyphs::Sans}, {"ocr-b", &drawing::glyphs::Sans},
                 {"DejaVu Sans", &drawing::glyphs::Sans}};
    for (const auto& f : faces)
        EXPECT_EQ(&drawing::FaceOf({f.Name, 8, clBlack}), f.Face) << f.Name;
    const TFont ocr{"OCR-B", 8, clBlack}, sans{"", 8, clBlack};
    EXPECT_NE(drawing::TTextLine(ocr, 1, "4006381333931").Width(), drawing::TTextLine(sans, 1, "4006381333931").Width());
    const int one = drawing::TTextLine(sans, 1, "\xEF\xBF\xBD").Width();
    EXPECT_GT(one, 0);
    EXPECT_EQ(drawing::TTextLine(sans, 1, "\xC3\xA9").Width(), one);      // é: a character, one glyph
    EXPECT_EQ(drawing::TTextLine(sans, 1, "\xFF\xC3").Width(),             // two stray bytes
              drawing::TTextLine(sans, 1, "\xEF\xBF\xBD\xEF\xBF\xBD").Width());
    // The caption's 4 points as Qt measures them at 96 dpi, at scale 1 and 3.
    const TFont caption{"", 4, clBlack};
    EXPECT_EQ(drawing::TTextLine(caption, 1, "400638133393").Width(), 38);
    EXPECT_EQ(drawing::TTextLine(caption, 1, "EAN13").Height(), 6);
    EXPECT_EQ(drawing::TTextLine(caption, 3, "400638133393").Width(), 122);
    EXPECT_EQ(drawing::TTextLine(caption, 3, "EAN13").Height(), 19);
}

// A sink that notes how much had arrived when each page was added.
class TCountingSink final : public qelvo::TByteSink {
public:
    std::string Bytes;
    void Write(std::string_view bytes) override { Bytes += bytes; }
};

// SVG and PDF coordinates: whole numbers bare, else at most three decimals
// without trailing zeros, ties to even, no "-0", and the largest values
// through the general path.
TEST(Numbers, CoordinatesAreWrittenShortAndExact)
{
    const std::pair<double, const char*> cases[] = {
        {0, "0"},           {12, "12"},           {-12, "-12"},         {0.5, "0.5"},
        {-0.5, "-0.5"},     {1.25, "1.25"},       {1.125, "1.125"},     {2.1005, "2.1"},
        {0.0004, "0"},      {-0.0004, "0"},       {0.0005, "0"},        {0.0015, "0.002"},
        {1.0e-9, "0"},      {999.9996, "1000"},   {123456.789, "123456.789"},
        {2.5e12, "2500000000000"}, {-2.5e12, "-2500000000000"},
    };
    for (const auto& [value, written] : cases) {
        std::string out = "x";
        drawing::AppendNumber(out, value);
        EXPECT_EQ(out, std::string("x") + written) << value;
    }
}

TEST(PdfWriter, WritesEachPageAsItIsAdded)
{
    TCountingSink sink;
    drawing::TPdfWriter writer(sink);
    const cli::TOptions options = cli::ParseCommandLine({"--layout", "classic", "-c", "--show", "both", Ean});
    std::vector<std::size_t> after;
    for (const char* text : {"400638133393", "12a", "1234567", "012345678905"}) {
        TBarcode barcode = cli::MakeBarcode(options, text);
        const std::size_t before = sink.Bytes.size();
        try {
            writer.Add(drawing::TPdfWriter::DrawPage(barcode.Encode(), options.Picture));
        } catch (const Exception&) {
            EXPECT_EQ(sink.Bytes.size(), before) << "a refused page writes nothing";
            continue;
        }
        after.push_back(sink.Bytes.size());
    }
    ASSERT_EQ(after.size(), 3u);
    EXPECT_LT(after[0], after[1]);
    EXPECT_LT(after[1], after[2]);
    EXPECT_EQ(sink.Bytes.find("xref"), std::string::npos) << "nothing of the end before Finish";
    writer.Finish();
    EXPECT_EQ(writer.PageCount(), 3u);
    const std::string path = (std::filesystem::temp_directory_path() / "qelvo-pdfwriter-test.pdf").string();
    WriteFile(path, sink.Bytes);
    EXPECT_NE(QpdfCheck(path).find("No syntax or stream encoding errors"), std::string::npos);
    std::filesystem::remove(path);
    // A document without pages is still one.
    TCountingSink empty;
    drawing::TPdfWriter none(empty);
    none.Finish();
    EXPECT_NE(empty.Bytes.find("/Count 0 "), std::string::npos);
}

// A batch draws its pages on several threads and adds them in line order:
// the document is the very one drawn and added page by page on one.
TEST(PdfWriter, PagesDrawnOnThreadsMakeTheSameDocument)
{
    const cli::TOptions options = cli::ParseCommandLine({"-c", "--addon", "12", Ean});
    const std::vector<std::string> texts = {"400638133393", "978014300723", "012345678905", "590123412345",
                                            "400638133394", "123456789012", "000000000001", "999999999999"};
    TCountingSink serial;
    {
        drawing::TPdfWriter writer(serial);
        for (const std::string& text : texts) {
            TBarcode barcode = cli::MakeBarcode(options, text);
            writer.Add(drawing::TPdfWriter::DrawPage(barcode.Encode(), options.Picture, "12"));
        }
        writer.Add(drawing::TPdfWriter::DrawNotePage("line 9: a note"));
        writer.Finish();
    }
    std::vector<drawing::TPdfWriter::TDrawnPage> pages(texts.size());
    {
        std::vector<std::jthread> threads;
        for (std::size_t t = 0; t < 4; ++t)
            threads.emplace_back([&, t] {
                for (std::size_t i = t; i < texts.size(); i += 4) {
                    TBarcode barcode = cli::MakeBarcode(options, texts[i]);
                    pages[i] = drawing::TPdfWriter::DrawPage(barcode.Encode(), options.Picture, "12");
                }
            });
    }
    TCountingSink gathered;
    drawing::TPdfWriter writer(gathered);
    for (const auto& page : pages)
        writer.Add(page);
    writer.Add(drawing::TPdfWriter::DrawNotePage("line 9: a note"));
    writer.Finish();
    EXPECT_EQ(gathered.Bytes, serial.Bytes);
    EXPECT_NE(gathered.Bytes.find("/Type /Pages /Count 9 "), std::string::npos);
}

// The batch's document goes to its file page by page; a full device is a
// write failure that names the output.
TEST_F(CliTest, BatchPdfWritesThroughOrReportsTheFailure)
{
    std::string codes;
    for (int i = 0; i < 20; ++i)
        codes += std::to_string(400638133393LL + i) + "\n";
    WriteFile(At("twenty.txt"), codes);
    const std::vector<std::string> batch{"--layout", "classic", "-c", "-f", "pdf", "--batch", At("twenty.txt"), "-o"};
    auto written = batch;
    written.push_back(At("twenty.pdf"));
    ASSERT_EQ(RunCli(written).Status, 0);
    EXPECT_NE(QpdfCheck(At("twenty.pdf")).find("No syntax or stream encoding errors"), std::string::npos);
    EXPECT_NE(ReadFile(At("twenty.pdf")).find("/Count 20 "), std::string::npos);

    auto full = batch;
    full.push_back("/dev/full");
    const CliResult r = RunCli(full);
    EXPECT_EQ(r.Status, 3);
    EXPECT_EQ(r.Err, "qelvo-barcode-cli: cannot write '/dev/full': No space left on device\n");
}

// The drawing library's call with its defaults gives the exporter's file:
// each case's options set by hand on a barcode of the exporter's module,
// against the exporter run with the same choices.
TEST_F(CliTest, OnePictureCallGivesTheExportersFile)
{
    const auto ean13 = [] {
        TBarcode barcode;
        barcode.Typ = bcCodeEAN13;
        barcode.Checksum = true;
        barcode.Text = "978014300723";
        barcode.SetModul(2);  // the exporter's -m
        return barcode;
    };
    struct Case {
        const char* Name;
        std::vector<std::string> Args;
        TPictureOptions Options;
        TBarcode Barcode;
    };
    std::vector<Case> cases;
    {
        TPictureOptions o;
        o.AddOn = "51299";
        cases.push_back({"addon.svg", {"978014300723+51299"}, o, ean13()});
        o.Format = pfPng;
        o.ModulePixels = 3;
        o.XDimensionMm = 0.5;
        cases.push_back({"addon.png", {"-m", "3", "--xdim", "0.5", "978014300723+51299"}, o, ean13()});
        o.Format = pfPdf;
        cases.push_back({"addon.pdf", {"-m", "3", "--xdim", "0.5", "978014300723+51299"}, o, ean13()});
    }
    {
        TPictureOptions o;
        o.Format = pfPng;
        o.Layout = plClassic;
        o.BarHeightMm = 10;
        o.Foreground = 0x800000;  // navy, red in the low byte
        o.Background = 0xccffff;
        TBarcode barcode = ean13();
        barcode.ShowText = bcoBoth;
        barcode.Angle = 90;
        cases.push_back({"classic.png",
                         {"--layout", "classic", "--show", "both", "-a", "90", "-H", "10mm", "--fg", "navy", "--bg",
                          "#ffffcc", "978014300723"},
                         o, barcode});
        o.Format = pfSvg;
        cases.push_back({"classic.svg",
                         {"--layout", "classic", "--show", "both", "-a", "90", "-H", "10mm", "--fg", "navy", "--bg",
                          "#ffffcc", "978014300723"},
                         o, barcode});
    }
    {
        TPictureOptions o;
        o.Format = pfPdf;
        o.QuietZone = 3;
        o.BarHeight = 40;
        TBarcode barcode;
        barcode.Typ = bcCode128B;
        barcode.Text = "Ab1-TEST";
        barcode.SetModul(2);
        cases.push_back({"code128.pdf", {"-t", "Code128B", "--quiet-zone", "3", "-H", "40", "Ab1-TEST"}, o, barcode});
    }
    for (Case& c : cases) {
        auto args = c.Args;
        args.insert(args.begin(), {"-o", At(c.Name)});
        const CliResult r = RunCli(args);
        ASSERT_EQ(r.Status, 0) << c.Name << ": " << r.Err;
        const TBarcode before = c.Barcode;
        EXPECT_EQ(MakePicture(c.Barcode, c.Options), ReadFile(At(c.Name))) << c.Name;
        EXPECT_EQ(c.Barcode.Left, before.Left) << c.Name << ": the caller's barcode is left as it was";
        EXPECT_EQ(c.Barcode.Text, before.Text) << c.Name;
    }
}

// What a window holds: a symbol turned and captioned, at its own module.
// As drawn, a PNG states the resolution of the X-dimension asked for when
// no dpi is given; the standard layout draws it upright, as the same symbol
// unturned.
TEST(Picture, AWindowsSymbolSavesAsDrawnOrUpright)
{
    TBarcode barcode;
    barcode.Typ = bcCodeEAN13;
    barcode.Text = "4006381333931";
    barcode.SetModul(2);
    barcode.Angle = 90;
    barcode.ShowText = bcoBoth;
    barcode.Left = 35;
    TPictureOptions asDrawn;
    asDrawn.Format = pfPng;
    asDrawn.Layout = plClassic;
    asDrawn.XDimensionMm = 0.5;
    asDrawn.Dpi = 0;
    const std::string png = MakePicture(barcode, asDrawn);
    // pHYs: 2 pixels a module of 0.5 mm are 4,000 pixels a metre, each way.
    const std::string perMetre("\0\0\x0f\xa0", 4);
    EXPECT_NE(png.find("pHYs" + perMetre + perMetre + "\x01"), std::string::npos);
    EXPECT_EQ(barcode.Left, 35) << "the window's barcode is left as it was";

    TPictureOptions standard;
    standard.Format = pfSvg;
    TBarcode upright = barcode;
    upright.Angle = 0;
    EXPECT_EQ(MakePicture(barcode, standard), MakePicture(upright, standard));
}

// A symbol laid out once draws every format, its read-back pixels and its
// PDF page as the one-call functions do, and measures what the PNG holds;
// the add-on is encoded only when it is laid out.
TEST(Picture, PlacedPictureDrawsWhatEachCallDraws)
{
    TBarcode barcode;
    barcode.Typ = bcCodeEAN13;
    barcode.Text = "978014300723";
    barcode.Checksum = true;
    barcode.SetModul(2);
    barcode.ShowText = bcoBoth;
    const TEncodedSymbol symbol = barcode.Encode();
    TPictureOptions standard;
    standard.AddOn = "51299";
    standard.Scale = 2;
    TPictureOptions classic;
    classic.Layout = plClassic;
    for (const TPictureOptions& options : {standard, classic}) {
        SCOPED_TRACE(options.Layout == plClassic ? "classic" : "standard");
        const std::uint64_t before = EncodingsOnThisThread();
        const TPlacedPicture placed(symbol, options);
        std::vector<std::string> files;
        for (const TPictureFormat format : {pfSvg, pfPng, pfPdf})
            files.push_back(placed.File(format));
        const TGreyPicture grey = placed.Grey();
        const TPdfPage page = placed.Page();
        EXPECT_EQ(EncodingsOnThisThread() - before, options.AddOn.empty() ? 0u : 1u) << "laid out once";
        for (const TPictureFormat format : {pfSvg, pfPng, pfPdf}) {
            TPictureOptions one = options;
            one.Format = format;
            EXPECT_EQ(files[format], MakePicture(symbol, one)) << format;
        }

        const TGreyPicture alone = MakeGreyPicture(symbol, options);
        EXPECT_EQ(grey.Pixels, alone.Pixels);
        EXPECT_EQ(grey.PixelsPerMetre, alone.PixelsPerMetre);

        const TPictureSize size = placed.Size();
        EXPECT_EQ(size.Width, grey.Width);
        EXPECT_EQ(size.Height, grey.Height);
        // The classic PNG states a screen's 96 dpi, not the X-dimension.
        if (options.Layout == plStandard) {
            EXPECT_NEAR(size.WidthMm, grey.Width * 1000.0 / grey.PixelsPerMetre, 0.01);
        }
        EXPECT_EQ(size.Text, options.Layout == plClassic ? "978014300723 EAN13" : "9 780143 007234 51299");
        EXPECT_EQ(size.QuietZoneLeft, options.Layout == plClassic ? 10 : 11);

        std::string one, other;
        TStringSink oneSink(one), otherSink(other);
        TPdfDocument fromPlaced(oneSink), fromSymbol(otherSink);
        fromPlaced.Add(page);
        fromSymbol.Add(TPdfDocument::DrawPage(symbol, options));
        fromPlaced.Finish();
        fromSymbol.Finish();
        EXPECT_EQ(one, other);
    }
    TPictureOptions wide;
    wide.ModulePixels = 49;
    wide.BarHeight = 100000;
    EXPECT_THROW(TPlacedPicture(symbol, wide).Size(), EPictureTooLarge) << "a PNG of 465M pixels";
}

// Options no picture can have are refused with a message, before anything
// is drawn.
TEST(Picture, OptionsOutOfRangeAreRefused)
{
    TBarcode barcode;
    barcode.Typ = bcCodeEAN13;
    barcode.Text = "4006381333931";
    const std::pair<const char*, void (*)(TPictureOptions&)> cases[] = {
        {"X-dimension", [](TPictureOptions& o) { o.XDimensionMm = 0; }},
        {"module is 1 to 49", [](TPictureOptions& o) { o.ModulePixels = 50; }},
        {"bar height", [](TPictureOptions& o) { o.BarHeight = -1; }},
        {"bar height comes to", [](TPictureOptions& o) { o.BarHeightMm = 0.001; }},
        {"quiet zone", [](TPictureOptions& o) { o.QuietZone = -2; }},
        {"scale", [](TPictureOptions& o) { o.Scale = 0; }},
        {"resolution", [](TPictureOptions& o) { o.Dpi = -1; }},
    };
    for (const auto& [message, spoil] : cases) {
        TPictureOptions options;
        spoil(options);
        try {
            MakePicture(barcode, options);
            ADD_FAILURE() << message << ": drawn";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
        EXPECT_THROW(TPdfDocument::DrawPage(barcode, options), std::invalid_argument) << message;
    }
}

// Captions over the bars' top make some rows of interleaved 2 of 5 read a
// shorter number; the check reads the picture written and says so.
TEST_F(CliTest, ScanCheckReadsThePictureAsWritten)
{
    const std::vector<std::string> spoilt{"--layout", "classic", "-t", "Code_2_5_interleaved", "-m", "2", "--show", "both", "12345670"};
    for (const char* extension : {"png", "svg", "pdf"}) {
        auto strict = spoilt;
        strict.insert(strict.begin(), {"--strict", "-o", At(std::string("itf.") + extension)});
        const CliResult r = RunCli(strict);
        EXPECT_EQ(r.Status, 1) << extension;
        EXPECT_EQ(r.Err, "qelvo-barcode-cli: --strict: the symbol reads as other data: \"345670\" (ITF), not "
                         "\"12345670\"; nothing written\n");
        EXPECT_TRUE(Names(Dir).empty());
    }
    auto verify = spoilt;
    verify.insert(verify.begin(), {"--verify", "-o", At("itf.png")});
    const CliResult v = RunCli(verify);
    EXPECT_EQ(v.Status, 0);
    EXPECT_NE(v.Err.find("reads as other data: \"345670\""), std::string::npos) << v.Err;
    // Without captions the same symbol reads as typed.
    auto clean = spoilt;
    clean[7] = "none";
    clean.insert(clean.begin(), {"--strict", "-o", At("clean.png")});
    EXPECT_EQ(RunCli(clean).Status, 0);
}

}  // namespace
}  // namespace qelvo::test
