// SPDX-License-Identifier: MIT
// The exporter's matrix symbols: every format read back by the decoders
// (or, where none reads the symbology, sampled module by module against
// Zint's dump), the sizes it reports, its refusals, and batches of random
// data through the PNG raster and through PDF pages rasterised at 300 dpi.
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <QImage>

#include "CliFixture.h"
#include "Decoding.h"
#include "MatrixPictures.h"
#include "MatrixScan.h"
#include "MatrixTesting.h"
#include "Zint.h"
#include "ZbarReader.h"

namespace qelvo::test {
namespace {

struct TTypeCase {
    std::string Name;      // as -t takes it, Zint's
    TMatrixType Typ;
    std::string ZXing;     // zxing's format name; empty: no decoder
};

const std::vector<TTypeCase> Types{
    {"QRCODE", bcQRCode, "QRCode"},   {"MICROQR", bcMicroQR, ""},         {"DATAMATRIX", bcDataMatrix, "DataMatrix"},
    {"PDF417", bcPDF417, "PDF417"},   {"MICROPDF417", bcMicroPDF417, ""}, {"AZTEC", bcAztec, "Aztec"},
};

void PrintTo(const TTypeCase& c, std::ostream* os) { *os << c.Name; }

// The picture of each format as a raster: PNG as written, SVG by
// rsvg-convert and PDF by pdftoppm at 300 dpi.
QImage Rasterised(CliTest& t, const std::string& path, const std::string& format)
{
    if (format == "png")
        return QImage(QString::fromStdString(path));
    const std::string png = path + ".png";
    CliResult r;
    if (format == "svg")
        r = RunCli(CliRun({"-d", "300", "-p", "300", "-b", "white", "-o", png, path}).WithProgram(QELVO_RSVG_CONVERT));
    else
        r = RunCli(CliRun({"-r", "300", "-gray", "-singlefile", "-png", path, path}).WithProgram(QELVO_PDFTOPPM));
    (void)t;
    EXPECT_EQ(r.Status, 0) << r.Err;
    return QImage(QString::fromStdString(png));
}

// The modules of a picture drawn at `modul` pixels a module from its
// corner, quiet zone included, as Zint dumps them.
std::vector<ModuleRow> SampledRows(const QImage& image, int quiet, int rows, int columns, int rowHeight, int modul)
{
    std::vector<ModuleRow> out;
    for (int r = 0; r < rows; ++r) {
        ModuleRow row;
        for (int c = 0; c < columns; ++c) {
            const int x = (quiet + c) * modul + modul / 2;
            const int y = quiet * modul + r * rowHeight * modul + rowHeight * modul / 2;
            row += qGray(image.pixel(x, y)) < 128 ? '1' : '0';
        }
        row.resize(std::min(row.size(), row.find_last_of('1') + 1));
        out.push_back(row);
    }
    return out;
}

class CliMatrix : public CliTest {};

// zxing-cpp 1.4 reads Aztec at 300 dpi when its modules are whole pixels
// (0.508 mm is 6), not at 0.33 mm's 3.9.
constexpr const char* AztecXdim = "0.508";

TEST_F(CliMatrix, EveryFormatCarriesTheText)
{
    const std::string text = "Qelvo 2-D: Grüße, 中文";
    const std::string micro = "QELVO 2027";  // Micro QR holds little
    for (const TTypeCase& type : Types) {
        const std::string data = type.Typ == bcMicroQR ? micro : text;
        for (const std::string format : {"svg", "png", "pdf"}) {
            SCOPED_TRACE(type.Name + " " + format);
            const std::string path = At(type.Name + "." + format);
            const CliResult r = RunCli({"-t", type.Name, "--xdim", type.Typ == bcAztec ? AztecXdim : "0.33", "-o", path, data});
            ASSERT_EQ(r.Status, 0) << r.Err;
            const QImage image = Rasterised(*this, path, format);
            ASSERT_FALSE(image.isNull());
            if (!type.ZXing.empty()) {
                const Decoded d = Decode(image, {type.ZXing});
                EXPECT_TRUE(d.Found);
                EXPECT_EQ(d.Text, data);
                continue;
            }
            if (format != "png")
                continue;  // sampled where the pixels are whole modules
            // -m 2 from the picture's corner, against Zint's own grid.
            const TMatrixSymbol symbol(data, TMatrixOptions{type.Typ});
            const std::vector<ModuleRow> dump = ZintDump(type.Name, data);
            EXPECT_EQ(SampledRows(image, symbol.QuietZone(), symbol.Rows(), symbol.Columns(),
                                  symbol.RowHeight(0), 2),
                      dump);
        }
    }
}

TEST_F(CliMatrix, QRCodeReadsInZbarToo)
{
    ASSERT_EQ(RunCli({"-t", "QRCODE", "-o", At("qr.png"), "zbar reads QR Code"}).Status, 0);
    const QImage gray = QImage(QString::fromStdString(At("qr.png"))).convertToFormat(QImage::Format_Grayscale8);
    const TZbarReading reading = ReadWithZbar(
        {gray.constBits(), gray.width(), gray.height(), static_cast<int>(gray.bytesPerLine())}, TZbarSymbols::QRCode);
    if (!reading.Available)
        GTEST_SKIP() << "zbar's library cannot be loaded";
    ASSERT_EQ(reading.Symbols.size(), 1u);
    EXPECT_EQ(reading.Symbols[0].Data, "zbar reads QR Code");
}

TEST_F(CliMatrix, InfoTellsTheSizes)
{
    struct TCase {
        std::vector<std::string> Args;
        std::string Size;
        int Rows, Columns, QuietZone, Width;
    };
    const std::vector<TCase> cases{
        {{"-t", "QRCODE", "Hello"}, "version 1", 21, 21, 4, (21 + 8) * 2},
        {{"-t", "QRCODE", "--vers", "5", "--ecc", "H", "-m", "3", "Hello"}, "version 5", 37, 37, 4, (37 + 8) * 3},
        {{"-t", "MICROQR", "--vers", "M3", "12345"}, "M3", 15, 15, 2, (15 + 4) * 2},
        {{"-t", "DATAMATRIX", "Hello"}, "12x12", 12, 12, 1, 14 * 2},
        {{"-t", "DATAMATRIX", "--rectangular", "Hello"}, "8x18", 8, 18, 1, 20 * 2},
        {{"-t", "DATAMATRIX", "--vers", "10", "Hello"}, "32x32", 32, 32, 1, 34 * 2},
        {{"-t", "DataMatrix", "--square", "--quiet-zone", "5", "Hello world this is"}, "18x18", 18, 18, 5, 28 * 2},
        {{"-t", "PDF417", "--cols", "2", "Hello"}, "6 rows, 2 columns", 6, 103, 2, 107 * 2},
        {{"-t", "MICROPDF417", "Hello"}, "11 rows, 1 column", 11, 38, 1, 40 * 2},
        {{"-t", "AZTEC", "Hello"}, "compact 1 layer", 15, 15, 0, 30},
        {{"-t", "AZTEC", "--vers", "7", "Hello"}, "full 3 layers", 27, 27, 0, 54},
        {{"-t", "aztec", "--full", "Hello"}, "full 1 layer", 19, 19, 0, 38},
    };
    for (const TCase& c : cases) {
        std::vector<std::string> args{"-f", "info"};
        args.insert(args.end(), c.Args.begin(), c.Args.end());
        const CliResult r = RunCli(args);
        ASSERT_EQ(r.Status, 0) << r.Err;
        EXPECT_EQ(JsonField(r.Out, "size"), c.Size) << r.Out;
        EXPECT_EQ(JsonField(r.Out, "rows"), std::to_string(c.Rows)) << r.Out;
        EXPECT_EQ(JsonField(r.Out, "columns"), std::to_string(c.Columns)) << r.Out;
        EXPECT_EQ(JsonField(r.Out, "quiet_zone"), std::to_string(c.QuietZone)) << r.Out;
        EXPECT_EQ(JsonField(r.Out, "width"), std::to_string(c.Width)) << r.Out;
    }
}

TEST_F(CliMatrix, LinesAreTheGrid)
{
    const CliResult r = RunCli({"-t", "QRCODE", "lines"});
    ASSERT_EQ(r.Status, 0) << r.Err;
    std::vector<ModuleRow> rows;
    std::string row;
    for (const char c : r.Out) {
        if (c != '\n') {
            row += c;
            continue;
        }
        row.resize(std::min(row.size(), row.find_last_of('1') + 1));
        rows.push_back(row);
        row.clear();
    }
    EXPECT_EQ(rows, ZintDump("QRCODE", "lines"));
}

TEST_F(CliMatrix, RefusalsSayWhy)
{
    struct TCase {
        std::vector<std::string> Args;
        int Status;
        std::string Message;
    };
    const std::vector<TCase> cases{
        {{"-t", "QRCODE", "--vers", "1", "--ecc", "H", std::string(100, 'a')}, 1,
         "QR Code: the data is too long for version 1 at error correction level H"},
        {{"-t", "MICROQR", "emoji 😀"}, 1, "Micro QR: cannot encode the character '😀' (U+1F600, character 7)"},
        {{"-t", "QRCODE", ""}, 1, "QR Code: there is no data to encode"},
        {{"-t", "QRCODE", "--ecc", "X", "x"}, 2, "--ecc must be one of L|M|Q|H|1|2|3|4, not 'X'"},
        {{"-t", "MICROQR", "--ecc", "H", "x"}, 2, "Micro QR: error correction level H is QR Code's only"},
        {{"-t", "QRCODE", "--vers", "41", "x"}, 2, "--vers must be a whole number from 1 to 40, not '41'"},
        {{"-t", "QRCODE", "--cols", "3", "x"}, 2, "--cols: QR Code has no such option"},
        {{"-t", "PDF417", "--cols", "31", "x"}, 2, "--cols must be a whole number from 1 to 30, not '31'"},
        {{"-t", "AZTEC", "--compact", "--vers", "9", "x"}, 2, "--compact and --vers 9 disagree"},
        {{"--ecc", "L", "400638133393"}, 2, "--ecc belongs to the matrix symbologies"},
        {{"-t", "QRCODE", "--gs1", "(17)271301"}, 1, "AI (17)"},
        {{"-t", "PDF417", "--gs1", "(01)09501101530003"}, 2, "--gs1: PDF417 has no such option"},
        {{"-t", "QRCODE", "--gs1", "https://id.gs1.org/01/09501101530003/21/X/10/Y"}, 1,
         "AI (01) takes key qualifiers (22) (10) (21) in that order, or (235) alone: not (21) (10)"},
        {{"-t", "QRCODE", "-c", "x"}, 2, "-c adds a linear symbol's check character"},
        {{"-t", "QRCODE", "-H", "30", "x"}, 2, "-H: a QR Code symbol's height follows from its rows and -m"},
    };
    for (const TCase& c : cases) {
        const CliResult r = RunCli(c.Args);
        EXPECT_EQ(r.Status, c.Status) << c.Message << ": " << r.Err;
        EXPECT_NE(r.Err.find(c.Message), std::string::npos) << r.Err;
    }
}

// GS1 Digital Link URIs, one for each kind of primary key, through --gs1:
// the QR Code written reads back as the URI as typed, not as GS1 data, and
// so does a Data Matrix.
TEST_F(CliMatrix, Gs1DigitalLinkOfEachKeyReadsBackAsTheURI)
{
    const std::string resolver = "https://id.gs1.org";
    const std::string gtin = "09501101530003";
    const std::string gln = "9501101530003";
    const std::vector<std::string> uris{
        resolver + "/01/" + gtin + "/22/V1/10/AB%2F12/21/XYZ?17=270101&3103=000500&linkType=all",
        resolver + "/01/" + gtin + "/235/TP1",
        "https://example.com/brand/00/095011015300000010?02=" + gtin + "&37=12",
        resolver + "/253/" + gln + "X1",
        resolver + "/255/" + gln + "12",
        resolver + "/401/9501101AB",
        resolver + "/402/95011015300000003",
        resolver + "/414/" + gln + "/254/EXT1",
        resolver + "/415/" + gln + "/8020/REF-7",
        resolver + "/417/" + gln + "/7040/1A2B",
        resolver + "/8003/0" + gln + "S1",
        resolver + "/8004/95011015300A1/7040/1A2B",
        resolver + "/8006/" + gtin + "0102/10/L1",
        resolver + "/8010/9501101530/8011/12",
        resolver + "/8013/1987654Ad4X4bL5ttr2310c2K",
        resolver + "/8017/950110153000000014/8019/7",
        resolver + "/8018/950110153000000014",
    };
    for (std::size_t i = 0; i < uris.size(); ++i) {
        SCOPED_TRACE(uris[i]);
        const std::string path = At("dl" + std::to_string(i) + ".png");
        const CliResult r = RunCli({"-t", "QRCODE", "--gs1", "-o", path, uris[i]});
        ASSERT_EQ(r.Status, 0) << r.Err;
        const Decoded d = Decode(QImage(QString::fromStdString(path)), {"QRCode"});
        ASSERT_TRUE(d.Found);
        EXPECT_EQ(d.Text, uris[i]);
        EXPECT_EQ(d.SymbologyId, "]Q1");
    }
    CliResult r = RunCli({"-t", "QRCODE", "--gs1", "--verify", "-o", At("v.png"), uris[0]});
    ASSERT_EQ(r.Status, 0) << r.Err;
    EXPECT_NE(r.Err.find("reads as typed: \"" + uris[0] + "\" (QRCode)"), std::string::npos) << r.Err;
    r = RunCli({"-t", "DATAMATRIX", "--gs1", "-o", At("dm.png"), uris[0]});
    ASSERT_EQ(r.Status, 0) << r.Err;
    const Decoded d = Decode(QImage(QString::fromStdString(At("dm.png"))), {"DataMatrix"});
    EXPECT_EQ(d.Text, uris[0]);
    EXPECT_EQ(d.SymbologyId, "]d1");
}

TEST_F(CliMatrix, VerifySaysWhatReadsAndStrictRefusesWhatCannot)
{
    CliResult r = RunCli({"-t", "QRCODE", "--verify", "-o", At("v.png"), "verified"});
    ASSERT_EQ(r.Status, 0) << r.Err;
    EXPECT_NE(r.Err.find("reads as typed: \"verified\" (QRCode); zbar reads \"verified\" (QR-Code)"), std::string::npos)
        << r.Err;
    r = RunCli({"-t", "DATAMATRIX", "--gs1", "--verify", "-o", At("g.png"), "(01)09501101530003(17)270101"});
    ASSERT_EQ(r.Status, 0) << r.Err;
    EXPECT_NE(r.Err.find("reads as typed: \"010950110153000317270101\" (DataMatrix)"), std::string::npos) << r.Err;
    r = RunCli({"-t", "MICROQR", "--verify", "-o", At("m.png"), "12345"});
    ASSERT_EQ(r.Status, 0) << r.Err;
    EXPECT_NE(r.Err.find("no decoder reads Micro QR here: not verified"), std::string::npos) << r.Err;
    r = RunCli({"-t", "MICROQR", "--strict", "-o", At("s.png"), "12345"});
    EXPECT_EQ(r.Status, 1);
    EXPECT_FALSE(std::filesystem::exists(At("s.png")));
}

TEST_F(CliMatrix, BatchWritesFilesAndOneDocument)
{
    WriteFile(At("lines.txt"), "first\nsecond\n\nfourth\n");
    std::filesystem::create_directory(At("out"));
    CliResult r = RunCli({"-t", "DATAMATRIX", "--batch", At("lines.txt"), "-o", At("out/%n.png")});
    EXPECT_EQ(r.Status, 1);  // the empty line
    EXPECT_NE(r.Err.find("line 3: Data Matrix: there is no data to encode"), std::string::npos) << r.Err;
    EXPECT_EQ(Names(At("out")), (std::vector<std::string>{"1.png", "2.png", "4.png"}));
    EXPECT_EQ(Decode(QImage(QString::fromStdString(At("out/4.png"))), {"DataMatrix"}).Text, "fourth");

    r = RunCli({"-t", "QRCODE", "-f", "info", "--batch", At("lines.txt")});
    EXPECT_EQ(r.Status, 1);
    EXPECT_NE(r.Out.find("{\"line\":3,\"error\":\"QR Code: there is no data to encode\"}"), std::string::npos);
    EXPECT_NE(r.Out.find("\"data\":\"fourth\""), std::string::npos);
}

// Random data of every kind, as a batch (bytes through --esc) into one PDF
// whose pages pdftoppm rasterises at 300 dpi, each page read back.
class CliMatrixPdf : public CliTest, public ::testing::WithParamInterface<TTypeCase> {};

TEST_P(CliMatrixPdf, RandomBatchReadsBackAt300Dpi)
{
    const int Pages = RandomRounds() / 4;
    const TTypeCase& type = GetParam();
    TRandomData random(300 + type.Typ);
    std::vector<std::string> data;
    std::string batch;
    while (data.size() < std::size_t(Pages)) {
        const TMatrixSymbol symbol = Fitting(random.Next(type.Typ, 300), TMatrixOptions{type.Typ});
        std::string line;
        for (const char ch : symbol.Data()) {
            const auto c = static_cast<unsigned char>(ch);
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            line += c < 0x20 || c == 0x7F || c == '\\' ? escaped : std::string(1, ch);
        }
        data.push_back(symbol.Data());
        batch += line + "\n";
    }
    WriteFile(At("batch.txt"), batch);
    const std::string pdf = At(type.Name + ".pdf");
    const CliResult r = RunCli({"-t", type.Name, "--esc", "--xdim", type.Typ == bcAztec ? AztecXdim : "0.33",
                                "--batch", At("batch.txt"), "-o", pdf});
    ASSERT_EQ(r.Status, 0) << r.Err;
    const CliResult raster =
        RunCli(CliRun({"-r", "300", "-gray", "-png", pdf, At(type.Name)}).WithProgram(QELVO_PDFTOPPM));
    ASSERT_EQ(raster.Status, 0) << raster.Err;
    for (int page = 1; page <= Pages; ++page) {
        // pdftoppm numbers the pages with as many digits as the last has.
        char name[64];
        std::snprintf(name, sizeof name, "%s-%0*d.png", type.Name.c_str(), int(std::to_string(Pages).size()), page);
        const QImage gray = QImage(QString::fromStdString(At(name))).convertToFormat(QImage::Format_Grayscale8);
        ASSERT_FALSE(gray.isNull()) << name;
        const TMatrixSymbol symbol(data[page - 1], TMatrixOptions{type.Typ});
        const TScanResult read = CheckMatrixScan(
            symbol, {gray.constBits(), gray.width(), gray.height(), static_cast<int>(gray.bytesPerLine())});
        if (KnownAztecMisreading(symbol, read) || KnownZxingMiss(symbol, read))
            continue;
        ASSERT_EQ(read.Outcome, TScanOutcome::ReadsAsTyped)
            << "page " << page << " " << symbol.SizeName() << ": " << Printable(symbol.Data()) << " read as "
            << Printable(read.Read);
    }
}

INSTANTIATE_TEST_SUITE_P(Decodable, CliMatrixPdf,
                         ::testing::Values(Types[0], Types[2], Types[3], Types[5]),
                         [](const auto& info) { return info.param.Name; });

// The exporter's PNG raster at -m 2, for random data of every kind; QR
// Codes in zbar as well.
TEST_F(CliMatrix, RandomDataReadsBackFromThePngRaster)
{
    TRandomData random(2);
    std::mt19937 choose(5);
    for (const TTypeCase& type : Types) {
        if (type.ZXing.empty())
            continue;
        SCOPED_TRACE(type.Name);
        for (int round = 0; round < RandomRounds(); ++round) {
            TMatrixOptions options{type.Typ};
            if (type.Typ == bcQRCode)
                options.Ecc = TMatrixEcc(choose() % 5);
            if (type.Typ == bcAztec && choose() % 2)
                options.EccPercent = int(5 + choose() % 46);
            const TMatrixSymbol symbol = Fitting(random.Next(type.Typ, 600), options);
            TMatrixLook look;
            look.Modul = 2;
            const drawing::TRaster raster = drawing::MatrixRaster(symbol, drawing::PlaceMatrix(symbol, look), 1);
            const TGrayImage image{raster.Row(0), raster.Width(), raster.Height(), raster.Width() + 1};
            const TScanResult read = CheckMatrixScan(symbol, image);
            if (KnownAztecMisreading(symbol, read) || KnownZxingMiss(symbol, read))
                continue;
            ASSERT_EQ(read.Outcome, TScanOutcome::ReadsAsTyped)
                << symbol.SizeName() << ": " << Printable(symbol.Data()) << " read as " << Printable(read.Read);
            if (type.Typ != bcQRCode || !symbol.CarriesText())
                continue;  // zbar turns bytes into text by a guess of its own
            const TZbarReading zbar = ReadWithZbar(image, TZbarSymbols::QRCode);
            if (!zbar.Available)
                continue;
            ASSERT_EQ(zbar.Symbols.size(), 1u) << Printable(symbol.Data());
            ASSERT_EQ(zbar.Symbols[0].Data, symbol.Data());
        }
    }
}

}  // namespace
}  // namespace qelvo::test
