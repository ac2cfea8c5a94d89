// SPDX-License-Identifier: MIT
// Build-time tool: flattens the outlines of the printable ASCII glyphs (and
// a replacement glyph) of a font into a C++ table, so that the exporter
// draws text without reading any font when it runs; each outline also as
// SVG path data with its curves, which an SVG file copies as it is.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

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
        Relative(v);
        // After M bare pairs are absolute lines, after m relative ones.
        Repeats = first ? 'M' : 'l';
        X = StartX = v->x;
        Y = StartY = -v->y;
    }
    void LineTo(const FT_Vector* v)
    {
        Resume();
        if (v->x == StartX && -v->y == StartY)
            ClosingLine = true;
        else
            Line(v->x, -v->y);
    }
    void Curve(char c, std::initializer_list<const FT_Vector*> points)
    {
        Resume();
        Letter(c);
        for (const FT_Vector* p : points)
            Relative(p);
        X = points.end()[-1]->x;
        Y = -points.end()[-1]->y;
    }
    void Close()
    {
        if (D.empty())
            return;
        ClosingLine = false;
        Letter('z');
        // Closed, the pen is back at the contour's first point.
        X = StartX;
        Y = StartY;
    }

private:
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
    void Relative(const FT_Vector* v)
    {
        Number(v->x - X);
        Number(-v->y - Y);
    }
};

std::string SvgPathData(const FT_Outline& outline)
{
    const FT_Outline_Funcs funcs{
        [](const FT_Vector* to, void* w) { return static_cast<PathWriter*>(w)->MoveTo(to), 0; },
        [](const FT_Vector* to, void* w) { return static_cast<PathWriter*>(w)->LineTo(to), 0; },
        [](const FT_Vector* c, const FT_Vector* to, void* w) {
            return static_cast<PathWriter*>(w)->Curve('q', {c, to}), 0;
        },
        [](const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* w) {
            return static_cast<PathWriter*>(w)->Curve('c', {c1, c2, to}), 0;
        },
        0, 0};
    PathWriter writer;
    FT_Outline_Decompose(const_cast<FT_Outline*>(&outline), &funcs, &writer);
    writer.Close();
    return writer.D;
}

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
                  std::to_string(contourCount - firstContour) + ",\"" + SvgPathData(face->glyph->outline) + "\"," +
                  std::to_string(box.xMin) + "," + std::to_string(box.yMin) + "," + std::to_string(box.xMax) + "," +
                  std::to_string(box.yMax) + "},\n";
    }
    FILE* out = std::fopen(argv[3], "w");
    if (!out)
        return 1;
    std::fprintf(out,
                 "// Generated by glyphgen from %s; do not edit.\n#include \"glyphs/Glyphs.h\"\n\n"
                 "namespace qelvo::cli::glyphs {\nnamespace {\n"
                 "const std::int16_t Points[] = {%s};\n"
                 "const std::uint32_t ContourEnds[] = {%s};\n"
                 "const TGlyph Glyphs[] = {%s};\n}  // namespace\n\n"
                 "const TFace %s{%d, %d, %d, Glyphs, ContourEnds, Points};\n}  // namespace qelvo::cli::glyphs\n",
                 argv[2], points.c_str(), contours.c_str(), glyphs.c_str(), name.c_str(), int(face->units_per_EM),
                 int(face->ascender), int(-face->descender));
    std::fclose(out);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return 0;
}
