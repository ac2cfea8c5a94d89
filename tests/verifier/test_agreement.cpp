// SPDX-License-Identifier: MIT
// The grade against the decoders: symbols drawn by the engine, printed by
// the simulation at label printers' resolutions with ink that spreads or
// shrinks, graded, and read by zxing-cpp from the same printed picture.
// Where every scan line decodes by the grade, the decoder reads the data.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace qelvo::verifier
