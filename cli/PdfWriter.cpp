// SPDX-License-Identifier: MIT
#include "PdfWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <cmath>
#include <cstdio>
#include <functional>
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

// The PDF canvas: a page's content stream in canvas pixels, which the page
// maps onto its physical size. Runs of upright rectangles of one colour are
// filled as one path; text is the glyph outlines the other canvases draw.
class TPdfCanvas final : public TStateCanvas {
public:
    TPdfCanvas(std::string& out, std::vector<TPdfWriter::TGlyphUse>& glyphs) : FOut(out), FGlyphs(glyphs) {}

    void Polygon(const TQuad& p) override
    {
        if (IsUpright(p) && FPen.Width == 1 && FBrush.Style == TBrushStyle::bsSolid && FBrush.Color == FPen.Color) {
            const std::int64_t x0 = std::min(p[0].X, p[2].X), x1 = std::max(p[0].X, p[2].X);
            const std::int64_t y0 = std::min(p[0].Y, p[2].Y), y1 = std::max(p[0].Y, p[2].Y);
            FillRect(double(x0), double(y0), double(x1 - x0 + 1), double(y1 - y0 + 1), FPen.Color);
            return;
        }
        Flush();
        const bool filled = FBrush.Style == TBrushStyle::bsSolid;
        if (filled)
            Colour(FBrush.Color, "rg");
        Colour(FPen.Color, "RG");
        Number(std::max(1, FPen.Width));
        FOut += " w 2 j\n";
        // Through the corner pixels' centres, as the raster canvas steps them.
        for (std::size_t i = 0; i < p.size(); ++i) {
            Point(p[i].X + 0.5, p[i].Y + 0.5);
            FOut += i == 0 ? " m\n" : " l\n";
        }
        FOut += filled ? "h B\n" : "h S\n";
        FFillColour = filled ? std::optional<TColor>(FBrush.Color) : FFillColour;
    }

    // Each glyph is a form of its outline in font units, placed at its
    // origin: a page holds a few numbers per character, not its outline.
    void TextOut(std::int32_t x, std::int32_t y, std::string_view text) override
    {
        const TTextLine line(FFont, 1, text);
        if (FBrush.Style != TBrushStyle::bsClear)
            FillRect(x, y, line.Width(), line.Height(), FBrush.Color);
        Flush();
        bool coloured = false;
        line.ForEachGlyph(x, y, [&](int glyph, TPointF origin) {
            if (line.Face().Glyphs[glyph].ContourCount == 0)
                return;
            if (!coloured)
                SetFill(FFont.Color);
            coloured = true;
            FOut += "q ";
            Number(line.Unit());
            FOut += " 0 0 ";
            Number(-line.Unit());
            FOut += ' ';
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

    void FillRect(double x, double y, double w, double h, TColor colour)
    {
        if (FPending && FFillColour != colour)
            Flush();
        SetFill(colour);
        Point(x, y);
        FOut += ' ';
        Point(w, h);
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

    void SetFill(TColor colour)
    {
        if (FFillColour == colour)
            return;
        Colour(colour, "rg");
        FFillColour = colour;
    }
    void Number(double v) { AppendNumber(FOut, v); }
    void Point(double x, double y)
    {
        Number(x);
        FOut += ' ';
        Number(y);
    }
    void Colour(TColor c, const char* op)
    {
        for (int shift = 0; shift < 24; shift += 8) {
            Number(std::round(((c >> shift) & 0xFF) / 255.0 * 1000) / 1000);
            FOut += ' ';
        }
        FOut += op;
        FOut += '\n';
    }
};

std::string Decimal(std::uint64_t v) { return std::to_string(v); }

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
    const glyphs::TGlyph& glyph = use.Face->Glyphs[use.Glyph];
    std::string path;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (std::uint32_t c = glyph.FirstContour; c < glyph.FirstContour + glyph.ContourCount; ++c) {
        const std::uint32_t from = c == 0 ? 0 : use.Face->ContourEnds[c - 1], to = use.Face->ContourEnds[c];
        for (std::uint32_t p = from; p < to; ++p) {
            const int x = use.Face->Points[2 * p], y = use.Face->Points[2 * p + 1];
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            path += std::to_string(x) + ' ' + std::to_string(y) + (p == from ? " m\n" : " l\n");
        }
        path += "h\n";
    }
    path += "f\n";
    BeginObject(number);
    Write("<< /Type /XObject /Subtype /Form /BBox [" + std::to_string(x0 - 1) + ' ' + std::to_string(y0 - 1) + ' ' +
          std::to_string(x1 + 1) + ' ' + std::to_string(y1 + 1) + "] /Length " + Decimal(path.size()) +
          " >>\nstream\n");
    Write(path);
    Write("\nendstream\nendobj\n");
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
    Write(Decimal(number) + " 0 obj\n");
}

void TPdfWriter::AddPage(TBarcode& barcode, const TPictureSettings& settings, const std::string& addOn)
{
    if (FFinished)
        throw std::logic_error("internal error: a page after the PDF was finished");
    const TPlacement placement = PlaceSymbol(barcode, settings, addOn);
    WritePage(placement.Frame.Width, placement.Frame.Height, CanvasPixelMm(barcode, settings),
              [&](TCanvas& canvas) { PaintPlaced(barcode, placement, canvas); });
}

void TPdfWriter::AddNotePage(std::string_view note)
{
    if (FFinished)
        throw std::logic_error("internal error: a page after the PDF was finished");
    const TFont font{"", 8, clBlack};
    constexpr int margin = 8;
    const TTextLine line(font, 1, note);
    WritePage(line.Width() + 2 * margin, line.Height() + 2 * margin, 25.4 / CanvasDpi, [&](TCanvas& canvas) {
        canvas.SetFont(font);
        canvas.SetBrushColor(clWhite);
        canvas.TextOut(margin, margin, note);
    });
}

void TPdfWriter::WritePage(int pixelsWide, int pixelsHigh, double pixelMm,
                           const std::function<void(TCanvas&)>& paint)
{
    // Pages come in whole points: rounded up, the white margin at the right
    // and bottom grows by less than a point and the modules keep their size.
    const double pointsPerPixel = pixelMm / 25.4 * 72;
    const auto points = [&](int pixels) { return std::ceil(pixels * pointsPerPixel - 1e-9); };
    const double width = std::max(1.0, points(pixelsWide)), height = std::max(1.0, points(pixelsHigh));

    std::string content;
    std::vector<TGlyphUse> used;
    AppendNumber(content, pointsPerPixel);
    content += " 0 0 ";
    AppendNumber(content, -pointsPerPixel);
    content += " 0 ";
    AppendNumber(content, height);
    content += " cm\n";
    {
        TPdfCanvas canvas(content, used);
        canvas.FillRect(0, 0, pixelsWide, pixelsHigh, clWhite);
        paint(canvas);
        canvas.Flush();
    }
    const std::string stream = DeflateFast(content);

    std::string resources;
    for (const TGlyphUse& use : used)
        resources += '/' + GlyphName(*use.Face, use.Glyph) + ' ' + Decimal(GlyphObject(use)) + " 0 R ";
    const std::size_t page = FObjects.size() + 1;
    std::string head = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ";
    AppendNumber(head, width);
    head += ' ';
    AppendNumber(head, height);
    head += "] /Resources << ";
    if (!resources.empty())
        head += "/XObject << " + resources + ">> ";
    head += ">> /Contents " + Decimal(page + 1) + " 0 R >>\nendobj\n";
    FPageObjects.push_back(page);
    BeginObject(page);
    Write(head);
    BeginObject(page + 1);
    Write("<< /Length " + Decimal(stream.size()) + " /Filter /FlateDecode >>\nstream\n");
    Write(stream);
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
