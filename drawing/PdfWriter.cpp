// SPDX-License-Identifier: MIT
#include "PdfWriter.h"

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <cmath>
#include <optional>
#include <stdexcept>

#include <zlib.h>

#include "Pictures.h"
#include "SvgText.h"
#include "Text.h"

namespace qelvo::drawing {

namespace {

// The largest offset a cross-reference entry holds.
constexpr std::uint64_t MaxOffset = 9'999'999'999;

// Room for any 64-bit integer.
constexpr std::size_t IntegerChars = 20;

// From `from` up to `to`, by length: the iterator pair overload of append
// goes the long way round.
void Append(std::string& out, const char* from, const char* to) { out.append(from, std::size_t(to - from)); }

void AppendInteger(std::string& out, std::int64_t v)
{
    char digits[IntegerChars];
    Append(out, digits, std::to_chars(digits, digits + sizeof digits, v).ptr);
}

// `text` at `at`; returns its end.
template <std::size_t N>
char* Put(char* at, const char (&text)[N])
{
    std::memcpy(at, text, N - 1);
    return at + N - 1;
}

// A glyph form's name in a page's resources, at `at`; returns its end.
char* WriteGlyphName(char* at, const glyphs::TFace& face, int glyph)
{
    *at++ = &face == &glyphs::OcrB ? 'O' : 'S';
    return std::to_chars(at, at + IntegerChars, glyph).ptr;
}

// The PDF canvas: a page's content stream in canvas pixels, which the page
// maps onto its physical size. Rectangles in a row of one colour are
// filled as one path; text is the glyph outlines the other canvases draw.
// Spaces are painted too, white on white: a rasteriser that snaps
// rectangles to its pixels gives a pixel a bar and a space share to the one
// painted last, so leaving spaces out would change such pixels.
class TPdfCanvas final {
public:
    TPdfCanvas(std::string& out, std::vector<TPdfWriter::TGlyphUse>& glyphs) : FOut(out), FGlyphs(glyphs) {}

    // The scene's items in order, each as what it is: a rectangle filled,
    // a slanted element filled and stroked with its pen, a text as glyph
    // forms.
    void Draw(const TScene& scene)
    {
        for (const TSceneItem& item : scene.Items) {
            if (const auto* r = std::get_if<TSceneRect>(&item)) {
                if (!r->Area.Empty())
                    FillRect(r->Area, r->Color);
            } else if (const auto* polygon = std::get_if<TScenePolygon>(&item)) {
                Shape(*polygon);
            } else if (const auto* text = std::get_if<TSceneText>(&item)) {
                Text(*text);
            }
        }
    }

    // A slanted element: filled, and stroked with its pen.
    void Shape(const TScenePolygon& polygon)
    {
        Flush();
        Colour(polygon.Fill, "rg");
        Colour(polygon.Pen.Color, "RG");
        AppendInteger(FOut, std::max(1, polygon.Pen.Width));
        FOut += " w 2 j\n";
        // Through the corner pixels' centres, as the raster canvas steps them.
        const TQuad& p = polygon.Corners;
        for (std::size_t i = 0; i < p.size(); ++i) {
            Point(p[i].X + 0.5, p[i].Y + 0.5);
            FOut += i == 0 ? " m\n" : " l\n";
        }
        FOut += "h B\n";
        FFillColour = polygon.Fill;
    }

    // Each glyph is a form of its outline in font units, placed at its
    // origin: a page holds a few numbers per character, not its outline.
    void Text(const TSceneText& text)
    {
        const TTextLine line(text.Font, 1, text.Text);
        const std::int64_t x = text.Cell.X, y = text.Cell.Y;
        if (text.Background.Style != TBrushStyle::bsClear)
            FillRect({x, y, x + line.Width(), y + line.Height()}, text.Background.Color);
        Flush();
        // The scale is the same for every glyph of the line.
        char scale[2 * NumberChars + 16] = "q ";
        char* end = WriteNumber(scale + 2, line.Unit());
        end = Put(end, " 0 0 ");
        end = Put(WriteNumber(end, -line.Unit()), " ");
        const std::string_view placing(scale, std::size_t(end - scale));
        bool coloured = false;
        line.ForEachGlyph(x, y, [&](int glyph, TPointF origin) {
            if (line.Face().Glyphs[glyph].ContourCount == 0)
                return;
            if (!coloured)
                SetFill(text.Font.Color);
            coloured = true;
            char place[2 * NumberChars + 48];
            char* at = WriteNumber(place, origin.X);
            *at++ = ' ';
            at = Put(WriteNumber(at, origin.Y), " cm /");
            at = Put(WriteGlyphName(at, line.Face(), glyph), " Do Q\n");
            FOut += placing;
            Append(FOut, place, at);
            const auto used = std::find_if(FGlyphs.begin(), FGlyphs.end(), [&](const TPdfWriter::TGlyphUse& u) {
                return u.Face == &line.Face() && u.Glyph == glyph;
            });
            if (used == FGlyphs.end())
                FGlyphs.push_back({&line.Face(), glyph});
        });
    }

    void FillRect(const TRect& area, TColor colour)
    {
        if (FPending && FFillColour != colour)
            Flush();
        SetFill(colour);
        // Formatted in place and appended once: a symbol is many of them.
        char rect[4 * IntegerChars + 4];
        char* at = rect;
        for (const std::int64_t v : {area.X0, area.Y0, area.X1 - area.X0, area.Y1 - area.Y0}) {
            at = std::to_chars(at, rect + sizeof rect, v).ptr;
            *at++ = ' ';
        }
        at = Put(at, "re\n");
        Append(FOut, rect, at);
        FPending = true;
    }

    void FillExact(const TExactRect& r)
    {
        if (FPending && FFillColour != r.Color)
            Flush();
        SetFill(r.Color);
        // Formatted in place and appended once, as a rectangle is.
        char rect[4 * NumberChars + 7];
        char* at = rect;
        for (const double v : {r.X0, r.Y0, r.X1 - r.X0, r.Y1 - r.Y0}) {
            at = WriteNumber(at, v);
            *at++ = ' ';
        }
        at = Put(at, "re\n");
        Append(FOut, rect, at);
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

// A page's content compressed. The compressor's state costs more to set up
// than a page to compress, so each thread keeps one, sized for pages: their
// content is a few kilobytes, which a 2 KB window and a block of 2048
// symbols take whole, with a quarter of the memory zlib's defaults touch.
// Level 2 looks a little further than the fastest level for the repeats
// the pages are made of, for a file 4 % smaller at the same cost.
class TPageDeflater {
public:
    TPageDeflater()
    {
        if (::deflateInit2(&FStream, 2, Z_DEFLATED, 11, 5, Z_DEFAULT_STRATEGY) != Z_OK)
            throw std::runtime_error("the compressor failed to start");
    }
    ~TPageDeflater() { ::deflateEnd(&FStream); }
    TPageDeflater(const TPageDeflater&) = delete;
    TPageDeflater& operator=(const TPageDeflater&) = delete;

    std::string Compress(std::string_view raw)
    {
        if (::deflateReset(&FStream) != Z_OK)
            throw std::runtime_error("the compressor failed");
        std::string out(::deflateBound(&FStream, static_cast<uLong>(raw.size())), '\0');
        FStream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.data()));
        FStream.avail_in = static_cast<uInt>(raw.size());
        FStream.next_out = reinterpret_cast<Bytef*>(out.data());
        FStream.avail_out = static_cast<uInt>(out.size());
        if (::deflate(&FStream, Z_FINISH) != Z_STREAM_END)
            throw std::runtime_error("the compressor failed");
        out.resize(FStream.total_out);
        // A batch holds a chunk's pages at once; the bound leaves room for
        // the worst case, several times what a page takes.
        out.shrink_to_fit();
        return out;
    }

private:
    z_stream FStream{};
};

std::string Deflated(std::string_view raw)
{
    thread_local TPageDeflater deflater;
    return deflater.Compress(raw);
}

// An object's offset, in the ten digits a cross-reference entry has room
// for; BeginObject refuses a larger one.
void AppendXrefEntry(std::string& out, std::uint64_t offset)
{
    char entry[] = "0000000000 00000 n \n";
    char digits[IntegerChars];
    const char* end = std::to_chars(digits, digits + sizeof digits, offset).ptr;
    const std::size_t length = std::size_t(end - digits);
    std::memcpy(entry + 10 - length, digits, length);
    out.append(entry, sizeof entry - 1);
}

// A page of `pixelsWide` × `pixelsHigh` canvas pixels of `pixelMm`, showing
// `scene` on white.
TPdfWriter::TDrawnPage Draw(int pixelsWide, int pixelsHigh, double pixelMm, TContentStream stream, const TScene& scene,
                            const std::vector<TExactRect>& trims = {})
{
    // Pages come in whole points: rounded up, the white margin at the right
    // and bottom grows by less than a point and the modules keep their size.
    const double pointsPerPixel = pixelMm / 25.4 * 72;
    const auto points = [&](int pixels) { return std::ceil(pixels * pointsPerPixel - 1e-9); };
    TPdfWriter::TDrawnPage page;
    page.Width = std::max(1.0, points(pixelsWide));
    page.Height = std::max(1.0, points(pixelsHigh));

    std::string content;
    // A label's content fits; a larger one grows from there.
    content.reserve(4096);
    AppendNumber(content, pointsPerPixel);
    content += " 0 0 ";
    AppendNumber(content, -pointsPerPixel);
    content += " 0 ";
    AppendNumber(content, page.Height);
    content += " cm\n";
    {
        TPdfCanvas canvas(content, page.Glyphs);
        canvas.FillRect({0, 0, pixelsWide, pixelsHigh}, clWhite);
        canvas.Draw(scene);
        // The heights the canvas's whole pixels round, exactly.
        for (const TExactRect& r : trims)
            canvas.FillExact(r);
        canvas.Flush();
    }
    page.Deflated = stream == TContentStream::Deflated;
    page.Stream = page.Deflated ? Deflated(content) : std::move(content);
    return page;
}

}  // namespace

std::size_t TPdfWriter::GlyphObject(const TGlyphUse& use)
{
    auto& numbers = use.Face == &glyphs::OcrB ? FOcrBGlyphs : FSansGlyphs;
    std::size_t& number = numbers[std::size_t(use.Glyph)];
    if (number != 0)
        return number;
    number = ObjectCount() + 1;
    BeginObject(number);
    Write(use.Face->PdfForm(use.Glyph));
    return number;
}

void TRisingNumbers::Push(std::uint64_t value)
{
    if (value < FLast)
        throw std::logic_error("internal error: a falling number among rising ones");
    // A number's bytes (at most ten) stay in one block. A label's own
    // document needs a few dozen bytes.
    if (FBlocks.empty() || FBlocks.back().size() + 10 > FBlocks.back().capacity()) {
        FBlocks.emplace_back();
        FBlocks.back().reserve(FBlocks.size() == 1 ? 256 : BlockBytes);
    }
    std::string& block = FBlocks.back();
    for (std::uint64_t step = value - FLast;; step >>= 7) {
        if (step < 0x80) {
            block += static_cast<char>(step);
            break;
        }
        block += static_cast<char>(0x80 | (step & 0x7F));
    }
    FLast = value;
    ++FCount;
}

TPdfWriter::TPdfWriter(TByteSink& sink) : FSink(sink)
{
    // The catalog and the page tree come last, when the pages are known.
    Write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
}

void TPdfWriter::Write(std::string_view bytes)
{
    FSink.Write(bytes);
    FOffset += bytes.size();
}

void TPdfWriter::BeginObject(std::size_t number)
{
    if (FOffset > MaxOffset)
        throw EWriteError("the PDF would pass 10 GB, more than its cross-reference table can address");
    if (number == 1)
        FCatalogOffset = FOffset;
    else if (number == 2)
        FPagesOffset = FOffset;
    else if (number == ObjectCount() + 1)
        FObjectOffsets.Push(FOffset);
    else
        throw std::logic_error("internal error: PDF object " + std::to_string(number) + " out of order");
    std::string line;
    AppendInteger(line, std::int64_t(number));
    line += " 0 obj\n";
    Write(line);
}

TPdfWriter::TDrawnPage TPdfWriter::DrawPage(TEncodedSymbol symbol, const TPictureSettings& settings,
                                            const std::string& addOn, TContentStream stream)
{
    const TPlacement placement = PlaceSymbol(symbol, settings, addOn);
    return DrawPlaced(symbol, placement, settings, stream);
}

TPdfWriter::TDrawnPage TPdfWriter::DrawPlaced(const TEncodedSymbol& symbol, const TPlacement& placement,
                                              const TPictureSettings& settings, TContentStream stream)
{
    return Draw(placement.Frame.Width, placement.Frame.Height, CanvasPixelMm(symbol.Settings(), settings), stream,
                SceneOf(symbol, placement), placement.Layout ? ExactTrims(*placement.Layout) : std::vector<TExactRect>{});
}

TPdfWriter::TDrawnPage TPdfWriter::DrawNotePage(std::string_view note)
{
    const TFont font{"", 8, clBlack};
    constexpr int margin = 8;
    const TTextLine line(font, 1, note);
    TScene scene;
    scene.Picture = {0, 0, line.Width() + 2 * margin, line.Height() + 2 * margin};
    scene.Items.emplace_back(TSceneText{std::string(note), font, {margin, margin}, {clWhite, TBrushStyle::bsSolid}, {}});
    // Only a batch has notes.
    return Draw(int(scene.Picture.X1), int(scene.Picture.Y1), 25.4 / CanvasDpi, TContentStream::Deflated, scene);
}

TPdfWriter::TDrawnPage TPdfWriter::DrawScene(int pixelsWide, int pixelsHigh, double pixelMm, TContentStream stream,
                                             const TScene& scene)
{
    return Draw(pixelsWide, pixelsHigh, pixelMm, stream, scene);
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
            char entry[2 * IntegerChars + 8] = "/";
            char* at = Put(WriteGlyphName(entry + 1, *use.Face, use.Glyph), " ");
            at = Put(std::to_chars(at, entry + sizeof entry, GlyphObject(use)).ptr, " 0 R ");
            Append(head, entry, at);
        }
        head += ">> ";
    }
    const std::size_t number = ObjectCount() + 1;
    head += ">> /Contents ";
    AppendInteger(head, std::int64_t(number + 1));
    head += " 0 R >>\nendobj\n";
    BeginObject(number);
    FPageObjects.Push(number);
    Write(head);
    BeginObject(number + 1);
    head = "<< /Length ";
    AppendInteger(head, std::int64_t(page.Stream.size()));
    head += page.Deflated ? " /Filter /FlateDecode >>\nstream\n" : " >>\nstream\n";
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
    std::string text = "<< /Type /Pages /Count ";
    AppendInteger(text, std::int64_t(FPages));
    text += " /Kids [";
    // In pieces: a batch may hold a million pages.
    FPageObjects.ForEach([&](std::uint64_t page) {
        AppendInteger(text, std::int64_t(page));
        text += " 0 R ";
        if (text.size() > 4096) {
            Write(text);
            text.clear();
        }
    });
    text += "] >>\nendobj\n";
    Write(text);

    const std::uint64_t xref = FOffset;
    text = "xref\n0 ";
    AppendInteger(text, std::int64_t(ObjectCount() + 1));
    text += "\n0000000000 65535 f \n";
    AppendXrefEntry(text, FCatalogOffset);
    AppendXrefEntry(text, FPagesOffset);
    FObjectOffsets.ForEach([&](std::uint64_t offset) {
        AppendXrefEntry(text, offset);
        if (text.size() > 4096) {
            Write(text);
            text.clear();
        }
    });
    text += "trailer\n<< /Size ";
    AppendInteger(text, std::int64_t(ObjectCount() + 1));
    text += " /Root 1 0 R >>\nstartxref\n";
    AppendInteger(text, std::int64_t(xref));
    text += "\n%%EOF\n";
    Write(text);
}

std::string OnePagePdf(const TEncodedSymbol& symbol, const TPictureSettings& settings, const std::string& addOn)
{
    return OnePageDocument(TPdfWriter::DrawPage(symbol, settings, addOn, TContentStream::Plain));
}

std::string OnePageDocument(const TPdfWriter::TDrawnPage& page)
{
    // Room for it all at once, the dictionaries and table in a kilobyte.
    std::size_t size = page.Stream.size() + 1024;
    for (const TPdfWriter::TGlyphUse& use : page.Glyphs)
        size += use.Face->PdfForm(use.Glyph).size() + 16;
    std::string document;
    document.reserve(size);
    TStringSink sink(document);
    TPdfWriter writer(sink);
    writer.Add(page);
    writer.Finish();
    return document;
}

}  // namespace qelvo::drawing
