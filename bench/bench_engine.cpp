// SPDX-License-Identifier: MIT
// Encoding and painting speed against libzint and zxing-cpp, measured in the
// same run on the same data. Repetitions are interleaved at random and the
// closing table gives medians and ratios; painting is also timed in rounds
// that alternate with libzint's.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <ZXing/BarcodeFormat.h>
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#include <benchmark/benchmark.h>
#include <zint.h>

#include "Barcode.h"
#include "EncodedSymbol.h"
#include "QtCanvas.h"
#include "Scene.h"

using namespace qelvo;

namespace {

struct Symbol {
    const char* Name;
    TBarcodeType Typ;
    bool Checksum;
    const char* Text;
    int ZintType;
    ZXing::BarcodeFormat ZXingFormat;
};

const Symbol Symbols[] = {
    {"EAN-13", bcCodeEAN13, true, "400638133393", BARCODE_EANX, ZXing::BarcodeFormat::EAN13},
    {"Code128B", bcCode128B, false, "Ab1-TEST-12345", BARCODE_CODE128B, ZXing::BarcodeFormat::Code128},
    {"Code39", bcCode39, false, "CODE39-TEST", BARCODE_CODE39, ZXing::BarcodeFormat::Code39},
    {"ITF", bcCode_2_5_interleaved, false, "12345678901234", BARCODE_C25INTER, ZXing::BarcodeFormat::ITF},
};

// Modul 2 and Height 50 for the painting rows; Zint's scale 1 is two pixels
// per module as well, and its height counts modules.
constexpr int PaintModul = 2;
constexpr int PaintHeight = 50;

TBarcode Ours(const Symbol& s)
{
    TBarcode b;
    b.Typ = s.Typ;
    b.Checksum = s.Checksum;
    b.Text = s.Text;
    return b;
}

TBarcode OursForPainting(const Symbol& s)
{
    TBarcode b = Ours(s);
    b.SetModul(PaintModul);
    b.Height = PaintHeight;
    return b;
}

struct ZintSymbol {
    zint_symbol* Symbol = ZBarcode_Create();
    explicit ZintSymbol(int type)
    {
        Symbol->symbology = type;
        Symbol->show_hrt = 0;
        Symbol->scale = 1;
        Symbol->height = PaintHeight / PaintModul;
    }
    ~ZintSymbol() { ZBarcode_Delete(Symbol); }
    ZintSymbol(const ZintSymbol&) = delete;
    ZintSymbol& operator=(const ZintSymbol&) = delete;
};

const unsigned char* Bytes(const char* s) { return reinterpret_cast<const unsigned char*>(s); }

// The least an EAN-13 encoder must do: a check digit and one table lookup
// per digit into a buffer that already exists.
namespace floor13 {

constexpr char SetA[10][5] = {"2605", "1615", "1516", "0805", "0526", "0625", "0508", "0706", "0607", "2506"};
constexpr char SetB[10][5] = {"0517", "0616", "1606", "0535", "1705", "0715", "3505", "1525", "2515", "1507"};
constexpr char SetC[10][5] = {"7150", "6160", "6061", "5350", "5071", "5170", "5053", "5251", "5152", "7051"};
constexpr unsigned char Parity[10] = {0x00, 0x0B, 0x0D, 0x0E, 0x13, 0x19, 0x1C, 0x15, 0x16, 0x1A};

// Writes the 59 line codes of twelve digits plus their check digit.
void Encode(const char* digits, char* out)
{
    int d[13];
    int sum = 0;
    for (int i = 0; i < 12; ++i) {
        d[i] = digits[i] - '0';
        sum += d[i] * (i % 2 ? 3 : 1);
    }
    d[12] = (10 - sum % 10) % 10;
    std::memcpy(out, "505", 3);
    char* p = out + 3;
    for (int i = 1; i <= 6; ++i, p += 4)
        std::memcpy(p, (Parity[d[0]] >> (6 - i) & 1) ? SetB[d[i]] : SetA[d[i]], 4);
    std::memcpy(p, "05050", 5);
    p += 5;
    for (int i = 7; i <= 12; ++i, p += 4)
        std::memcpy(p, SetC[d[i]], 4);
    std::memcpy(p, "505", 3);
}

}  // namespace floor13

void OursEncodeLines(benchmark::State& state, const Symbol* s)
{
    TBarcode b = Ours(*s);
    std::string lines;
    lines.reserve(512);
    try {
        b.EncodeLines(lines);
    } catch (const Exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    for (auto _ : state) {
        b.EncodeLines(lines);
        benchmark::DoNotOptimize(lines.data());
        benchmark::ClobberMemory();
    }
    state.counters["elements"] = double(lines.size());
}

void ZintEncode(benchmark::State& state, const Symbol* s)
{
    ZintSymbol z(s->ZintType);
    const int length = int(std::strlen(s->Text));
    if (ZBarcode_Encode(z.Symbol, Bytes(s->Text), length) >= ZINT_ERROR) {
        state.SkipWithError(z.Symbol->errtxt);
        return;
    }
    for (auto _ : state) {
        ZBarcode_Clear(z.Symbol);
        benchmark::DoNotOptimize(ZBarcode_Encode(z.Symbol, Bytes(s->Text), length));
    }
    state.counters["modules"] = double(z.Symbol->width);
}

void ZXingEncode(benchmark::State& state, const Symbol* s)
{
    ZXing::MultiFormatWriter writer(s->ZXingFormat);
    writer.setMargin(0);
    const std::string text = s->Text;
    int width = 0;
    for (auto _ : state) {
        const ZXing::BitMatrix m = writer.encode(text, 0, 1);
        width = m.width();
        benchmark::DoNotOptimize(width);
    }
    state.counters["modules"] = double(width);
}

void FloorEAN13(benchmark::State& state)
{
    std::array<char, 64> out{};
    const char* digits = Symbols[0].Text;
    for (auto _ : state) {
        benchmark::DoNotOptimize(digits);
        floor13::Encode(digits, out.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.counters["elements"] = 59;
}

// The Qt canvas its own way (an upright band as one row copied down), or
// with every element through QPainter::fillRect.
enum class Fill { Band, Painter };

void PaintWith(TBarcode& b, TQtCanvas& canvas, Fill fill)
{
    canvas.SetDirectFill(fill == Fill::Band);
    b.PaintTo(canvas);
}

// With `painterPerCall` every call begins its own QPainter and canvas, as a
// window's redraw does; otherwise one canvas serves every call.
void OursPaintTo(benchmark::State& state, const Symbol* s, bool painterPerCall, Fill fill)
{
    TBarcode b = OursForPainting(*s);
    int width = 0;
    try {
        width = b.Width();
    } catch (const Exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    // Rows 0..Height inclusive, as the renderer covers them.
    QImage image(width, PaintHeight + 1, QImage::Format_RGB32);
    if (painterPerCall) {
        for (auto _ : state) {
            QPainter painter(&image);
            TQtCanvas canvas(painter);
            PaintWith(b, canvas, fill);
        }
    } else {
        QPainter painter(&image);
        TQtCanvas canvas(painter);
        for (auto _ : state) {
            PaintWith(b, canvas, fill);
            benchmark::ClobberMemory();
        }
    }
    state.counters["pixels"] = double(image.width()) * image.height();
}

// The window's redraw of its default EAN-13 with both captions: a fresh
// white image of the image area's size, a painter and a canvas on it, and
// the symbol painted through the canvas, or encoded and its scene drawn as
// the window draws it.
void WindowRedraw(benchmark::State& state, Fill fill, bool scene)
{
    TBarcode b = Ours(Symbols[0]);
    b.SetModul(2);
    b.Height = 50;
    b.Left = 104;
    b.Top = 71;
    b.ShowText = bcoBoth;
    for (auto _ : state) {
        QImage image(603, 276, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        TQtCanvas canvas(painter);
        if (scene)
            canvas.Draw(ClassicScene(b.EncodeSymbol()));
        else
            PaintWith(b, canvas, fill);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

void ZintBuffer(benchmark::State& state, const Symbol* s)
{
    ZintSymbol z(s->ZintType);
    const int length = int(std::strlen(s->Text));
    if (ZBarcode_Encode_and_Buffer(z.Symbol, Bytes(s->Text), length, 0) >= ZINT_ERROR) {
        state.SkipWithError(z.Symbol->errtxt);
        return;
    }
    for (auto _ : state) {
        ZBarcode_Clear(z.Symbol);
        benchmark::DoNotOptimize(ZBarcode_Encode_and_Buffer(z.Symbol, Bytes(s->Text), length, 0));
    }
    state.counters["pixels"] = double(z.Symbol->bitmap_width) * z.Symbol->bitmap_height;
}

// The floor must write exactly what the engine writes.
bool FloorAgreesWithEngine()
{
    TBarcode b = Ours(Symbols[0]);
    std::array<char, 59> out{};
    floor13::Encode(Symbols[0].Text, out.data());
    return b.EncodeLines() == std::string(out.data(), out.size());
}

void RegisterAll()
{
    for (const Symbol& s : Symbols) {
        const std::string n = s.Name;
        benchmark::RegisterBenchmark(("EncodeLines/" + n + "/ours").c_str(), OursEncodeLines, &s);
        benchmark::RegisterBenchmark(("EncodeLines/" + n + "/zint").c_str(), ZintEncode, &s);
        benchmark::RegisterBenchmark(("EncodeLines/" + n + "/zxing").c_str(), ZXingEncode, &s);
    }
    benchmark::RegisterBenchmark("EncodeLines/EAN-13/floor", FloorEAN13);
    for (const Symbol& s : Symbols) {
        const std::string n = s.Name;
        benchmark::RegisterBenchmark(("PaintTo/" + n + "/ours").c_str(), OursPaintTo, &s, false, Fill::Band);
        benchmark::RegisterBenchmark(("PaintTo/" + n + "/ours+painter").c_str(), OursPaintTo, &s, true, Fill::Band);
        benchmark::RegisterBenchmark(("PaintTo/" + n + "/fillRect").c_str(), OursPaintTo, &s, false, Fill::Painter);
        benchmark::RegisterBenchmark(("PaintTo/" + n + "/zint").c_str(), ZintBuffer, &s);
    }
    benchmark::RegisterBenchmark("Redraw/EAN-13/ours", WindowRedraw, Fill::Band, false);
    benchmark::RegisterBenchmark("Redraw/EAN-13/scene", WindowRedraw, Fill::Band, true);
    benchmark::RegisterBenchmark("Redraw/EAN-13/fillRect", WindowRedraw, Fill::Painter, false);
}

// Keeps the median of every benchmark (or its single run without
// repetitions) for the closing table.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> Medians;  // nanoseconds
    bool Failed = false;                    // a row could not run

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs) {
            if (r.error_occurred) {
                Failed = true;
                continue;
            }
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            const bool single = r.run_type == Run::RT_Iteration && r.repetitions <= 1;
            if (median || single)
                Medians[r.run_name.function_name] = r.GetAdjustedRealTime() * Scale(r.time_unit);
        }
        ConsoleReporter::ReportRuns(runs);
    }

private:
    static double Scale(benchmark::TimeUnit unit)
    {
        switch (unit) {
        case benchmark::kSecond: return 1e9;
        case benchmark::kMillisecond: return 1e6;
        case benchmark::kMicrosecond: return 1e3;
        default: return 1;
        }
    }
};

void PrintRatios(const MedianReporter& reporter)
{
    const auto get = [&](const std::string& name) {
        const auto it = reporter.Medians.find(name);
        return it == reporter.Medians.end() ? 0.0 : it->second;
    };
    const auto ratio = [](double a, double b) { return a > 0 && b > 0 ? a / b : 0.0; };
    std::printf("\nMedians in ns; ratios are the peer's time over ours (above 1: we are faster).\n");
    std::printf("%-24s %10s %10s %10s %10s %10s %10s\n", "", "ours", "zint", "zxing", "zint/ours",
                "zxing/ours", "ours/floor");
    for (const Symbol& s : Symbols) {
        const std::string n = s.Name;
        const double ours = get("EncodeLines/" + n + "/ours");
        const double zint = get("EncodeLines/" + n + "/zint");
        const double zxing = get("EncodeLines/" + n + "/zxing");
        const double floor = n == "EAN-13" ? get("EncodeLines/EAN-13/floor") : 0.0;
        std::printf("%-24s %10.1f %10.1f %10.1f %10.2f %10.2f", ("EncodeLines " + n).c_str(), ours, zint,
                    zxing, ratio(zint, ours), ratio(zxing, ours));
        if (floor > 0)
            std::printf(" %10.2f  (floor %.1f ns)", ratio(ours, floor), floor);
        std::printf("\n");
    }
    for (const Symbol& s : Symbols) {
        const std::string n = s.Name;
        const double zint = get("PaintTo/" + n + "/zint");
        for (const std::string row : {"ours", "ours+painter", "fillRect"}) {
            const double ours = get("PaintTo/" + n + "/" + row);
            std::printf("%-24s %10.1f %10.1f %10s %10.2f\n", ("PaintTo " + n + " " + row).c_str(), ours, zint, "",
                        ratio(zint, ours));
        }
    }
    for (const char* row : {"ours", "fillRect"})
        std::printf("%-24s %10.1f\n", ("Redraw EAN-13 " + std::string(row)).c_str(),
                    get("Redraw/EAN-13/" + std::string(row)));
}

// The machine changes speed within seconds, and the repetitions above may
// catch ours in a fast spell and libzint in a slow one. Here the two take
// turns every few hundred microseconds, each round's ratio is kept, and
// their median is printed; a spell of either speed falls on both.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

template <class Paint>
double RoundNanoseconds(const Paint& paint, int calls)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i) {
        paint();
        benchmark::ClobberMemory();
    }
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / calls;
}

bool PrintPairedPaintTo()
{
    constexpr int Rounds = 301, Calls = 100;
    std::printf("\nPaintTo, paired: %d rounds of %d calls of ours (canvas kept), then of libzint; medians in ns\n"
                "and the median of the rounds' ratios (10th to 90th percentile).\n", Rounds, Calls);
    for (const Symbol& s : Symbols) {
        TBarcode b = OursForPainting(s);
        ZintSymbol z(s.ZintType);
        const int length = int(std::strlen(s.Text));
        std::vector<double> ours, zint, ratios;
        try {
            QImage image(b.Width(), PaintHeight + 1, QImage::Format_RGB32);
            QPainter painter(&image);
            TQtCanvas canvas(painter);
            for (int r = 0; r < Rounds; ++r) {
                ours.push_back(RoundNanoseconds([&] { b.PaintTo(canvas); }, Calls));
                zint.push_back(RoundNanoseconds(
                    [&] {
                        ZBarcode_Clear(z.Symbol);
                        if (ZBarcode_Encode_and_Buffer(z.Symbol, Bytes(s.Text), length, 0) >= ZINT_ERROR)
                            throw Exception(z.Symbol->errtxt);
                    },
                    Calls));
                ratios.push_back(zint.back() / ours.back());
            }
        } catch (const Exception& e) {
            std::fprintf(stderr, "bench_engine: paired PaintTo %s: %s\n", s.Name, e.what());
            return false;
        }
        std::sort(ratios.begin(), ratios.end());
        std::printf("%-24s %10.1f %10.1f %10.2f  (%.2f to %.2f)\n", ("PaintTo " + std::string(s.Name)).c_str(),
                    Median(ours), Median(zint), ratios[Rounds / 2], ratios[Rounds / 10], ratios[Rounds * 9 / 10]);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);  // fonts for the canvas

    if (!FloorAgreesWithEngine()) {
        std::fprintf(stderr, "bench_engine: the floor encoder disagrees with EncodeLines\n");
        return 1;
    }

    // Defaults first, so that flags on the command line win.
    std::vector<char*> args{argv[0]};
    std::string defaults[] = {"--benchmark_repetitions=15", "--benchmark_enable_random_interleaving=true",
                              "--benchmark_report_aggregates_only=true", "--benchmark_min_time=0.05"};
    for (std::string& d : defaults)
        args.push_back(d.data());
    for (int i = 1; i < argc; ++i)
        args.push_back(argv[i]);
    int n = int(args.size());
    benchmark::Initialize(&n, args.data());
    if (benchmark::ReportUnrecognizedArguments(n, args.data()))
        return 1;

    RegisterAll();
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintRatios(reporter);
    // Only when the painting rows ran, so that a filter keeps a run short.
    const bool painted = std::any_of(reporter.Medians.begin(), reporter.Medians.end(),
                                     [](const auto& m) { return m.first.starts_with("PaintTo/"); });
    const bool paired = !painted || PrintPairedPaintTo();
    benchmark::Shutdown();
    return reporter.Failed || !paired ? 1 : 0;
}
