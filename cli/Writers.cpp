// SVG, PNG and PDF through the Qt canvas adapter. Every format draws the
// picture the window would show (the caption font at 96 dots per canvas
// pixel inch), framed by the quiet zone; PNG scales it by whole pixels, SVG
// and PDF to the physical size the narrow module asks for.
#include "Writers.h"

#include <algorithm>
#include <cmath>

#include <QBuffer>
#include <QByteArray>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "Frame.h"
#include "Guarded.h"
#include "QtCanvas.h"
#include "ScanVerdict.h"
#include "SparseCanvas.h"
#include "SvgDevice.h"

namespace qelvo::cli {

namespace {

constexpr int CanvasDpi = 96;

QFont CaptionFont()
{
    QFont font = QGuiApplication::font();
    font.setPointSize(4);
    return font;
}

// The text cells of the captions, as TQtCanvas lays them out.
void AddCaptions(TBarcode& barcode, TBox& box)
{
    if (barcode.ShowText == bcoNone)
        return;
    QImage probe(1, 1, QImage::Format_RGB32);
    probe.setDotsPerMeterX(qRound(CanvasDpi / 0.0254));
    probe.setDotsPerMeterY(qRound(CanvasDpi / 0.0254));
    const QFontMetrics fm(CaptionFont(), &probe);
    const auto addCell = [&](std::string_view text, int y) {
        const QString s = QString::fromUtf8(text.data(), qsizetype(text.size()));
        box.Add(0, y);
        // A pixel of slack for rounding between metrics and painting.
        box.Add(fm.horizontalAdvance(s) + 1, y + fm.height() + 1);
    };
    if (barcode.ShowText == bcoCode || barcode.ShowText == bcoBoth)
        addCell(barcode.CaptionText(), 0);
    if (barcode.ShowText == bcoTyp || barcode.ShowText == bcoBoth)
        addCell(barcode.TypeCaption(), 14);
}

// Encodes (and may throw the engine's exceptions) and sets Left and Top.
TFrame PlaceSymbol(TBarcode& barcode, const TPictureSettings& settings)
{
    TBox box = SymbolBox(barcode);
    AddCaptions(barcode, box);
    return FrameAround(barcode, box, settings);
}

void PaintSymbol(TBarcode& barcode, QPainter& painter, const TFrame& frame, int scale)
{
    painter.fillRect(QRect(0, 0, frame.Width * scale, frame.Height * scale), ToQColor(clWhite));
    TQtCanvas canvas(painter, scale);
    if (!QuarterTurn(barcode.Angle)) {
        barcode.PaintTo(canvas);
        return;
    }
    TSparseCanvas sparse(canvas, clWhite);
    barcode.PaintTo(sparse);
}

std::string ToStd(const QByteArray& bytes) { return std::string(bytes.constData(), std::size_t(bytes.size())); }

std::string Png(TBarcode& barcode, const TPictureSettings& settings)
{
    const TFrame frame = PlaceSymbol(barcode, settings);
    const auto [w, h] = PngPixels(frame, settings.Scale);
    QImage image(int(w), int(h), QImage::Format_RGB32);
    if (image.isNull())
        throw EPictureTooLarge("not enough memory for a picture of " + std::to_string(w) + " x " +
                               std::to_string(h) + " pixels");
    // TQtCanvas enlarges the font by the scale itself.
    image.setDotsPerMeterX(qRound(CanvasDpi / 0.0254));
    image.setDotsPerMeterY(qRound(CanvasDpi / 0.0254));
    {
        QPainter painter(&image);
        PaintSymbol(barcode, painter, frame, settings.Scale);
    }
    // Without captions the picture is pure black and white.
    QImage stored = image.convertToFormat(barcode.ShowText == bcoNone ? QImage::Format_Mono
                                                                      : QImage::Format_Grayscale8,
                                          Qt::ThresholdDither);
    stored.setDotsPerMeterX(qRound(settings.Dpi / 0.0254));
    stored.setDotsPerMeterY(qRound(settings.Dpi / 0.0254));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!stored.save(&buffer, "PNG"))
        throw std::runtime_error("the PNG encoder failed");
    return ToStd(bytes);
}

std::string Svg(TBarcode& barcode, const TPictureSettings& settings)
{
    const TFrame frame = PlaceSymbol(barcode, settings);
    const double mm = CanvasPixelMm(barcode, settings);
    TSvgDevice device(frame.Width, frame.Height, frame.Width * mm, frame.Height * mm, CanvasDpi,
                      std::string(barcode.TypeCaption()));
    {
        QPainter painter(&device);
        PaintSymbol(barcode, painter, frame, 1);
    }
    return device.Document();
}

// Sizes the next page to the symbol and maps canvas pixels onto it. PDF
// pages come in whole points, so the page is rounded up and the white
// margin at the right and bottom grows by less than a point; the modules
// keep their exact size.
void BeginPdfPage(QPdfWriter& writer, QPainter& painter, TBarcode& barcode, const TFrame& frame,
                  const TPictureSettings& settings, bool first, bool paint = true)
{
    const double mm = CanvasPixelMm(barcode, settings);
    const auto points = [](double millimetres) { return std::ceil(millimetres / 25.4 * 72 - 1e-9); };
    const QPageSize size(QSizeF(points(frame.Width * mm), points(frame.Height * mm)), QPageSize::Point, QString(),
                         QPageSize::ExactMatch);
    writer.setPageSize(size);
    if (first) {
        if (!painter.begin(&writer))
            throw std::runtime_error("the PDF writer failed to start");
    } else if (!writer.newPage()) {
        throw std::runtime_error("the PDF writer failed to add a page");
    }
    painter.resetTransform();
    const double devicePerCanvas = mm / 25.4 * writer.resolution();
    painter.scale(devicePerCanvas, devicePerCanvas);
    if (paint)
        PaintSymbol(barcode, painter, frame, 1);
}

std::string Pdf(TBarcode* const* pages, std::size_t count, const TPictureSettings& settings)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(CanvasDpi);
        writer.setCreator(QStringLiteral("qelvo-barcode-cli"));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        QPainter painter;
        // A missing page (a failed line) is left blank, at the size of
        // the nearest page before it (or the first).
        TBarcode* sized = *std::find_if(pages, pages + count, [](TBarcode* p) { return p != nullptr; });
        for (std::size_t i = 0; i < count; ++i) {
            sized = pages[i] ? pages[i] : sized;
            const TFrame frame = PlaceSymbol(*sized, settings);
            BeginPdfPage(writer, painter, *sized, frame, settings, i == 0, pages[i] != nullptr);
        }
        if (painter.isActive() && !painter.end())
            throw std::runtime_error("the PDF writer failed to finish");
    }
    return ToStd(bytes);
}

QGuiApplication* Application = nullptr;
int ArgC = 1;
char ArgV0[] = "qelvo-barcode-cli";
char* ArgV[] = {ArgV0, nullptr};

// Qt's own notes (missing runtime folder, font fallbacks) are not the
// user's business; only failures get through.
void QuietMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "qelvo-barcode-cli: Qt: %s\n", qPrintable(message));
}

std::string Start()
{
    if (Application)
        return {};
    qInstallMessageHandler(QuietMessages);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Application = new QGuiApplication(ArgC, ArgV);
    return {};
}

TExitStatus Draw(TBarcode& barcode, TFormat format, const TPictureSettings& settings, std::string& out,
                 std::string& error)
{
    return Guarded(error, [&] {
        switch (format) {
        case TFormat::Svg: out = Svg(barcode, settings); break;
        case TFormat::Png: out = Png(barcode, settings); break;
        case TFormat::Pdf: {
            TBarcode* page = &barcode;
            out = Pdf(&page, 1, settings);
            break;
        }
        default: throw std::logic_error("not a drawing format");
        }
    });
}

TExitStatus DrawPdfPages(TBarcode* const* pages, std::size_t count, const TPictureSettings& settings,
                         std::string& out, std::string& error)
{
    return Guarded(error, [&] { out = Pdf(pages, count, settings); });
}

TExitStatus Verify(const TBarcode& barcode, bool& asTyped, std::string& verdict, std::string& error)
{
    return Guarded(error, [&] {
        const TScanResult result = CheckScan(barcode, barcode.Text);
        asTyped = result.Outcome == TScanOutcome::ReadsAsTyped;
        verdict = ScanVerdict(result, barcode);
    });
}

constexpr TWriterApi Api{WriterApiVersion, &Start, &Draw, &DrawPdfPages, &Verify};

}  // namespace

}  // namespace qelvo::cli

extern "C" __attribute__((visibility("default"))) const qelvo::cli::TWriterApi* qelvo_cli_writers()
{
    return &qelvo::cli::Api;
}
