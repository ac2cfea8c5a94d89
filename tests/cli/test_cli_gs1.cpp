// SPDX-License-Identifier: MIT
// The GS1 and book types through the exporter: every format read back by
// zxing-cpp and zbar, the GS1 flag and element string checked; ITF-14's
// bearer bars and quiet zones measured at 600 dpi; one refusal per rule;
// modules snapped to whole printer dots with --dpi.
#include <QImage>

#include "CliFixture.h"
#include "Decoding.h"
#include "GS1.h"
#include "Zbar.h"

namespace qelvo::test {
namespace {

const std::string Gtin = "09501101530003";
const std::string Batch = "AB-123";
const std::string Expiry = "270101";
const std::string Sscc = "095011015300000010";

struct TypeCase {
    std::string Type;
    std::string Text;
    std::string ZxingFormat;
    std::string Carried;  // the data as a scanner transmits it
    bool GS1;
};

const TypeCase TypeCases[] = {
    {"GS1_128", "(01)" + Gtin + "(10)" + Batch + "(17)" + Expiry, "Code128",
     "01" + Gtin + "10" + Batch + GS1GroupSeparator + "17" + Expiry, true},
    {"EAN14", Gtin.substr(0, 13), "Code128", "01" + Gtin, true},
    {"NVE18", Sscc.substr(0, 17), "Code128", "00" + Sscc, true},
    {"CODE128", "Qelvo 2027-01-01", "Code128", "Qelvo 2027-01-01", false},
    {"ITF14", Gtin.substr(0, 13), "ITF", Gtin, false},
    {"ISBNX", "0-14-300723-8", "EAN-13", "9780143007234", false},
    {"ISSN", "0317-8471", "EAN-13", "9770317847001", false},
    {"ISMN", "979-0-2306-7118-7", "EAN-13", "9790230671187", false},
};

class GS1CliTest : public CliTest {
protected:
    // The file as a picture: PNG as written, SVG and PDF rasterised at
    // 300 dpi by rsvg-convert and pdftoppm.
    QImage Picture(const std::string& file, const std::string& format)
    {
        if (format == "png")
            return QImage(QString::fromStdString(file));
        const std::string png = file + ".png";
        const CliResult r =
            format == "svg"
                ? RunCli(CliRun({"-d", "300", "-p", "300", "-b", "white", "-f", "png", "-o", png, file})
                             .WithProgram(QELVO_RSVG_CONVERT))
                : RunCli(CliRun({"-r", "300", "-gray", "-singlefile", "-png", file, file}).WithProgram(QELVO_PDFTOPPM));
        EXPECT_EQ(r.Status, 0) << r.Err;
        return QImage(QString::fromStdString(png));
    }
};

TEST_F(GS1CliTest, EveryTypeReadsBackInEveryFormat)
{
    std::vector<QImage> pictures;
    std::vector<const TypeCase*> cases;
    for (const TypeCase& c : TypeCases)
        for (const std::string format : {"png", "svg", "pdf"}) {
            const std::string file = At(c.Type + "." + format);
            const CliResult r = RunCli({"-t", c.Type, "-o", file, c.Text});
            ASSERT_EQ(r.Status, 0) << c.Type << ": " << r.Err;
            const QImage picture = Picture(file, format);
            ASSERT_FALSE(picture.isNull()) << file;
            const Decoded read = Decode(picture, {.Formats = c.ZxingFormat});
            ASSERT_TRUE(read.Found) << file;
            EXPECT_EQ(read.Bytes, c.Carried) << file;
            EXPECT_EQ(read.SymbologyId == "]C1", c.GS1) << file << " " << read.SymbologyId;
            pictures.push_back(picture);
            cases.push_back(&c);
        }
    std::string error;
    const auto zbar = ZbarReadSymbols(pictures, &error);
    ASSERT_TRUE(error.empty()) << error;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        SCOPED_TRACE(cases[i]->Type + " picture " + std::to_string(i));
        ASSERT_FALSE(zbar[i].empty());
        EXPECT_EQ(zbar[i][0].Data, cases[i]->Carried);
        EXPECT_EQ(zbar[i][0].GS1, cases[i]->GS1);
    }
}

TEST_F(GS1CliTest, GS1OptionTurnsCode128IntoGS1_128)
{
    const std::string file = At("gs1.png");
    ASSERT_EQ(RunCli({"--gs1", "-t", "CODE128", "-o", file, "[01]" + Gtin + "[10]" + Batch}).Status, 0);
    const Decoded read = Decode(QImage(QString::fromStdString(file)), {.Formats = "Code128"});
    EXPECT_EQ(read.SymbologyId, "]C1");
    EXPECT_EQ(read.Bytes, "01" + Gtin + "10" + Batch);
    const CliResult refused = RunCli({"--gs1", "-t", "Code39", "-o", At("x.png"), "AB"});
    EXPECT_EQ(refused.Status, 2);
    EXPECT_NE(refused.Err.find("--gs1: Code39 carries no GS1 data"), std::string::npos) << refused.Err;
}

TEST_F(GS1CliTest, RefusalsNameTheRuleAndWriteNothing)
{
    const struct {
        std::vector<std::string> Args;
        std::string Message;
    } cases[] = {
        {{"-t", "GS1_128", "(01)09501101530004"}, "AI (01): check digit 4 is wrong, the right one is 3"},
        {{"-t", "GS1_128", "(01)" + Gtin + "(17)271301"}, "AI (17): 271301 is not a date"},
        {{"-t", "GS1_128", "(10)" + Batch}, "AI (10) needs one of (01) (02) (03) (8006) (8026)"},
        {{"-t", "GS1_128", "(01)" + Gtin + "(255)5012345678900"}, "AI (01) cannot stand with (255)"},
        {{"-t", "ITF14", "09501101530004"}, "GTIN-14: check digit 4 is wrong, the right one is 3"},
        {{"-t", "SSCC18", "1234"}, "SSCC-18 takes 17 digits or 18 with the check digit, not 4"},
        {{"-t", "ISBNX", "0-14-300723-4"}, "ISBN: check digit 4 is wrong, the right one is 8"},
        {{"-t", "ISSN", "0317-8472"}, "ISSN: check digit 2 is wrong, the right one is 1"},
        {{"-t", "ISMN", "979-0-2306-7118-0"}, "ISMN: check digit 0 is wrong, the right one is 7"},
    };
    for (const auto& c : cases) {
        auto args = c.Args;
        args.insert(args.begin(), {"-o", At("x.png")});
        const CliResult r = RunCli(args);
        EXPECT_EQ(r.Status, 1) << ::testing::PrintToString(args);
        EXPECT_NE(r.Err.find(c.Message), std::string::npos) << r.Err;
        EXPECT_TRUE(Names(Dir).empty());
    }
}

// Runs of one colour along a row or a column.
std::vector<std::pair<bool, int>> Runs(const QImage& image, bool row, int at)
{
    std::vector<std::pair<bool, int>> runs;
    const int n = row ? image.width() : image.height();
    for (int i = 0; i < n; ++i) {
        const bool dark = qGray(row ? image.pixel(i, at) : image.pixel(at, i)) < 128;
        if (runs.empty() || runs.back().first != dark)
            runs.push_back({dark, 0});
        ++runs.back().second;
    }
    return runs;
}

TEST_F(GS1CliTest, ITF14BearersAndQuietZonesMeasuredAt600Dpi)
{
    // X = 1.016 mm, GS1's nominal, is 24 dots at 600 dpi: -m 24.
    constexpr int X = 24;
    const std::string frame = At("frame.png"), bars = At("bars.png");
    ASSERT_EQ(RunCli({"-t", "ITF14", "-m", "24", "--xdim", "1.016", "-o", frame, Gtin}).Status, 0);
    ASSERT_EQ(RunCli({"-t", "ITF14", "-m", "24", "--xdim", "1.016", "--bearers", "bars", "-o", bars, Gtin}).Status, 0);
    const QImage framed(QString::fromStdString(frame));
    ASSERT_FALSE(framed.isNull());
    EXPECT_NEAR(framed.dotsPerMeterX(), 600 / 0.0254, 1);
    // Across the middle: frame, quiet zone, the first bar ... the last
    // bar, quiet zone, frame.
    const auto across = Runs(framed, true, framed.height() / 3);
    ASSERT_GE(across.size(), 5u);
    EXPECT_EQ(across.front(), std::make_pair(true, 5 * X));
    EXPECT_EQ(across[1], std::make_pair(false, 10 * X));
    EXPECT_EQ(across[across.size() - 2], std::make_pair(false, 10 * X));
    EXPECT_EQ(across.back(), std::make_pair(true, 5 * X));
    // Down a quiet zone: the top bearer, white, the bottom bearer, then the
    // digits' space below.
    const auto down = Runs(framed, false, 5 * X + 5 * X);
    ASSERT_GE(down.size(), 3u);
    EXPECT_EQ(down[0], std::make_pair(true, 5 * X));
    EXPECT_EQ(down[2].first, true);
    EXPECT_EQ(down[2].second, 5 * X);

    const QImage open(QString::fromStdString(bars));
    const auto acrossOpen = Runs(open, true, open.height() / 3);
    ASSERT_GE(acrossOpen.size(), 3u);
    EXPECT_EQ(acrossOpen.front(), std::make_pair(false, 10 * X));
    EXPECT_EQ(acrossOpen.back(), std::make_pair(false, 10 * X));
    const auto downOpen = Runs(open, false, 5 * X);
    EXPECT_EQ(downOpen[0], std::make_pair(true, 5 * X));
}

TEST_F(GS1CliTest, DpiDrawsWholeDotsAndSaysSo)
{
    // 0.33 mm at 203 dpi: 3 dots, and the PNG states 203 dpi.
    const std::string file = At("thermal.png");
    const CliResult r = RunCli({"--dpi", "203", "-o", file, "400638133393"});
    ASSERT_EQ(r.Status, 0) << r.Err;
    EXPECT_NE(r.Err.find("0.33 mm at 203 dpi is 2.64 dots: drawn at 3 dots = 0.375 mm, 114 % magnification"),
              std::string::npos)
        << r.Err;
    const QImage png(QString::fromStdString(file));
    EXPECT_NEAR(png.dotsPerMeterX(), 203 / 0.0254, 1);
    // EAN-13's start guard: bar, space, bar, one module each.
    const auto runs = Runs(png, true, png.height() / 3);
    ASSERT_GE(runs.size(), 4u);
    EXPECT_EQ(runs[1], std::make_pair(true, 3));
    EXPECT_EQ(runs[2], std::make_pair(false, 3));
    EXPECT_EQ(runs[3], std::make_pair(true, 3));
    // Too small for GS1's transport labels, unless --lenient.
    const CliResult small = RunCli({"--dpi", "203", "-t", "SSCC18", "-o", At("x.png"), Sscc});
    EXPECT_EQ(small.Status, 2);
    EXPECT_NE(small.Err.find("outside SSCC-18's 0.495 to 1.016 mm"), std::string::npos) << small.Err;
    EXPECT_EQ(RunCli({"--dpi", "203", "--lenient", "-t", "SSCC18", "-o", At("x.png"), Sscc}).Status, 0);
}

}  // namespace
}  // namespace qelvo::test
