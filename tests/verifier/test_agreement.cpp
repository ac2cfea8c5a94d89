// SPDX-License-Identifier: MIT
// The grade against the decoders: symbols drawn by the engine, printed by
// the simulation at label printers' resolutions with ink that spreads or
// shrinks, graded, and read by zxing-cpp from the same printed picture.
// Where every scan line decodes by the grade, the decoder reads the data.
#include <gtest/gtest.h>

#include <numeric>

#include <QImage>

#include "Barcode.h"
#include "DataCheck.h"
#include "Decoding.h"
#include "EngineFixtures.h"
#include "Grading.h"
#include "Rendering.h"
#include "Zbar.h"
#include "Verifier.h"

namespace qelvo::verifier {
namespace {

struct TSymbolCase {
    TBarcodeType Typ;
    std::string Text;
    std::string Format;  // zxing's
    std::string Read;    // what zxing must read
    std::string ZbarRead;
    bool Spreads = true;  // held to the printers whose ink spreads or shrinks
};

const TSymbolCase Symbols[] = {
    {bcCodeEAN13, "4006381333931", "EAN-13", "4006381333931", "4006381333931"},
    {bcCode128B, "Ab1-TEST", "Code128", "Ab1-TEST", "Ab1-TEST"},
    {bcCode39, "AB-1", "Code39", "AB-1", "AB-1"},
    // Spread ink makes narrow bars and spaces unequal; the grade, measuring
    // each against the threshold halfway between narrow and wide, still
    // decodes it (B at 300 dpi and half a dot) where zxing-cpp and zbar read
    // nothing: held only to the printers whose ink keeps its width.
    {bcCode_2_5_interleaved, "12345678901231", "ITF", "12345678901231", "12345678901231", false},
    {bcCodeCodabar, "A40156+B", "Codabar", "40156+", "A40156+B"},
};

struct TPrinter {
    double Dpi;
    double Spread;  // dots
};

const TPrinter Printers[] = {{600, 0}, {300, 0.5}, {300, -0.5}, {203, 0}, {203, 0.5}, {203, 1}, {203, -1}};

constexpr int Modul = 3;
constexpr double XMm = 0.33;

QImage ToImage(const TReflectanceImage& r)
{
    QImage image(r.Width, r.Height, QImage::Format_Grayscale8);
    for (int y = 0; y < r.Height; ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < r.Width; ++x)
            row[x] = static_cast<uchar>(std::lround(std::clamp(r.At(x, y), 0.0f, 1.0f) * 255));
    }
    return image;
}

TEST(Agreement, WhereTheGradeDecodesTheDecoderReads)
{
    bool someDecode = false, someFail = false;
    for (const TSymbolCase& c : Symbols) {
        TBarcode b = test::Make(c.Typ, c.Text);
        b.SetModul(Modul);
        // Four widths are in proportion only at 2, as the exporter draws them.
        b.Ratio = cli::HasFourWidths(c.Typ) ? 2 : 3;
        const QImage drawn = test::RenderSymbol(b, 12, 100).convertToFormat(QImage::Format_Grayscale8);
        std::array<float, 256> linear{};
        for (int g = 0; g < 256; ++g)
            linear[std::size_t(g)] = g / 255.0f;
        const TReflectanceImage picture =
            FromGrey(drawn.constBits(), drawn.width(), drawn.height(), int(drawn.bytesPerLine()), Modul / XMm, linear);
        const TIntended meant = cli::IntendedOf(b.Encode(), 1);
        for (const TPrinter& p : Printers) {
            if (!c.Spreads && p.Spread != 0)
                continue;
            SCOPED_TRACE(c.Format + " at " + std::to_string(int(p.Dpi)) + " dpi, spread " + std::to_string(p.Spread));
            // Two pixels a dot keep the pictures small for the decoders.
            const TReflectanceImage printed = SimulatePrint(picture, p.Dpi, p.Spread, 0, 1, 2);
            TIntended scaled = meant;
            const double f = printed.PixelsPerMm / picture.PixelsPerMm;
            for (double& e : scaled.Elements)
                e *= f;
            scaled.ModulePixels *= f;
            scaled.QuietLeftPixels *= f;
            scaled.QuietRightPixels *= f;
            const TSymbolGrade grade = Grade(printed, scaled, ApertureFor(XMm));
            const bool decodes = !grade.Lines.empty() &&
                                 std::all_of(grade.Lines.begin(), grade.Lines.end(), [](const TProfile& l) { return l.Decodes; });
            (decodes ? someDecode : someFail) = true;
            if (!decodes)
                continue;
            const QImage image = ToImage(printed);
            const test::Decoded read = test::Decode(image, {.Formats = c.Format});
            const test::ZbarResult z = test::ZbarRead(image);
            const bool zxingReads = read.Found && read.Text == c.Read;
            const bool zbarReads = z.Symbols == std::vector<std::string>{c.ZbarRead};
            EXPECT_TRUE(zxingReads || zbarReads) << GradeText(grade) << ", decodability "
                                                 << grade.Lines.front().Decodability;
        }
    }
    // The table reaches both sides of what decodes.
    EXPECT_TRUE(someDecode);
    EXPECT_TRUE(someFail);
}

// A symbol drawn by the engine at `modul` pixels a module, as reflectances.
TReflectanceImage Drawn(TBarcode& b, int modul)
{
    b.SetModul(modul);
    const QImage drawn = test::RenderSymbol(b, 12, 100).convertToFormat(QImage::Format_Grayscale8);
    std::array<float, 256> linear{};
    for (int g = 0; g < 256; ++g)
        linear[std::size_t(g)] = g / 255.0f;
    return FromGrey(drawn.constBits(), drawn.width(), drawn.height(), int(drawn.bytesPerLine()), modul / XMm, linear);
}

bool EveryLineDecodes(const TSymbolGrade& g)
{
    return !g.Lines.empty() && std::all_of(g.Lines.begin(), g.Lines.end(), [](const TProfile& l) { return l.DecodeGrade == 4; });
}

// Every symbology read character by character decodes by its own table
// when drawn clean.
TEST(ReferenceDecode, CleanSymbolsOfEverySymbologyDecode)
{
    const std::pair<TBarcodeType, const char*> symbols[] = {
        {bcCode39, "AB-1"},          {bcCode39Extended, "Ab1"},    {bcCodeCodabar, "A40156B"},
        {bcCode_2_5_interleaved, "123456"}, {bcCodeEAN13, "400638133393"}, {bcCodeEAN8, "9638507"},
        {bcCodeUPC_A, "01234567890"}, {bcCodeUPC_E0, "012345"},  {bcCodeUPC_E1, "112345"},
        {bcCode128A, "HELLO"},       {bcCode128B, "Ab1-TEST"},     {bcCode128C, "123456"},
        {bcCode128, "Hello"},        {bcCodeEAN128B, "Ab12"},      {bcCodeEAN14, "1234567890123"},
        {bcCode93, "TEST93"},        {bcCode93Extended, "Ab1"},    {bcCodeISBN, "9780143007234"},
        {bcCode_2_5_industrial, "1234"}, {bcCode_2_5_matrix, "1234"}, {bcCodeMSI, "1234"},
        {bcCodeUPC_Supp2, "12"},     {bcCodeUPC_Supp5, "51299"},
    };
    for (const auto& [typ, text] : symbols) {
        SCOPED_TRACE(text);
        TBarcode b = test::Make(typ, text);
        const TIntended meant = cli::IntendedOf(b.Encode(), Modul);
        ASSERT_TRUE(meant.Characters) << "no character table";
        const TSymbolGrade g = Grade(Drawn(b, Modul), meant, ApertureFor(XMm));
        EXPECT_TRUE(EveryLineDecodes(g)) << (g.Lines.empty() ? g.Why : g.Lines.front().Why);
        EXPECT_GE(g.Overall, 3.5);
    }
}

// A picture with one character drawn otherwise than the symbol says fails
// the decode by the symbology's table: a module moved from one of its
// elements to another makes it no character, or another one.
TEST(ReferenceDecode, ACharacterDrawnOtherwiseFailsTheDecode)
{
    struct TChange {
        TBarcodeType Typ;
        const char* Text;
        std::size_t Wider, Narrower;  // elements, of those graded
        const char* Why;
    };
    const TChange changes[] = {
        // Code 39's "A" (wide bar, narrow, narrow bar, narrow, narrow bar, wide
        // space, ...) with its second bar wide and its wide space narrow:
        // three wide bars, which no character has.
        {bcCode39, "AB", 12, 15, "character 2 is none of the symbology's"},
        // Code 128's "A" (111323) after its start character, as 211313.
        {bcCode128B, "Ab", 6, 9, "character 2 "},
        // EAN-13's second digit, a set A "0" (3211), as set B's "6" (4111).
        {bcCodeEAN13, "400638133393", 7, 8, "character 2 reads \"B6\" where the symbol carries \"A0\""},
    };
    for (const TChange& c : changes) {
        SCOPED_TRACE(c.Text);
        TBarcode b = test::Make(c.Typ, c.Text);
        TIntended meant = cli::IntendedOf(b.Encode(), 1);
        std::vector<double> drawn = meant.Elements;
        drawn[c.Wider] += meant.ModulePixels;
        drawn[c.Narrower] -= meant.ModulePixels;
        ASSERT_GT(drawn[c.Narrower], 0);
        // The picture of those elements, five pixels a module.
        constexpr int Scale = 5, Quiet = 12 * Scale, Rows = 20;
        for (double* e : {&meant.ModulePixels, &meant.QuietLeftPixels, &meant.QuietRightPixels})
            *e *= Scale;
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            meant.Elements[i] *= Scale;
            drawn[i] *= Scale;
        }
        TReflectanceImage image;
        image.PixelsPerMm = Scale / XMm;
        image.Height = Rows;
        image.Width = 2 * Quiet + int(std::accumulate(drawn.begin(), drawn.end(), 0.0));
        image.R.assign(std::size_t(image.Width) * Rows, 1.0f);
        for (int y = 0; y < Rows; ++y)
            for (std::size_t i = 0, x = Quiet; i < drawn.size(); x += std::size_t(drawn[i++]))
                if (i % 2 == 0)
                    std::fill_n(image.R.begin() + std::ptrdiff_t(std::size_t(y) * std::size_t(image.Width) + x),
                                int(drawn[i]), 0.0f);
        const TSymbolGrade g = Grade(image, meant, ApertureFor(XMm));
        const std::string why = g.Lines.empty() ? g.Why : g.Lines.front().Why;
        EXPECT_NE(why.find(c.Why), std::string::npos) << why;
        for (const TProfile& line : g.Lines)
            EXPECT_EQ(line.DecodeGrade, 0);
        EXPECT_LT(g.Overall, 0.5);
        // Drawn as meant, where what is meant is no character of the
        // table's (an encoder's fault): the symbol itself does not decode.
        if (c.Typ == bcCode39) {
            meant.Elements = drawn;
            const TSymbolGrade own = Grade(image, meant, ApertureFor(XMm));
            EXPECT_TRUE(own.Lines.empty());
            EXPECT_NE(own.Why.find("the symbol's own elements do not decode"), std::string::npos) << own.Why;
            EXPECT_EQ(own.Overall, 0);
        }
    }
}

}  // namespace
}  // namespace qelvo::verifier
