#include "PdfWriter.h"

#include <algorithm>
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

namespace {

// The PDF canvas: a page's content stream in canvas pixels, which the page
// maps onto its physical size. Runs of upright rectangles of one colour are
// filled as one path; text is the glyph outlines the other canvases draw.
class TPdfCanvas final : public TStateCanvas {
public:
    explicit TPdfCanvas(std::string& out) : FOut(out) {}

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

    void TextOut(std::int32_t x, std::int32_t y, std::string_view text) override
    {
        const TTextLine line(FFont, 1, text);
        if (FBrush.Style != TBrushStyle::bsClear)
            FillRect(x, y, line.Width(), line.Height(), FBrush.Color);
        Flush();
        std::string path;
        line.ForEachContour(x, y, [&](std::span<const TPointF> contour) {
            for (std::size_t i = 0; i < contour.size(); ++i) {
                AppendNumber(path, contour[i].X);
                path += ' ';
                AppendNumber(path, contour[i].Y);
                path += i == 0 ? " m\n" : " l\n";
            }
            path += "h\n";
        });
        if (path.empty())
            return;
        SetFill(FFont.Color);
        FOut += path;
        FOut += "f\n";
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

void TPdfWriter::AddPage(TBarcode& barcode, const TPictureSettings& settings)
{
    if (FFinished)
        throw std::logic_error("internal error: a page after the PDF was finished");
    const TFrame frame = PlaceSymbol(barcode, settings);
    // Pages come in whole points: rounded up, the white margin at the right
    // and bottom grows by less than a point and the modules keep their size.
    const double pointsPerPixel = CanvasPixelMm(barcode, settings) / 25.4 * 72;
    const auto points = [&](int pixels) { return std::ceil(pixels * pointsPerPixel - 1e-9); };
    const double width = std::max(1.0, points(frame.Width)), height = std::max(1.0, points(frame.Height));

    std::string content;
    AppendNumber(content, pointsPerPixel);
    content += " 0 0 ";
    AppendNumber(content, -pointsPerPixel);
    content += " 0 ";
    AppendNumber(content, height);
    content += " cm\n";
    {
        TPdfCanvas canvas(content);
        canvas.FillRect(0, 0, frame.Width, frame.Height, clWhite);
        PaintPlaced(barcode, canvas);
        canvas.Flush();
    }
    const std::string stream = DeflateFast(content);

    const std::size_t page = 3 + 2 * FPages;
    std::string head = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ";
    AppendNumber(head, width);
    head += ' ';
    AppendNumber(head, height);
    head += "] /Resources << >> /Contents " + Decimal(page + 1) + " 0 R >>\nendobj\n";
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
    for (std::size_t i = 0; i < FPages; ++i) {
        kids += Decimal(3 + 2 * i) + " 0 R ";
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

TExitStatus DrawPdfPages(TBarcode* const* pages, std::size_t count, const TPictureSettings& settings,
                         std::string& out, std::string& error)
{
    return Guarded(error, [&] {
        std::string document;
        TStringSink sink(document);
        TPdfWriter writer(sink);
        for (std::size_t i = 0; i < count; ++i)
            writer.AddPage(*pages[i], settings);
        writer.Finish();
        out = std::move(document);
    });
}

}  // namespace qelvo::cli
