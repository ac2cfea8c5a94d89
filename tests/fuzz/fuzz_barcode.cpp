// SPDX-License-Identifier: MIT
// libFuzzer target: arbitrary bytes become the settings and the text of a
// TBarcode; Width, EncodeLines and PaintTo must either raise a clean
// qelvo::Exception or agree with one another and with the renderer's
// geometry, re-derived here on its own.
//
// Input layout (little-endian), missing bytes read as zero:
//   0 Typ   1 Checksum (bit 0)   2 CheckSumMethod   3 ShowText
//   4 Modul (int32)   8 Ratio (double)   16 Angle (double)
//   24 Height (int32)   28 Left (int32)   32 Top (int32)   36.. Text
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Barcode.h"
#include "RecordingCanvas.h"
#include "Scene.h"

using namespace qelvo;
using qelvo::test::RecordingCanvas;

namespace {

constexpr std::size_t HeaderSize = 36;
constexpr TColor SpaceColour = 0x00C0FFEE;
constexpr TColor BarColour = 0x00102030;

[[noreturn]] void Fail(const char* what, const std::string& detail = {})
{
    std::fprintf(stderr, "fuzz_barcode: invariant broken: %s %s\n", what, detail.c_str());
    std::abort();
}

template <typename T>
T Read(const std::uint8_t* header, std::size_t offset)
{
    T value;
    std::memcpy(&value, header + offset, sizeof value);
    return value;
}

TBarcode Configure(const std::uint8_t* data, std::size_t size)
{
    std::uint8_t header[HeaderSize] = {};
    std::memcpy(header, data, std::min(size, HeaderSize));
    TBarcode b;
    // Every byte value is a valid object of these uint8_t-based enumerations.
    b.Typ = static_cast<TBarcodeType>(header[0]);
    b.Checksum = (header[1] & 1) != 0;
    b.CheckSumMethod = static_cast<TCheckSumMethod>(header[2]);
    b.ShowText = static_cast<TBarcodeOption>(header[3]);
    b.SetModul(Read<std::int32_t>(header, 4));
    b.Ratio = Read<double>(header, 8);
    b.Angle = Read<double>(header, 16);
    b.Height = Read<std::int32_t>(header, 24);
    b.Left = Read<std::int32_t>(header, 28);
    b.Top = Read<std::int32_t>(header, 32);
    if (size > HeaderSize)
        b.Text.assign(reinterpret_cast<const char*>(data) + HeaderSize, size - HeaderSize);
    b.Color = SpaceColour;
    b.ColorBar = BarColour;
    return b;
}

// Runs f and tells whether it returned; only our own exceptions may leave
// the engine, each with a message for the user.
template <typename F>
bool Succeeds(const char* what, F&& f)
{
    try {
        f();
        return true;
    } catch (const Exception& e) {
        if (e.what()[0] == '\0')
            Fail(what, "raised an exception without a message");
        return false;
    } catch (const std::exception& e) {
        Fail(what, std::string("raised a foreign exception: ") + e.what());
    } catch (...) {
        Fail(what, "raised something that is no exception");
    }
}

struct Element {
    std::int64_t width;
    bool bar;
    bool isShort;
};

// The line-code alphabet, read without the engine's decoder.
std::optional<Element> Classify(char c, const std::array<std::int32_t, 4>& widths)
{
    if (c >= '0' && c <= '3')
        return Element{widths[c - '0'], false, false};
    if (c >= '5' && c <= '8')
        return Element{widths[c - '5'], true, false};
    if (c >= 'A' && c <= 'D')
        return Element{widths[c - 'A'], true, true};
    return std::nullopt;
}

// A frame point rotated by the angle, rounded half to even and moved to the
// origin; nullopt outside 32-bit coordinates.
std::optional<TPoint> Corner(std::int64_t x, std::int64_t y, long double cosT, long double sinT,
                             std::int32_t left, std::int32_t top)
{
    const long double lx = static_cast<long double>(x);
    const long double ly = static_cast<long double>(y);
    const long double rx = std::rint(lx * cosT + ly * sinT) + left;
    const long double ry = std::rint(ly * cosT - lx * sinT) + top;
    constexpr long double lo = std::numeric_limits<std::int32_t>::min();
    constexpr long double hi = std::numeric_limits<std::int32_t>::max();
    if (!(rx >= lo && rx <= hi && ry >= lo && ry <= hi))
        return std::nullopt;
    return TPoint{static_cast<std::int32_t>(rx), static_cast<std::int32_t>(ry)};
}

void CheckModuleWidths(const TBarcode& b)
{
    const auto& w = b.ModuleWidth();
    if (w[0] != b.Modul())
        Fail("class 0 is not Modul wide");
    for (const std::int32_t v : w)
        if (v < 1)
            Fail("a width class narrower than one pixel", std::to_string(v));
    if (w[2] != w[1] * 3 / 2 || w[3] != w[1] * 2)
        Fail("width classes 2 and 3 do not follow class 1");
}

void CheckPolygons(const TBarcode& settings, const std::string& lines, const TBarcode& encoded,
                   const RecordingCanvas& canvas)
{
    if (canvas.polygons.size() != lines.size())
        Fail("not one polygon per element", std::to_string(canvas.polygons.size()) + " for " +
                                                std::to_string(lines.size()));
    // The angle is held as a double; cosine, sine and sums are wide.
    const double theta =
        static_cast<double>(static_cast<long double>(settings.Angle) * std::numbers::pi_v<long double> / 180);
    const long double cosT = std::cos(static_cast<long double>(theta));
    const long double sinT = std::sin(static_cast<long double>(theta));
    const std::int64_t height = settings.Height;
    std::int64_t x = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Element e = *Classify(lines[i], encoded.ModuleWidth());
        const std::int64_t yTop = e.isShort ? height - height * 2 / 5 : 0;
        const std::int64_t x1 = x + e.width - 1;
        const std::optional<TPoint> expected[4] = {
            Corner(x, yTop, cosT, sinT, settings.Left, settings.Top),
            Corner(x, height, cosT, sinT, settings.Left, settings.Top),
            Corner(x1, height, cosT, sinT, settings.Left, settings.Top),
            Corner(x1, yTop, cosT, sinT, settings.Left, settings.Top)};
        const auto& got = canvas.polygons[i];
        for (int k = 0; k < 4; ++k) {
            if (!expected[k])
                Fail("a drawn corner lies outside 32-bit coordinates", "element " + std::to_string(i));
            if (!(got.Points[k] == *expected[k]))
                Fail("corner differs from the renderer's geometry",
                     "element " + std::to_string(i) + " corner " + std::to_string(k) + ": (" +
                         std::to_string(got.Points[k].X) + "," + std::to_string(got.Points[k].Y) +
                         ") expected (" + std::to_string(expected[k]->X) + "," +
                         std::to_string(expected[k]->Y) + ")");
        }
        const TColor colour = e.bar ? BarColour : SpaceColour;
        if (got.PenColor != colour || got.BrushColor != colour || got.PenWidth != 1)
            Fail("element drawn with the wrong pen or brush", "element " + std::to_string(i));
        x += e.width;
    }
}

void CheckCaptions(const TBarcode& settings, const TBarcode& painted, const RecordingCanvas& canvas)
{
    struct Expected {
        std::int64_t y;
        std::string text;
    };
    std::vector<Expected> expected;
    const TBarcodeOption show = settings.ShowText;
    if (show == bcoCode || show == bcoBoth)
        expected.push_back({settings.Top, painted.CaptionText()});
    if (show == bcoTyp || show == bcoBoth)
        expected.push_back({std::int64_t(settings.Top) + 14, std::string(painted.TypeCaption())});
    if (canvas.texts.size() != expected.size())
        Fail("wrong number of captions");
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto& t = canvas.texts[i];
        if (t.X != settings.Left || t.Y != expected[i].y || t.Text != expected[i].text ||
            t.FontSize != 4 || t.Background != clWhite)
            Fail("caption differs", "caption " + std::to_string(i));
    }
}

double ThreadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// The budget for one input: 10 ms and 50 µs a byte of text (encoding
// takes about 18 µs a byte under the sanitizers), so that long texts are
// tried and a cost that grows faster than the text is caught;
// QELVO_FUZZ_MAX_MS overrides the 10 ms.
double BudgetMs(std::size_t textBytes)
{
    static const double base = [] {
        const char* env = std::getenv("QELVO_FUZZ_MAX_MS");
        return env ? std::atof(env) : 10.0;
    }();
    return base + 0.05 * static_cast<double>(textBytes);
}

// What the engine gave for one set of settings. Three components start from
// the same settings: encodings change Text and Ratio, so each call starts
// afresh.
struct Outcome {
    TBarcode forWidth, forLines, forPaint;
    std::int32_t width = 0;
    std::string lines;
    RecordingCanvas canvas;
    bool widthOk = false, linesOk = false, paintOk = false;

    explicit Outcome(const TBarcode& settings) : forWidth(settings), forLines(settings), forPaint(settings) {}

    void Run()
    {
        widthOk = Succeeds("Width", [&] { width = forWidth.Width(); });
        linesOk = Succeeds("EncodeLines", [&] { forLines.EncodeLines(lines); });
        if (linesOk)
            canvas.polygons.reserve(lines.size());
        paintOk = Succeeds("PaintTo", [&] { forPaint.PaintTo(canvas); });
    }
};

double TimedRunMs(Outcome& outcome)
{
    const double start = ThreadCpuMs();
    outcome.Run();
    return ThreadCpuMs() - start;
}

// A slow input is slow every time; a single slow run may be the sanitizer's
// allocator or a busy machine, so measure it again before calling it slow.
void CheckSpeed(const TBarcode& settings, double firstMs)
{
    const double budget = BudgetMs(settings.Text.size());
    double best = firstMs;
    for (int i = 0; i < 5 && best > budget; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20 << i));  // let a busy machine settle
        Outcome again(settings);
        best = std::min(best, TimedRunMs(again));
    }
    if (best > budget)
        Fail("input took too long", std::to_string(best) + " ms of CPU");
}

// The report of what the symbol carries refuses exactly what encoding
// refuses, and every place it names lies in Text.
void CheckAlterations(const TBarcode& settings, bool linesOk)
{
    std::vector<TAlteration> report;
    const bool reportOk = Succeeds("Alterations", [&] { report = settings.Alterations(); });
    if (reportOk != linesOk)
        Fail(linesOk ? "Alterations raised where EncodeLines did not" : "Alterations passed what EncodeLines raised");
    for (const TAlteration& a : report)
        if (a.Position > settings.Text.size() || a.Message.empty())
            Fail("an alteration outside Text or without words", a.Message);
}

// The symbol as a value is what the component encoded, and its classic
// scene holds what PaintTo drew: each element's corners, or the rectangle
// they cover, then the captions.
void CheckSymbolValue(const TBarcode& settings, const Outcome& outcome)
{
    std::optional<TEncodedSymbol> symbol;
    if (!Succeeds("Encode", [&] { symbol.emplace(Encode(settings)); }))
        Fail("Encode raised where EncodeLines did not");
    if (symbol->Lines() != outcome.lines || symbol->Settings().Text != outcome.forLines.Text ||
        symbol->CaptionText() != outcome.forLines.CaptionText() || symbol->ModuleWidth() != outcome.forLines.ModuleWidth())
        Fail("the encoded symbol differs from what EncodeLines gave");
    std::optional<TScene> scene;
    const bool sceneOk = Succeeds("ClassicScene", [&] { scene.emplace(ClassicScene(*symbol)); });
    if (sceneOk != outcome.paintOk)
        Fail(sceneOk ? "ClassicScene passed what PaintTo raised" : "ClassicScene raised where PaintTo did not");
    if (!sceneOk)
        return;
    const auto& polygons = outcome.canvas.polygons;
    if (scene->Items.size() != polygons.size() + outcome.canvas.texts.size())
        Fail("the classic scene has other items than PaintTo drew");
    for (std::size_t i = 0; i < polygons.size(); ++i) {
        const TQuad& p = polygons[i].Points;
        if (const auto* r = std::get_if<TSceneRect>(&scene->Items[i])) {
            const auto [x0, x1] = std::minmax({p[0].X, p[1].X, p[2].X, p[3].X});
            const auto [y0, y1] = std::minmax({p[0].Y, p[1].Y, p[2].Y, p[3].Y});
            if (!IsUpright(p) || !(r->Area == TRect::Covering(x0, y0, x1, y1)) || r->Color != polygons[i].BrushColor)
                Fail("a scene rectangle differs from the element drawn", "element " + std::to_string(i));
        } else if (const auto* q = std::get_if<TScenePolygon>(&scene->Items[i])) {
            if (!(q->Corners == p) || q->Fill != polygons[i].BrushColor)
                Fail("a scene polygon differs from the element drawn", "element " + std::to_string(i));
        } else {
            Fail("a scene caption stands among the elements", "item " + std::to_string(i));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const TBarcode settings = Configure(data, size);
    Outcome outcome(settings);
    const RecordingCanvas before = outcome.canvas;
    CheckSpeed(settings, TimedRunMs(outcome));

    auto& [forWidth, forLines, forPaint, width, lines, canvas, widthOk, linesOk, paintOk] = outcome;
    if (!(canvas.Pen() == before.Pen() && canvas.Brush() == before.Brush() && canvas.Font() == before.Font()))
        Fail("PaintTo left the canvas's pen, brush or font changed");

    CheckAlterations(settings, linesOk);
    if (!linesOk) {
        if (widthOk || paintOk)
            Fail("EncodeLines raised where Width or PaintTo did not");
        if (!canvas.polygons.empty() || !canvas.texts.empty())
            Fail("a failed encoding drew something");
        return 0;
    }

    CheckModuleWidths(forLines);
    std::int64_t sum = 0;
    for (const char c : lines) {
        const auto e = Classify(c, forLines.ModuleWidth());
        if (!e)
            Fail("line code outside the alphabet", std::to_string(static_cast<unsigned char>(c)));
        sum += e->width;
    }
    if (sum > std::numeric_limits<std::int32_t>::max()) {
        if (widthOk || paintOk)
            Fail("a symbol wider than 32-bit coordinates was measured or drawn");
        return 0;
    }
    if (!widthOk)
        Fail("Width raised for a drawable symbol");
    if (width != sum)
        Fail("widths do not sum to Width", std::to_string(sum) + " vs " + std::to_string(width));

    if (paintOk) {
        CheckPolygons(settings, lines, forLines, canvas);
        CheckCaptions(settings, forPaint, canvas);
    }
    CheckSymbolValue(settings, outcome);
    return 0;
}
