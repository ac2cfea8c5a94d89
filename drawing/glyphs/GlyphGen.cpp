// SPDX-License-Identifier: MIT
// Build-time tool: flattens the outlines of the printable ASCII glyphs (and
// a replacement glyph) of a font into a C++ table, so that the exporter
// draws text without reading any font when it runs; each outline also as
// SVG path data with its curves, which an SVG file copies as it is, and as
// a compressed PDF form, which a PDF writes as it is.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <zlib.h>

namespace {

// Each curve becomes this many straight pieces: at a caption's few pixels
// the corners cannot be seen, in a large SVG barely.
constexpr int CurvePieces = 8;

struct Point {
    double X, Y;
};

struct Flattener {
    std::vector<std::vector<Point>> Contours;
    Point Last{0, 0};

    void LineTo(Point p)
    {
        Contours.back().push_back(p);
        Last = p;
    }
};

Point At(const FT_Vector* v) { return {double(v->x), double(v->y)}; }

int MoveTo(const FT_Vector* to, void* user)
{
    auto& f = *static_cast<Flattener*>(user);
    f.Contours.emplace_back();
    f.LineTo(At(to));
    return 0;
}

int LineTo(const FT_Vector* to, void* user)
{
    static_cast<Flattener*>(user)->LineTo(At(to));
    return 0;
}

int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user)
{
    auto& f = *static_cast<Flattener*>(user);
    const Point a = f.Last, c = At(control), b = At(to);
    for (int i = 1; i <= CurvePieces; ++i) {
        const double t = double(i) / CurvePieces, u = 1 - t;
        f.LineTo({u * u * a.X + 2 * u * t * c.X + t * t * b.X, u * u * a.Y + 2 * u * t * c.Y + t * t * b.Y});
    }
    return 0;
}

int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user)
{
    auto& f = *static_cast<Flattener*>(user);
    const Point a = f.Last, p = At(c1), q = At(c2), b = At(to);
    for (int i = 1; i <= CurvePieces; ++i) {
        const double t = double(i) / CurvePieces, u = 1 - t;
        const double k0 = u * u * u, k1 = 3 * u * u * t, k2 = 3 * u * t * t, k3 = t * t * t;
        f.LineTo({k0 * a.X + k1 * p.X + k2 * q.X + k3 * b.X, k0 * a.Y + k1 * p.Y + k2 * q.Y + k3 * b.Y});
    }
    return 0;
}

// The outline as SVG path data in font units, y downwards, each command
// relative to the pen: the curves stay curves, which is shorter than their
// pieces and smooth at any size.
struct PathWriter {
    std::string D;
    long X = 0, Y = 0;            // the pen
    long StartX = 0, StartY = 0;  // the open contour's first point
    char Repeats = 0;             // the command a bare list of numbers continues
    bool ClosingLine = false;     // a line back to the start, left to 'z'

    void MoveTo(const FT_Vector* v)
    {
        Close();
        const bool first = D.empty();
        Letter(first ? 'M' : 'm');
        Relative(*v);
        // After M bare pairs are absolute lines, after m relative ones.
        Repeats = first ? 'M' : 'l';
        X = StartX = v->x;
        Y = StartY = -v->y;
    }
    void LineTo(const FT_Vector* v)
    {
        WriteHeld();
        Resume();
        if (v->x == StartX && -v->y == StartY)
            ClosingLine = true;
        else
            Line(v->x, -v->y);
    }
    void Conic(const FT_Vector* c, const FT_Vector* to)
    {
        WriteHeld();
        Resume();
        Letter('q');
        Relative(*c);
        Relative(*to);
        X = to->x;
        Y = -to->y;
    }
    void Cubic(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to)
    {
        Resume();
        // The pen stays at the start of a held curve until it is written.
        const long x0 = Held ? Held->To.x : X, y0 = Held ? -Held->To.y : Y;
        const std::optional<Quarter> quarter = QuarterCircle(x0, y0, *c1, *c2, *to);
        // Two quarters of a circle in a row, a round end, are half a
        // circle: one arc, half the text of the two curves.
        if (quarter && Held && Continues(*Held, *quarter)) {
            Held.reset();
            WriteArc(quarter->Radius, quarter->Sweep, *to);
            return;
        }
        WriteHeld();
        if (quarter)
            Held = quarter;
        else
            WriteCubic(*c1, *c2, *to);
    }
    void Close()
    {
        if (D.empty())
            return;
        WriteHeld();
        ClosingLine = false;
        Letter('z');
        // Closed, the pen is back at the contour's first point.
        X = StartX;
        Y = StartY;
    }

private:
    // A cubic from the pen that is a quarter of a circle: its radius, its
    // turn (1 clockwise on the page) and the directions it starts and ends
    // in, y downwards.
    struct Quarter {
        FT_Vector C1, C2, To;
        long Radius;
        int Sweep;
        long StartX, StartY, EndX, EndY;
    };
    // The last curve if a quarter circle, held to see whether the next one
    // makes it half a circle.
    std::optional<Quarter> Held;

    static long Sign(long v) { return (v > 0) - (v < 0); }

    // From (x0, y0), y downwards.
    static std::optional<Quarter> QuarterCircle(long x0, long y0, const FT_Vector& c1, const FT_Vector& c2,
                                                const FT_Vector& to)
    {
        const long ax = c1.x - x0, ay = -c1.y - y0;     // along the start
        const long bx = to.x - c2.x, by = c2.y - to.y;  // along the end
        const long dx = to.x - x0, dy = -to.y - y0;
        const long r = std::labs(dx);
        if (r == 0 || std::labs(dy) != r)
            return std::nullopt;
        // Both along an axis, at right angles, each about 0.552 of the
        // radius long, as a cubic comes closest to a circle.
        if ((ax != 0) == (ay != 0) || (bx != 0) == (by != 0) || (ax != 0) == (bx != 0))
            return std::nullopt;
        const double k = 0.5523 * double(r);
        if (std::abs(double(std::labs(ax + ay)) - k) > 1.5 || std::abs(double(std::labs(bx + by)) - k) > 1.5)
            return std::nullopt;
        const long sx = Sign(ax), sy = Sign(ay), ex = Sign(bx), ey = Sign(by);
        if (dx != r * (sx + ex) || dy != r * (sy + ey))
            return std::nullopt;
        return Quarter{c1, c2, to, r, sx * ey - sy * ex > 0 ? 1 : 0, sx, sy, ex, ey};
    }
    // The same circle, turning the same way, going on where `a` ends.
    static bool Continues(const Quarter& a, const Quarter& b)
    {
        return a.Radius == b.Radius && a.Sweep == b.Sweep && a.EndX == b.StartX && a.EndY == b.StartY;
    }
    void WriteArc(long radius, int sweep, const FT_Vector& to)
    {
        Letter('a');
        for (const long v : {radius, radius, 0L, 0L, long(sweep)})
            Number(v);
        Number(to.x - X);
        Number(-to.y - Y);
        X = to.x;
        Y = -to.y;
    }
    void WriteHeld()
    {
        if (!Held)
            return;
        const Quarter q = *Held;
        Held.reset();
        WriteCubic(q.C1, q.C2, q.To);
    }
    void WriteCubic(const FT_Vector& c1, const FT_Vector& c2, const FT_Vector& to)
    {
        Letter('c');
        Relative(c1);
        Relative(c2);
        Relative(to);
        X = to.x;
        Y = -to.y;
    }
    // The line back to the start held back, written now that more follows.
    void Resume()
    {
        if (ClosingLine) {
            ClosingLine = false;
            Line(StartX, StartY);
        }
    }
    void Line(long x, long y)
    {
        if (y == Y) {
            Letter('h');
            Number(x - X);
        } else if (x == X) {
            Letter('v');
            Number(y - Y);
        } else {
            Letter('l');
            Number(x - X);
            Number(y - Y);
        }
        X = x;
        Y = y;
    }
    void Letter(char c)
    {
        if (c != Repeats)
            D += c;
        Repeats = c;
    }
    void Number(long v)
    {
        // A space between two numbers unless the sign parts them.
        if (v >= 0 && !D.empty() && std::isdigit(static_cast<unsigned char>(D.back())) != 0)
            D += ' ';
        D += std::to_string(v);
    }
    // A point relative to the pen, which stays.
    void Relative(const FT_Vector& v)
    {
        Number(v.x - X);
        Number(-v.y - Y);
    }
};

std::string SvgPathData(const FT_Outline& outline)
{
    const FT_Outline_Funcs funcs{
        [](const FT_Vector* to, void* w) { return static_cast<PathWriter*>(w)->MoveTo(to), 0; },
        [](const FT_Vector* to, void* w) { return static_cast<PathWriter*>(w)->LineTo(to), 0; },
        [](const FT_Vector* c, const FT_Vector* to, void* w) { return static_cast<PathWriter*>(w)->Conic(c, to), 0; },
        [](const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* w) {
            return static_cast<PathWriter*>(w)->Cubic(c1, c2, to), 0;
        },
        0, 0};
    PathWriter writer;
    FT_Outline_Decompose(const_cast<FT_Outline*>(&outline), &funcs, &writer);
    writer.Close();
    return writer.D;
}

// The outline as PDF path operators, y upwards, filled by the non-zero
// rule. PDF has cubic curves only; a quadratic one is exactly the cubic
// with its control points two thirds of the way from the ends to its own
// control point, so the path is in thirds of a font unit, where those
// points are whole numbers, and the form's matrix scales it back.
struct PdfPathWriter {
    std::string Ops;
    long Scale = 1;
    FT_Vector Last{0, 0};  // font units
    bool Open = false;

    void MoveTo(const FT_Vector* v)
    {
        Close();
        Point(*v);
        Ops += "m\n";
        Open = true;
    }
    void LineTo(const FT_Vector* v)
    {
        Point(*v);
        Ops += "l\n";
    }
    void Conic(const FT_Vector* c, const FT_Vector* to)
    {
        // In thirds: a + 2/3 (c - a) is (a + 2c) / 3.
        Scaled(Last.x + 2 * c->x, Last.y + 2 * c->y);
        Scaled(to->x + 2 * c->x, to->y + 2 * c->y);
        Point(*to);
        Ops += "c\n";
    }
    void Cubic(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to)
    {
        Point(*c1);
        Point(*c2);
        Point(*to);
        Ops += "c\n";
    }
    void Close()
    {
        if (Open)
            Ops += "h\n";
        Open = false;
    }

private:
    void Point(const FT_Vector& v)
    {
        Scaled(v.x * Scale, v.y * Scale);
        Last = v;
    }
    void Scaled(long x, long y) { Ops += std::to_string(x) + ' ' + std::to_string(y) + ' '; }
};

bool HasConics(const FT_Outline& outline)
{
    for (int i = 0; i < outline.n_points; ++i)
        if (FT_CURVE_TAG(outline.tags[i]) == FT_CURVE_TAG_CONIC)
            return true;
    return false;
}

std::string Compressed(const std::string& raw)
{
    uLongf size = compressBound(uLong(raw.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
                  uLong(raw.size()), Z_BEST_COMPRESSION) != Z_OK) {
        std::fprintf(stderr, "glyphgen: the compressor failed\n");
        std::exit(1);
    }
    out.resize(size);
    return out;
}

// The glyph's form XObject as a PDF writes it after "N 0 obj\n": the same
// bytes in every document, so it is made and compressed here once.
std::string PdfForm(const FT_Outline& outline, const FT_BBox& box)
{
    const FT_Outline_Funcs funcs{
        [](const FT_Vector* to, void* w) { return static_cast<PdfPathWriter*>(w)->MoveTo(to), 0; },
        [](const FT_Vector* to, void* w) { return static_cast<PdfPathWriter*>(w)->LineTo(to), 0; },
        [](const FT_Vector* c, const FT_Vector* to, void* w) {
            return static_cast<PdfPathWriter*>(w)->Conic(c, to), 0;
        },
        [](const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* w) {
            return static_cast<PdfPathWriter*>(w)->Cubic(c1, c2, to), 0;
        },
        0, 0};
    PdfPathWriter writer;
    writer.Scale = HasConics(outline) ? 3 : 1;
    FT_Outline_Decompose(const_cast<FT_Outline*>(&outline), &funcs, &writer);
    writer.Close();
    writer.Ops += "f\n";
    const std::string stream = Compressed(writer.Ops);
    // A unit round the ink and the origin, for the edges' shading.
    const long s = writer.Scale;
    std::string form = "<< /Type /XObject /Subtype /Form /BBox [" + std::to_string((std::min(box.xMin, 0L) - 1) * s) +
                       ' ' + std::to_string((std::min(box.yMin, 0L) - 1) * s) + ' ' +
                       std::to_string((std::max(box.xMax, 0L) + 1) * s) + ' ' +
                       std::to_string((std::max(box.yMax, 0L) + 1) * s) + ']';
    if (s != 1)
        form += " /Matrix [0.333333 0 0 0.333333 0 0]";
    form += " /Length " + std::to_string(stream.size()) + " /Filter /FlateDecode >>\nstream\n" + stream +
            "\nendstream\nendobj\n";
    return form;
}

// Bytes as a C++ string_view of their exact length, each byte an octal
// escape that no following character can extend.
// Bytes as the body of a C++ string literal.
std::string Escaped(const std::string& bytes)
{
    std::string out;
    char escape[8];
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (std::isalnum(b) != 0 || b == ' ' || b == '/' || b == '[' || b == ']' || b == '<' || b == '>' || b == '.' ||
            b == '-') {
            out += c;
        } else {
            std::snprintf(escape, sizeof escape, "\\%03o", unsigned(b));
            out += escape;
        }
    }
    return out;
}

// The glyphs' texts in one array, each row holding where its own stand.
struct TText {
    std::string Bytes;
    std::string Piece(const std::string& text)
    {
        const std::size_t at = Bytes.size();
        Bytes += text;
        return "{" + std::to_string(at) + "," + std::to_string(text.size()) + "}";
    }
    std::string Literal() const
    {
        std::string out;
        for (std::size_t i = 0; i < Bytes.size(); i += 96)
            out += "\n    \"" + Escaped(Bytes.substr(i, 96)) + "\"";
        return out.empty() ? "\"\"" : out;
    }
};

}  // namespace

// glyphgen NAME FONTFILE OUT.cpp
int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: glyphgen NAME FONTFILE OUT.cpp\n");
        return 2;
    }
    const std::string name = argv[1];
    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library) || FT_New_Face(library, argv[2], 0, &face)) {
        std::fprintf(stderr, "glyphgen: cannot read the font '%s'\n", argv[2]);
        return 1;
    }
    std::vector<char32_t> chars;
    for (char32_t c = 0x20; c < 0x7F; ++c)
        chars.push_back(c);
    // The replacement glyph: U+FFFD where the font has it, else '?'.
    chars.push_back(FT_Get_Char_Index(face, 0xFFFD) ? 0xFFFD : U'?');

    std::string points, contours, glyphs;
    TText text;
    int pointCount = 0, contourCount = 0;
    for (const char32_t c : chars) {
        if (FT_Load_Char(face, c, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING)) {
            std::fprintf(stderr, "glyphgen: no glyph for U+%04X\n", unsigned(c));
            return 1;
        }
        Flattener f;
        const FT_Outline_Funcs funcs{&MoveTo, &LineTo, &ConicTo, &CubicTo, 0, 0};
        FT_Outline_Decompose(&face->glyph->outline, &funcs, &f);
        const int firstContour = contourCount;
        for (auto& contour : f.Contours) {
            // The closing point repeats the first; the reader closes itself.
            if (contour.size() > 1 && contour.front().X == contour.back().X && contour.front().Y == contour.back().Y)
                contour.pop_back();
            for (const Point& p : contour) {
                points += std::to_string(std::lround(p.X)) + ',' + std::to_string(std::lround(p.Y)) + ',';
                ++pointCount;
            }
            contours += std::to_string(pointCount) + ',';
            ++contourCount;
        }
        // Holds the curves as well as their pieces.
        FT_BBox box;
        FT_Outline_Get_CBox(&face->glyph->outline, &box);
        glyphs += "{" + std::to_string(face->glyph->metrics.horiAdvance) + "," + std::to_string(firstContour) + "," +
                  std::to_string(contourCount - firstContour) + "," + text.Piece(SvgPathData(face->glyph->outline)) + "," +
                  std::to_string(box.xMin) + "," + std::to_string(box.yMin) + "," + std::to_string(box.xMax) + "," +
                  std::to_string(box.yMax) + "," + text.Piece(PdfForm(face->glyph->outline, box)) + "},\n";
    }
    FILE* out = std::fopen(argv[3], "w");
    if (!out)
        return 1;
    std::fprintf(out,
                 "// Generated by glyphgen from %s; do not edit.\n#include \"glyphs/Glyphs.h\"\n\n"
                 "namespace qelvo::drawing::glyphs {\nnamespace {\n"
                 "constexpr std::int16_t Points[] = {%s};\n"
                 "constexpr std::uint32_t ContourEnds[] = {%s};\n"
                 "constexpr TGlyph Glyphs[] = {%s};\n"
                 "constexpr char Text[] = %s;\n}  // namespace\n\n"
                 "constexpr TFace %s{%d, %d, %d, Glyphs, ContourEnds, Points, Text};\n}  // namespace qelvo::drawing::glyphs\n",
                 argv[2], points.c_str(), contours.c_str(), glyphs.c_str(), text.Literal().c_str(), name.c_str(), int(face->units_per_EM),
                 int(face->ascender), int(-face->descender));
    std::fclose(out);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return 0;
}
