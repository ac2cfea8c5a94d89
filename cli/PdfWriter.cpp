// SPDX-License-Identifier: MIT
#include "PdfWriter.h"

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <cmath>
#include <cstdio>
#include <optional>
#include <stdexcept>

#include "Guarded.h"
#include "OutputFile.h"
#include "Pictures.h"
#include "PngFile.h"
#include "SvgText.h"
#include "Text.h"

namespace qelvo::cli {

// A glyph form's name in a page's resources.
std::string GlyphName(const glyphs::TFace& face, int glyph);

namespace {

void AppendInteger(std::string& out, std::int64_t v)
{
    char digits[24];
    // By length: the iterator pair overload goes the long way round.
    out.append(digits, std::size_t(std::to_chars(digits, digits + sizeof digits, v).ptr - digits));
}

// Canvas pixels from (X0, Y0) up to but not including (X1, Y1).
struct TArea {
    std::int64_t X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
};

// The pixels whose corners the quad's corners are.
TArea PixelsOf(const TQuad& p)
{
    const std::int64_t x0 = std::min(p[0].X, p[2].X), x1 = std::max(p[0].X, p[2].X);
    const std::int64_t y0 = std::min(p[0].Y, p[2].Y), y1 = std::max(p[0].Y, p[2].Y);
    return {x0, y0, x1 + 1, y1 + 1};
}

// The PDF canvas: a page's content stream in canvas pixels, which the page
// maps onto its physical size. Runs of upright rectangles of one colour are
// filled as one path; text is the glyph outlines the other canvases draw.
// Spaces are painted too, white on white: a rasteriser that snaps
// rectangles to its pixels gives a pixel a bar and a space share to the one
// painted last, so leaving spaces out would change such pixels.
class TPdfCanvas final : public TStateCanvas {
public:
    TPdfCanvas(std::string& out, std::vector<TPdfWriter::TGlyphUse>& glyphs) : FOut(out), FGlyphs(glyphs) {}

    void Polygon(const TQuad& p) override
    {
        if (IsUpright(p) && FPen.Width == 1 && FBrush.Style == TBrushStyle::bsSolid && FBrush.Color == FPen.Color) {
            FillRect(PixelsOf(p), FPen.Color);
            return;
        }
        Flush();
        const bool filled = FBrush.Style == TBrushStyle::bsSolid;
        if (filled)
            Colour(FBrush.Color, "rg");
        Colour(FPen.Color, "RG");
        AppendInteger(FOut, std::max(1, FPen.Width));
        FOut += " w 2 j\n";
        // Through the corner pixels' centres, as the raster canvas steps them.
        for (std::size_t i = 0; i < p.size(); ++i) {
            Point(p[i].X + 0.5, p[i].Y + 0.5);
            FOut += i == 0 ? " m\n" : " l\n";
        }
        FOut += filled ? "h B\n" : "h S\n";
        FFillColour = filled ? std::optional<TColor>(FBrush.Color) : FFillColour;
    }

    // Each stripe as the one-by-one default would fill it, without the
    // round trip through a quad per stripe.
    void FillStripes(const TStripes& stripes) override
    {
        std::int64_t x = stripes.Left;
        for (const TStripe& stripe : stripes.Items) {
            FillRect(PixelsOf(stripes.Corners(x, stripe)), stripe.Color);
            x += stripe.Width;
        }
        if (stripes.Items.empty())
            return;
        const TColor last = stripes.Items.back().Color;
        FPen = {1, last};
        FBrush = {last, TBrushStyle::bsSolid};
    }

    // Each glyph is a form of its outline in font units, placed at its
    // origin: a page holds a few numbers per character, not its outline.
    void TextOut(std::int32_t x, std::int32_t y, std::string_view text) override
    {
        const TTextLine line(FFont, 1, text);
        if (FBrush.Style != TBrushStyle::bsClear)
            FillRect({x, y, std::int64_t(x) + line.Width(), std::int64_t(y) + line.Height()}, FBrush.Color);
        Flush();
        std::string scale = "q ";
        AppendNumber(scale, line.Unit());
        scale += " 0 0 ";
        AppendNumber(scale, -line.Unit());
        scale += ' ';
        bool coloured = false;
        line.ForEachGlyph(x, y, [&](int glyph, TPointF origin) {
            if (line.Face().Glyphs[glyph].ContourCount == 0)
                return;
            if (!coloured)
                SetFill(FFont.Color);
            coloured = true;
            FOut += scale;
            Point(origin.X, origin.Y);
            FOut += " cm /";
            FOut += GlyphName(line.Face(), glyph);
            FOut += " Do Q\n";
            const auto used = std::find_if(FGlyphs.begin(), FGlyphs.end(), [&](const TPdfWriter::TGlyphUse& u) {
                return u.Face == &line.Face() && u.Glyph == glyph;
            });
            if (used == FGlyphs.end())
                FGlyphs.push_back({&line.Face(), glyph});
        });
    }

    void FillRect(const TArea& area, TColor colour)
    {
        if (FPending && FFillColour != colour)
            Flush();
        SetFill(colour);
        AppendInteger(FOut, area.X0);
        FOut += ' ';
        AppendInteger(FOut, area.Y0);
        FOut += ' ';
        AppendInteger(FOut, area.X1 - area.X0);
        FOut += ' ';
        AppendInteger(FOut, area.Y1 - area.Y0);
        FOut += " re\n";
        FPending = true;
    }

    void Flush()
    {
        if (FPending)
            FOut += "f\n";
        FPending = false;
    }

private:
    std::string& FOut;
    std::vector<TPdfWriter::TGlyphUse>& FGlyphs;
    std::optional<TColor> FFillColour;
    bool FPending = false;  // rectangles waiting for their fill
    std::vector<std::pair<TColor, std::string>> FFills;  // each colour's operator, as written

    void SetFill(TColor colour)
    {
        if (FFillColour == colour)
            return;
        FFillColour = colour;
        // A page has a few colours and switches between them at every bar.
        for (const auto& [known, text] : FFills)
            if (known == colour) {
                FOut += text;
                return;
            }
        const std::size_t from = FOut.size();
        Colour(colour, "rg");
        FFills.emplace_back(colour, FOut.substr(from));
    }
    void Point(double x, double y)
    {
        AppendNumber(FOut, x);
        FOut += ' ';
        AppendNumber(FOut, y);
    }
    void Colour(TColor c, const char* op)
    {
        for (int shift = 0; shift < 24; shift += 8) {
            AppendNumber(FOut, std::round(((c >> shift) & 0xFF) / 255.0 * 1000) / 1000);
            FOut += ' ';
        }
        FOut += op;
        FOut += '\n';
    }
};

std::string Decimal(std::uint64_t v) { return std::to_string(v); }

// A page of `pixelsWide` × `pixelsHigh` canvas pixels of `pixelMm`, painted
// by `paint`.
template <typename TPaint>
TPdfWriter::TDrawnPage Draw(int pixelsWide, int pixelsHigh, double pixelMm, const TPaint& paint)
{
    // Pages come in whole points: rounded up, the white margin at the right
    // and bottom grows by less than a point and the modules keep their size.
    const double pointsPerPixel = pixelMm / 25.4 * 72;
    const auto points = [&](int pixels) { return std::ceil(pixels * pointsPerPixel - 1e-9); };
    TPdfWriter::TDrawnPage page;
    page.Width = std::max(1.0, points(pixelsWide));
    page.Height = std::max(1.0, points(pixelsHigh));

    std::string content;
    AppendNumber(content, pointsPerPixel);
    content += " 0 0 ";
    AppendNumber(content, -pointsPerPixel);
    content += " 0 ";
    AppendNumber(content, page.Height);
    content += " cm\n";
    {
        TPdfCanvas canvas(content, page.Glyphs);
        canvas.FillRect({0, 0, pixelsWide, pixelsHigh}, clWhite);
        paint(canvas);
        canvas.Flush();
    }
    page.Stream = DeflateFast(content);
    // A batch holds a chunk's pages at once; the compressor leaves room for
    // the worst case, several times what a page takes.
    page.Stream.shrink_to_fit();
    return page;
}

}  // namespace

std::string GlyphName(const glyphs::TFace& face, int glyph)
{
    return (&face == &glyphs::OcrB ? "O" : "S") + std::to_string(glyph);
}

std::size_t TPdfWriter::GlyphObject(const TGlyphUse& use)
{
    auto& numbers = use.Face == &glyphs::OcrB ? FOcrBGlyphs : FSansGlyphs;
    std::size_t& number = numbers[std::size_t(use.Glyph)];
    if (number != 0)
        return number;
    number = FObjects.size() + 1;
    BeginObject(number);
    Write(use.Face->Glyphs[use.Glyph].PdfForm);
    return number;
}

void TFileSink::Write(std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(FFd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw EWriteError("cannot write '" + FName + "': " + std::strerror(n < 0 ? errno : EIO));
        bytes.remove_prefix(std::size_t(n));
    }
}

TPdfWriter::TPdfWriter(TByteSink& sink) : FSink(sink)
{
    // The catalog and the page tree come last, when the pages are known.
    FObjects = {0, 0};
    Write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
}

void TPdfWriter::Write(std::string_view bytes)
{
    FSink.Write(bytes);
    FOffset += bytes.size();
}

void TPdfWriter::BeginObject(std::size_t number)
{
    if (FObjects.size() < number)
        FObjects.resize(number, 0);
    FObjects[number - 1] = FOffset;
    std::string line;
    AppendInteger(line, std::int64_t(number));
    line += " 0 obj\n";
    Write(line);
}

TPdfWriter::TDrawnPage TPdfWriter::DrawPage(TBarcode& barcode, const TPictureSettings& settings,
                                            const std::string& addOn)
{
    const TPlacement placement = PlaceSymbol(barcode, settings, addOn);
    return Draw(placement.Frame.Width, placement.Frame.Height, CanvasPixelMm(barcode, settings),
                [&](TCanvas& canvas) { PaintPlaced(barcode, placement, canvas); });
}

TPdfWriter::TDrawnPage TPdfWriter::DrawNotePage(std::string_view note)
{
    const TFont font{"", 8, clBlack};
    constexpr int margin = 8;
    const TTextLine line(font, 1, note);
    return Draw(line.Width() + 2 * margin, line.Height() + 2 * margin, 25.4 / CanvasDpi, [&](TCanvas& canvas) {
        canvas.SetFont(font);
        canvas.SetBrushColor(clWhite);
        canvas.TextOut(margin, margin, note);
    });
}

void TPdfWriter::Add(const TDrawnPage& page)
{
    if (FFinished)
        throw std::logic_error("internal error: a page after the PDF was finished");
    std::string& head = FHead;
    head = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ";
    AppendNumber(head, page.Width);
    head += ' ';
    AppendNumber(head, page.Height);
    head += "] /Resources << ";
    if (!page.Glyphs.empty()) {
        head += "/XObject << ";
        for (const TGlyphUse& use : page.Glyphs) {
            head += '/';
            head += GlyphName(*use.Face, use.Glyph);
            head += ' ';
            AppendInteger(head, std::int64_t(GlyphObject(use)));
            head += " 0 R ";
        }
        head += ">> ";
    }
    const std::size_t number = FObjects.size() + 1;
    head += ">> /Contents ";
    AppendInteger(head, std::int64_t(number + 1));
    head += " 0 R >>\nendobj\n";
    FPageObjects.push_back(number);
    BeginObject(number);
    Write(head);
    BeginObject(number + 1);
    head = "<< /Length ";
    AppendInteger(head, std::int64_t(page.Stream.size()));
    head += " /Filter /FlateDecode >>\nstream\n";
    Write(head);
    Write(page.Stream);
    Write("\nendstream\nendobj\n");
    ++FPages;
}

void TPdfWriter::Finish()
{
    if (FFinished)
        return;
    FFinished = true;
    BeginObject(1);
    Write("<< /Type /Catalog /Pages 2 0 R >>\nendobj\n");
    BeginObject(2);
    Write("<< /Type /Pages /Count " + Decimal(FPages) + " /Kids [");
    // In pieces: a batch may hold a million pages.
    std::string kids;
    for (const std::size_t page : FPageObjects) {
        kids += Decimal(page) + " 0 R ";
        if (kids.size() > 4096) {
            Write(kids);
            kids.clear();
        }
    }
    Write(kids + "] >>\nendobj\n");

    const std::uint64_t xref = FOffset;
    Write("xref\n0 " + Decimal(FObjects.size() + 1) + "\n0000000000 65535 f \n");
    std::string entries;
    char entry[24];
    for (const std::uint64_t offset : FObjects) {
        std::snprintf(entry, sizeof entry, "%010llu 00000 n \n", static_cast<unsigned long long>(offset));
        entries += entry;
        if (entries.size() > 4096) {
            Write(entries);
            entries.clear();
        }
    }
    Write(entries);
    Write("trailer\n<< /Size " + Decimal(FObjects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" + Decimal(xref) +
          "\n%%EOF\n");
}

TExitStatus DrawPdfPage(TBarcode& barcode, const TPictureSettings& settings, const std::string& addOn,
                        std::string& out, std::string& error)
{
    return Guarded(error, [&] {
        std::string document;
        TStringSink sink(document);
        TPdfWriter writer(sink);
        writer.AddPage(barcode, settings, addOn);
        writer.Finish();
        out = std::move(document);
    });
}

}  // namespace qelvo::cli
