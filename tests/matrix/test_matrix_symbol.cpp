// SPDX-License-Identifier: MIT
// The matrix symbols: the grid is libzint's, as its own program dumps it;
// what we draw of it reads back as the data in zxing-cpp and zbar; the
// options and failures are told in our words.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <QImage>
#include <QPainter>

#include "MatrixScan.h"
#include "MatrixSymbol.h"
#include "QtCanvas.h"
#include "MatrixTesting.h"
#include "RecordingCanvas.h"
#include "Zint.h"
#include "ZbarReader.h"

namespace qelvo {
namespace {

using test::ModuleRow;

TMatrixOptions Options(TMatrixType typ)
{
    TMatrixOptions o;
    o.Typ = typ;
    return o;
}

// The symbol's rows as Zint's dump gives them: '1' dark, cut after the
// last dark module.
std::vector<ModuleRow> RowsOf(const TMatrixSymbol& s)
{
    std::vector<ModuleRow> rows;
    for (int r = 0; r < s.Rows(); ++r) {
        ModuleRow row;
        for (int c = 0; c < s.Columns(); ++c)
            row += s.Dark(r, c) ? '1' : '0';
        row.resize(std::min(row.size(), row.find_last_of('1') + 1));
        rows.push_back(row);
    }
    return rows;
}

// Zint's type name and the options that ask it for the same symbol.
struct TDumpCase {
    TMatrixOptions Options;
    std::string Data;
    std::string ZintType;
    std::vector<std::string> ZintOptions;
};

TMatrixOptions With(TMatrixType typ, void (*set)(TMatrixOptions&))
{
    TMatrixOptions o = Options(typ);
    set(o);
    return o;
}

TEST(MatrixSymbol, GridIsTheLibrarysAsItsProgramDumpsIt)
{
    const std::string utf8 = "Grüße, Ελλάδα, 中文";
    const std::vector<TDumpCase> cases{
        {Options(bcQRCode), "Hello, World", "QRCODE", {}},
        {With(bcQRCode, [](TMatrixOptions& o) { o.Ecc = eccH; }), "01234567", "QRCODE", {"--secure=4"}},
        {With(bcQRCode, [](TMatrixOptions& o) { o.Version = 10; o.Ecc = eccQ; }), "version ten", "QRCODE",
         {"--vers=10", "--secure=3"}},
        {Options(bcQRCode), utf8, "QRCODE", {"--eci=26"}},
        {Options(bcQRCode), "café", "QRCODE", {"--eci=3"}},
        {Options(bcMicroQR), "12345", "MICROQR", {}},
        {With(bcMicroQR, [](TMatrixOptions& o) { o.Version = 4; o.Ecc = eccQ; }), "MICRO", "MICROQR",
         {"--vers=4", "--secure=3"}},
        {Options(bcDataMatrix), "Hello world this is", "DATAMATRIX", {}},
        {With(bcDataMatrix, [](TMatrixOptions& o) { o.Shape = msSquare; }), "Hello world this is", "DATAMATRIX",
         {"--square"}},
        {With(bcDataMatrix, [](TMatrixOptions& o) { o.Shape = msDMRE; }), "Hello world this is a long one",
         "DATAMATRIX", {"--dmre"}},
        {With(bcDataMatrix, [](TMatrixOptions& o) { o.Version = 12; }), "size 12", "DATAMATRIX", {"--vers=12"}},
        {Options(bcDataMatrix), utf8, "DATAMATRIX", {"--eci=26"}},
        {Options(bcPDF417), "PDF417 text", "PDF417", {}},
        {With(bcPDF417, [](TMatrixOptions& o) { o.Columns = 5; o.SecurityLevel = 4; }), "columns and security",
         "PDF417", {"--cols=5", "--secure=4"}},
        {Options(bcMicroPDF417), "micro", "MICROPDF417", {}},
        {With(bcMicroPDF417, [](TMatrixOptions& o) { o.Columns = 3; }), "three columns", "MICROPDF417",
         {"--cols=3"}},
        {Options(bcAztec), "Aztec", "AZTEC", {}},
        {With(bcAztec, [](TMatrixOptions& o) { o.EccPercent = 50; }), "half of it", "AZTEC", {"--secure=4"}},
        {With(bcAztec, [](TMatrixOptions& o) { o.Form = afFull; o.Version = 3; }), "full three", "AZTEC",
         {"--vers=7"}},
        {With(bcAztec, [](TMatrixOptions& o) { o.Form = afCompact; o.Version = 2; }), "compact", "AZTEC",
         {"--vers=2"}},
        {Options(bcAztec), utf8, "AZTEC", {"--eci=26"}},
    };
    for (const TDumpCase& c : cases) {
        SCOPED_TRACE(c.ZintType + " " + c.Data);
        const TMatrixSymbol symbol(c.Data, c.Options);
        EXPECT_EQ(RowsOf(symbol), test::ZintDump(c.ZintType, c.Data, c.ZintOptions));
    }
}

// Random data for the symbologies no decoder here reads, and a sample of
// the others: the grid is the dump's.
TEST(MatrixSymbol, RandomDataGivesTheDumpsGrid)
{
    std::mt19937 random(23);
    const std::pair<TMatrixType, std::string> types[] = {{bcMicroQR, "MICROQR"},      {bcMicroPDF417, "MICROPDF417"},
                                                         {bcQRCode, "QRCODE"},        {bcDataMatrix, "DATAMATRIX"},
                                                         {bcPDF417, "PDF417"},        {bcAztec, "AZTEC"}};
    const std::string alphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz-.:/$%+*";
    for (const auto& [typ, name] : types) {
        for (int round = 0; round < 25; ++round) {
            std::string data;
            const int length = 1 + int(random() % (typ == bcMicroQR ? 14 : 60));
            for (int i = 0; i < length; ++i)
                data += alphabet[random() % alphabet.size()];
            SCOPED_TRACE(name + " " + data);
            EXPECT_EQ(RowsOf(TMatrixSymbol(data, Options(typ))), test::ZintDump(name, data));
        }
    }
}

TEST(MatrixSymbol, DataMatrixSizesAreTheLibrarysNumbers)
{
    for (int v = 1; v <= int(DataMatrixSizes.size()); ++v) {
        TMatrixOptions o = Options(bcDataMatrix);
        o.Version = v;
        const TMatrixSymbol s("1", o);
        EXPECT_EQ(s.Rows(), DataMatrixSizes[v - 1].Rows) << v;
        EXPECT_EQ(s.Columns(), DataMatrixSizes[v - 1].Columns) << v;
    }
}

TEST(MatrixSymbol, SizesNamedAsChosen)
{
    struct TCase {
        TMatrixOptions Options;
        std::string Data;
        std::string Size;
        int Rows, Columns, Height;
    };
    const std::vector<TCase> cases{
        {Options(bcQRCode), "Hello", "version 1", 21, 21, 21},
        {With(bcQRCode, [](TMatrixOptions& o) { o.Version = 7; }), "Hello", "version 7", 45, 45, 45},
        {Options(bcMicroQR), "12345", "M1", 11, 11, 11},
        {With(bcMicroQR, [](TMatrixOptions& o) { o.Version = 3; }), "1", "M3", 15, 15, 15},
        {Options(bcDataMatrix), "Hello world this is", "12x26", 12, 26, 12},
        {With(bcDataMatrix, [](TMatrixOptions& o) { o.Shape = msRectangular; }), "Hello", "8x18", 8, 18, 8},
        {With(bcPDF417, [](TMatrixOptions& o) { o.Columns = 2; }), "Hello", "6 rows, 2 columns", 6, 103, 18},
        {Options(bcMicroPDF417), "Hello", "11 rows, 1 column", 11, 38, 22},
        {Options(bcAztec), "Hello", "compact 1 layer", 15, 15, 15},
        {With(bcAztec, [](TMatrixOptions& o) { o.Form = afCompact; o.Version = 3; }), "Hello", "compact 3 layers",
         23, 23, 23},
        {With(bcAztec, [](TMatrixOptions& o) { o.Form = afFull; }), "Hello", "full 1 layer", 19, 19, 19},
        {With(bcAztec, [](TMatrixOptions& o) { o.Form = afFull; o.Version = 6; }), "Hello", "full 6 layers", 41,
         41, 41},
    };
    for (const TCase& c : cases) {
        const TMatrixSymbol s(c.Data, c.Options);
        EXPECT_EQ(s.SizeName(), c.Size);
        EXPECT_EQ(s.Rows(), c.Rows) << c.Size;
        EXPECT_EQ(s.Columns(), c.Columns) << c.Size;
        EXPECT_EQ(s.HeightModules(), c.Height) << c.Size;
        EXPECT_EQ(s.QuietZone(), DefaultQuietZone(c.Options.Typ)) << c.Size;
    }
    EXPECT_EQ(DefaultQuietZone(bcQRCode), 4);
    EXPECT_EQ(DefaultQuietZone(bcMicroQR), 2);
    EXPECT_EQ(DefaultQuietZone(bcDataMatrix), 1);
    EXPECT_EQ(DefaultQuietZone(bcPDF417), 2);
    EXPECT_EQ(DefaultQuietZone(bcAztec), 0);
}

std::string ErrorOf(std::string_view data, const TMatrixOptions& o)
{
    try {
        TMatrixSymbol symbol(data, o);
    } catch (const Exception& e) {
        return e.what();
    }
    return "no error";
}

TEST(MatrixSymbol, RefusalsSayWhy)
{
    const std::string long300(300, 'x');
    const std::vector<std::tuple<TMatrixOptions, std::string, std::string>> cases{
        {Options(bcQRCode), "", "QR Code: there is no data to encode"},
        {With(bcQRCode, [](TMatrixOptions& o) { o.Version = 2; o.Ecc = eccH; }), long300,
         "QR Code: the data is too long for version 2 at error correction level H"},
        {Options(bcQRCode), std::string(3000, 'x'), "QR Code: the data is too long for any version"},
        {Options(bcMicroQR), "Micro 😀", "Micro QR: cannot encode the character '😀' (U+1F600, character 7)"},
        {Options(bcMicroQR), std::string(40, 'x'), "Micro QR: the data is too long for any version"},
        {With(bcMicroQR, [](TMatrixOptions& o) { o.Version = 1; }), "12A",
         "Micro QR: cannot encode the character 'A' (U+0041, character 3) in version M1"},
        {Options(bcMicroQR), "é中", "Micro QR: cannot encode this text: without an ECI it carries Latin-1 or "
                                    "Shift JIS (Japanese) characters, not both"},
        {With(bcMicroQR, [](TMatrixOptions& o) { o.Ecc = eccH; }), "1",
         "Micro QR: error correction level H is QR Code's only; Micro QR has L, M and Q"},
        {With(bcQRCode, [](TMatrixOptions& o) { o.Version = 41; }), "1",
         "QR Code: version 41 does not exist (1 to 40)"},
        {With(bcDataMatrix, [](TMatrixOptions& o) { o.Version = 1; }), long300,
         "Data Matrix: the data is too long for the 10x10 symbol"},
        {With(bcDataMatrix, [](TMatrixOptions& o) { o.Shape = msRectangular; }), long300,
         "Data Matrix: the data is too long for any rectangular symbol"},
        {With(bcDataMatrix, [](TMatrixOptions& o) { o.Version = 3; o.Shape = msSquare; }), "1",
         "Data Matrix: choose a size or a shape, not both"},
        {With(bcPDF417, [](TMatrixOptions& o) { o.Columns = 31; }), "1",
         "PDF417: 31 columns are not possible (1 to 30)"},
        {With(bcPDF417, [](TMatrixOptions& o) { o.Version = 3; }), "1",
         "PDF417: there is no version to choose; choose its columns"},
        {With(bcQRCode, [](TMatrixOptions& o) { o.Columns = 3; }), "1", "QR Code: there are no columns to choose"},
        {With(bcMicroPDF417, [](TMatrixOptions& o) { o.Columns = 1; }), long300,
         "MicroPDF417: the data is too long for 1 column"},
        {With(bcPDF417, [](TMatrixOptions& o) { o.Columns = 1; }), long300 + long300,
         "PDF417: the data is too long for 1 column"},
        {With(bcAztec, [](TMatrixOptions& o) { o.Form = afCompact; o.Version = 1; }), long300,
         "Aztec: the data is too long for a compact symbol of 1 layer"},
        {With(bcAztec, [](TMatrixOptions& o) { o.Form = afCompact; }), long300,
         "Aztec: the data is too long for any compact symbol"},
        {With(bcAztec, [](TMatrixOptions& o) { o.Version = 3; }), "1",
         "Aztec: say whether 3 layers are of a compact or a full symbol"},
        {With(bcAztec, [](TMatrixOptions& o) { o.EccPercent = 60; }), "1",
         "Aztec: error correction of 60 % is not possible (up to 50 %)"},
    };
    for (const auto& [options, data, message] : cases)
        EXPECT_EQ(ErrorOf(data, options), message);
}

TEST(MatrixSymbol, TextBeyondLatin1DeclaresUtf8)
{
    EXPECT_EQ(TMatrixSymbol("plain", Options(bcQRCode)).Eci(), 0);
    EXPECT_EQ(TMatrixSymbol("café", Options(bcQRCode)).Eci(), 3);
    EXPECT_EQ(TMatrixSymbol("café", Options(bcMicroQR)).Eci(), 0);
    EXPECT_EQ(TMatrixSymbol("中文", Options(bcQRCode)).Eci(), 26);
    EXPECT_EQ(TMatrixSymbol("C1 \u0086 control", Options(bcDataMatrix)).Eci(), 26);
    EXPECT_EQ(TMatrixSymbol("中文", Options(bcMicroQR)).Eci(), 0);  // Shift JIS, it has no ECI
    const TMatrixSymbol bytes(std::string("\xFF\x00\x80", 3), Options(bcDataMatrix));
    EXPECT_FALSE(bytes.CarriesText());
    EXPECT_EQ(bytes.Eci(), 0);
}

// GS1 element strings in QR Code and Data Matrix: the fields as GS1-128's
// parser reads them, the grid Zint's for the same fields, read back as the
// element string with its GS separators and a GS1 symbology identifier.
TEST(MatrixSymbol, Gs1ElementStringsInQRCodeAndDataMatrix)
{
    const std::string typed = "(01)09501101530003(10)AB-123(17)270101";
    const std::string fields = "[01]09501101530003[10]AB-123[17]270101";
    // The lot (10) has no predefined length and is not last: a GS follows it.
    const std::string transmitted = std::string("0109501101530003") + "10AB-123" + '\x1D' + "17270101";
    for (const auto& [typ, zintType, id] : {std::tuple{bcQRCode, "QRCODE", "]Q3"}, {bcDataMatrix, "DATAMATRIX", "]d2"}}) {
        TMatrixOptions o = Options(typ);
        o.Gs1 = true;
        const TMatrixSymbol symbol(typed, o);
        EXPECT_EQ(symbol.Transmitted(), transmitted);
        EXPECT_EQ(RowsOf(symbol), test::ZintDump(zintType, fields, {"--gs1"}));
        const TScanResult read = CheckMatrixAlone(symbol);
        EXPECT_EQ(read.Outcome, TScanOutcome::ReadsAsTyped) << Printable(read.Read);
        EXPECT_EQ(read.SymbologyId, id);
        // The same text without --gs1 is plain text, and reads as such.
        const TMatrixSymbol plain(typed, Options(typ));
        EXPECT_EQ(plain.Transmitted(), typed);
        EXPECT_EQ(CheckMatrixAlone(plain).Outcome, TScanOutcome::ReadsAsTyped);
    }
    TMatrixOptions o = Options(bcQRCode);
    o.Gs1 = true;
    EXPECT_EQ(ErrorOf("(01)09501101530004", o), "AI (01): check digit 4 is wrong, the right one is 3");
    o.Typ = bcAztec;
    EXPECT_EQ(ErrorOf("(01)09501101530003", o), "Aztec: GS1 data goes in QR Code and Data Matrix here, not in Aztec");
}

// A GS1 Digital Link URI in QR Code and Data Matrix: validated, then
// carried as the plain text it is (the grid Zint's for that text, no GS1
// flag), as phones open it.
TEST(MatrixSymbol, Gs1DigitalLinkIsPlainText)
{
    const std::string key = "https://id.gs1.org/01/09501101530003";
    const std::string uri = key + "/10/ABC%2F1?17=270101";
    for (const auto& [typ, zintType, id] : {std::tuple{bcQRCode, "QRCODE", "]Q1"}, {bcDataMatrix, "DATAMATRIX", "]d1"}}) {
        TMatrixOptions o = Options(typ);
        o.Gs1 = true;
        const TMatrixSymbol symbol(uri, o);
        EXPECT_FALSE(symbol.CarriesElementString());
        EXPECT_EQ(symbol.Transmitted(), uri);
        EXPECT_EQ(RowsOf(symbol), test::ZintDump(zintType, uri));
        const TScanResult read = CheckMatrixAlone(symbol);
        EXPECT_EQ(read.Outcome, TScanOutcome::ReadsAsTyped) << Printable(read.Read);
        EXPECT_EQ(read.SymbologyId, id);
        EXPECT_EQ(ErrorOf(key + "?17=271301", o), "AI (17): 271301 is not a date");
    }
}

// The grid as an upright raster through the scene: the quiet zone light,
// every module its colour.
TEST(MatrixSymbol, SceneCoversEachModuleOnce)
{
    const TMatrixSymbol s("Scene", Options(bcPDF417));
    TMatrixLook look;
    look.Modul = 3;
    look.Left = 7;
    look.Top = 5;
    const TScene scene = s.Scene(look);
    EXPECT_EQ(scene.Picture, (TRect{7, 5, 7 + s.PixelWidth(look), 5 + s.PixelHeight(look)}));
    EXPECT_EQ(s.PixelWidth(look), (s.Columns() + 4) * 3);
    int width = 0, height = 0;
    const std::vector<std::uint8_t> gray = GrayOfScene(scene, width, height);
    int y = 2 * 3;
    for (int r = 0; r < s.Rows(); ++r)
        for (int k = 0; k < s.RowHeight(r) * 3; ++k, ++y)
            for (int x = 0; x < width; ++x) {
                const int c = x / 3 - 2;
                const bool dark = c >= 0 && c < s.Columns() && s.Dark(r, c);
                ASSERT_EQ(gray[std::size_t(y) * width + x] == 0, dark) << r << "," << c;
            }
    EXPECT_EQ(y, height - 2 * 3);
}

// Turned by quarters about (Left, Top) as the linear symbols are: the
// upright raster turned.
TEST(MatrixSymbol, QuarterTurnsTurnTheRaster)
{
    const TMatrixSymbol s("turn", Options(bcDataMatrix));
    TMatrixLook look;
    look.Modul = 2;
    int w0 = 0, h0 = 0;
    const std::vector<std::uint8_t> upright = GrayOfScene(s.Scene(look), w0, h0);
    for (const double angle : {90.0, 180.0, 270.0, -90.0}) {
        look.Angle = angle;
        const TScene scene = s.Scene(look);
        int w = 0, h = 0;
        const std::vector<std::uint8_t> turned = GrayOfScene(scene, w, h);
        const int q = ((int(angle) / 90) % 4 + 4) % 4;
        ASSERT_EQ(q % 2 ? std::pair(h0, w0) : std::pair(w0, h0), std::pair(w, h)) << angle;
        for (int y = 0; y < h0; ++y)
            for (int x = 0; x < w0; ++x) {
                // Counter-clockwise on a canvas whose y grows downwards.
                const int tx = q == 0 ? x : q == 1 ? y : q == 2 ? w0 - 1 - x : h0 - 1 - y;
                const int ty = q == 0 ? y : q == 1 ? w0 - 1 - x : q == 2 ? h0 - 1 - y : x;
                ASSERT_EQ(upright[std::size_t(y) * w0 + x], turned[std::size_t(ty) * w + tx]) << angle;
            }
    }
}

TEST(MatrixSymbol, PaintsThroughTheCanvasInItsColours)
{
    const TMatrixSymbol s("canvas", Options(bcQRCode));
    TMatrixLook look;
    look.Modul = 2;
    look.Color = 0x00CCFFFF;
    look.ColorBar = 0x00400000;
    look.ShowText = bcoBoth;
    test::RecordingCanvas canvas;
    s.PaintTo(canvas, look);
    ASSERT_FALSE(canvas.polygons.empty());
    EXPECT_EQ(canvas.polygons.front().BrushColor, look.Color);
    for (std::size_t i = 1; i < canvas.polygons.size(); ++i) {
        EXPECT_EQ(canvas.polygons[i].BrushColor, look.ColorBar);
        EXPECT_EQ(canvas.polygons[i].PenColor, look.ColorBar);
        EXPECT_EQ(canvas.polygons[i].PenWidth, 1);
        EXPECT_TRUE(IsUpright(canvas.polygons[i].Points));
    }
    // The code caption under the symbol, the type under it; the canvas's
    // pen, brush and font as they were.
    ASSERT_EQ(canvas.texts.size(), 2u);
    EXPECT_EQ(canvas.texts[0].Text, "canvas");
    EXPECT_EQ(canvas.texts[0].Y, s.PixelHeight(look));
    EXPECT_EQ(canvas.texts[1].Text, "QR Code");
    EXPECT_EQ(canvas.texts[1].Y, s.PixelHeight(look) + 14);
    EXPECT_EQ(canvas.Pen(), (TPen{3, 0x123456}));
    EXPECT_EQ(canvas.Font().Name, "Test Face");
}

TEST(MatrixSymbol, RefusesWhatLeavesTheCanvas)
{
    const TMatrixSymbol s("far", Options(bcQRCode));
    TMatrixLook look;
    look.Left = std::numeric_limits<std::int32_t>::max() - 10;
    EXPECT_THROW(s.Scene(look), Exception);
    look.Left = 0;
    look.Modul = 0;
    EXPECT_THROW(s.Scene(look), Exception);
    look.Modul = 2;
    look.Angle = std::nan("");
    EXPECT_THROW(s.Scene(look), Exception);
}

TEST(MatrixSymbol, RandomDataReadsBackInZxing)
{
    struct TSet {
        TMatrixType Typ;
        std::size_t Longest;
    };
    const TSet sets[] = {{bcQRCode, 1200}, {bcDataMatrix, 800}, {bcPDF417, 500}, {bcAztec, 800}};
    test::TRandomData random(2027);
    std::mt19937 options(7);
    for (const TSet& set : sets) {
        for (int round = 0; round < test::RandomRounds(); ++round) {
            TMatrixOptions o = Options(set.Typ);
            if (set.Typ == bcQRCode)
                o.Ecc = TMatrixEcc(options() % 5);
            if (set.Typ == bcDataMatrix)
                o.Shape = TMatrixShape(options() % 4);
            if (set.Typ == bcPDF417)
                o.Columns = int(options() % 8);
            const std::string data = random.Next(set.Typ, set.Longest);
            const TMatrixSymbol symbol = test::Fitting(data, o);
            const TScanResult read = CheckMatrixAlone(symbol);
            if (test::KnownAztecMisreading(symbol, read) || test::KnownZxingMiss(symbol, read))
                continue;
            ASSERT_EQ(read.Outcome, TScanOutcome::ReadsAsTyped)
                << MatrixTypeName(set.Typ) << " " << symbol.SizeName() << ": " << Printable(symbol.Data())
                << " read as " << Printable(read.Read) << " (" << symbol.Data().size() << " bytes, " << read.Read.size()
                << " read)";
        }
    }
}

TEST(MatrixSymbol, RandomQRCodesReadBackInZbar)
{
    test::TRandomData random(1999);
    for (int round = 0; round < test::RandomRounds(); ++round) {
        const TMatrixSymbol symbol = test::Fitting(random.Next(bcQRCode, 600), Options(bcQRCode));
        if (!symbol.CarriesText())
            continue;  // zbar turns bytes into text by its own guess
        TMatrixLook look;
        look.Modul = 2;
        int width = 0, height = 0;
        const std::vector<std::uint8_t> gray = GrayOfScene(symbol.Scene(look), width, height);
        const TZbarReading reading = ReadWithZbar({gray.data(), width, height, width}, TZbarSymbols::QRCode);
        if (!reading.Available)
            GTEST_SKIP() << "zbar's library cannot be loaded";
        ASSERT_EQ(reading.Symbols.size(), 1u) << Printable(symbol.Data());
        EXPECT_EQ(reading.Symbols[0].Type, "QR-Code");
        ASSERT_EQ(reading.Symbols[0].Data, symbol.Data()) << symbol.SizeName();
    }
}

// A turned symbol painted on a real canvas, in the middle of the picture
// (where zxing-cpp looks for Data Matrix and Aztec), still reads. zxing-cpp
// 1.4 finds Aztec and PDF417 at small slants only.
TEST(MatrixSymbol, TurnedOnTheQtCanvasReads)
{
    const std::pair<TMatrixType, double> cases[] = {
        {bcQRCode, 30.0},      {bcQRCode, -45.0},     {bcQRCode, 90.0},     {bcQRCode, 200.0},
        {bcDataMatrix, 30.0},  {bcDataMatrix, -20.0}, {bcDataMatrix, 90.0}, {bcDataMatrix, 180.0},
        {bcAztec, 10.0},       {bcAztec, 270.0},      {bcPDF417, -5.0},     {bcPDF417, 90.0},
        {bcPDF417, 180.0},
    };
    constexpr int Side = 700;
    for (const auto& [typ, angle] : cases) {
        const TMatrixSymbol s("Turned symbols read as well", Options(typ));
        TMatrixLook look;
        look.Modul = typ == bcPDF417 ? 3 : 6;
        look.Angle = angle;
        const TRect box = s.Scene(look).Picture;
        look.Left = static_cast<std::int32_t>(Side / 2 - (box.X0 + box.X1) / 2);
        look.Top = static_cast<std::int32_t>(Side / 2 - (box.Y0 + box.Y1) / 2);
        QImage image(Side, Side, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            TQtCanvas canvas(painter);
            s.PaintTo(canvas, look);
        }
        const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
        const TScanResult read = CheckMatrixScan(
            s, {gray.constBits(), gray.width(), gray.height(), static_cast<int>(gray.bytesPerLine())});
        EXPECT_EQ(read.Outcome, TScanOutcome::ReadsAsTyped) << MatrixTypeName(typ) << " at " << angle;
    }
}

}  // namespace
}  // namespace qelvo
