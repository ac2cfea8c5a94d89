#include "QtCanvas.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <numeric>

#include <QFontMetrics>
#include <QPen>
#include <QPoint>
#include <QPolygon>
#include <QString>

namespace qelvo {

QColor ToQColor(TColor c)
{
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

TColor FromQColor(const QColor& c)
{
    return static_cast<TColor>(c.red()) | (static_cast<TColor>(c.green()) << 8) |
           (static_cast<TColor>(c.blue()) << 16);
}

namespace {

// TColor is 0x00BBGGRR; the image holds opaque 0xAARRGGBB.
quint32 ToPixel(TColor c)
{
    // Swapping the bytes gives 0xRRGGBB00: three instructions a stripe.
    return 0xFF000000u | __builtin_bswap32(c) >> 8;
}

// Beyond any device's pixels, far inside int.
constexpr std::int64_t DeviceLimit = 1 << 24;

// A 32-bit image whose pixels hold 0xAARRGGBB with opaque alpha for an
// opaque colour, in every one of these formats.
QImage* WritableImage(QPainter& painter)
{
    QPaintDevice* device = painter.device();
    if (!device || device->devType() != QInternal::Image)
        return nullptr;
    auto* image = static_cast<QImage*>(device);
    switch (image->format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return image;
    default:
        return nullptr;
    }
}

using FourPixels = quint32 __attribute__((vector_size(16)));

// At least `count` pixels from `at` on, eight or a multiple of four: fewer
// and wider stores than one pixel at a time, and no loop for narrow bars.
// It writes at most this many pixels beyond them.
constexpr std::int64_t FillAheadOverrun = 7;

void FillAhead(quint32* at, std::int32_t count, quint32 pixel)
{
    const FourPixels four = {pixel, pixel, pixel, pixel};
    std::memcpy(at, &four, sizeof four);
    std::memcpy(at + 4, &four, sizeof four);
    for (std::int32_t i = 8; i < count; i += 4)
        std::memcpy(at + i, &four, sizeof four);
}

// Stripes left to right into a row that holds all `width` pixels of them:
// each may write beyond itself what the next ones write over. Every stripe
// followed by as many pixels of others as FillAhead may overrun is filled
// ahead; only the last few are filled exactly.
void WriteRow(quint32* __restrict at, std::span<const TStripe> stripes)
{
    std::size_t ahead = stripes.size();
    for (std::int64_t after = 0; ahead > 0 && after < FillAheadOverrun; --ahead)
        after += stripes[ahead - 1].Width;
    for (const TStripe& s : stripes.first(ahead)) {
        const std::int32_t width = s.Width;
        FillAhead(at, width, ToPixel(s.Color));
        at += width;
    }
    for (const TStripe& s : stripes.subspan(ahead)) {
        std::fill_n(at, s.Width, ToPixel(s.Color));
        at += s.Width;
    }
}

// Stripes from column x on, rightwards or leftwards, into a row of
// `columns` pixels that holds only some of them.
void WriteClippedRow(quint32* row, int columns, std::int64_t x, bool forwards, std::span<const TStripe> stripes)
{
    for (const TStripe& s : stripes) {
        const std::int64_t l = forwards ? x : x - s.Width + 1;
        const std::int64_t r = forwards ? x + s.Width - 1 : x;
        x = forwards ? r + 1 : l - 1;
        const std::int64_t from = std::max<std::int64_t>(l, 0), to = std::min<std::int64_t>(r, columns - 1);
        if (from <= to)
            std::fill(row + from, row + to + 1, ToPixel(s.Color));
    }
}

// Where the compiler can choose at load time, the copies below also come
// in a version with 32-byte registers, taken on processors that have them.
#if defined(__x86_64__) && defined(__ELF__)
#define QELVO_WITH_WIDE_REGISTERS __attribute__((target_clones("avx2", "default")))
#else
#define QELVO_WITH_WIDE_REGISTERS
#endif

using Block = quint32 __attribute__((vector_size(32)));
constexpr std::size_t BlocksHeld = 6;  // few enough to stay in registers

// `Blocks` blocks of the row at `from` into `rows` rows from `to` on,
// `stride` bytes apart. They are read once into registers and stored from
// there: a copy per row would read them again for every row, and the image
// rarely fits the first-level cache.
template <std::size_t Blocks>
inline void CopyBlocks(const uchar* from, uchar* to, qsizetype stride, int rows)
{
    Block held[Blocks];
#pragma GCC unroll 8
    for (std::size_t k = 0; k < Blocks; ++k)
        std::memcpy(&held[k], from + k * sizeof(Block), sizeof(Block));
#pragma GCC unroll 4
    for (int y = 0; y < rows; ++y, to += stride) {
#pragma GCC unroll 8
        for (std::size_t k = 0; k < Blocks; ++k)
            std::memcpy(to + k * sizeof(Block), &held[k], sizeof(Block));
    }
}

// `bytes` (at least one block) from `from` into `rows` rows from `to` on,
// all of them as far from a 32-byte boundary. Stores that cross no such
// boundary are markedly cheaper, so the blocks between the rows' first and
// last boundary are stored aligned; a block at either end covers what lies
// beyond them, overlapping its neighbour where both hold the same bytes.
QELVO_WITH_WIDE_REGISTERS
void CopyAligned(const uchar* from, uchar* to, qsizetype stride, std::size_t bytes, int rows)
{
    constexpr std::uintptr_t Align = sizeof(Block);
    uchar* const end = to + bytes;
    uchar* at = to + (-reinterpret_cast<std::uintptr_t>(to) & (Align - 1));
    uchar* const last = end - (reinterpret_cast<std::uintptr_t>(end) & (Align - 1));
    const auto source = [&](const uchar* p) { return from + (p - to); };
    if (at != to)
        CopyBlocks<1>(from, to, stride, rows);
    for (; last - at >= std::ptrdiff_t(BlocksHeld * sizeof(Block)); at += BlocksHeld * sizeof(Block))
        CopyBlocks<BlocksHeld>(source(at), at, stride, rows);
    switch ((last - at) / sizeof(Block)) {
    case 1: CopyBlocks<1>(source(at), at, stride, rows); break;
    case 2: CopyBlocks<2>(source(at), at, stride, rows); break;
    case 3: CopyBlocks<3>(source(at), at, stride, rows); break;
    case 4: CopyBlocks<4>(source(at), at, stride, rows); break;
    case 5: CopyBlocks<5>(source(at), at, stride, rows); break;
    default: break;
    }
    if (last != end)
        CopyBlocks<1>(source(end - sizeof(Block)), end - sizeof(Block), stride, rows);
}

// `bytes` from `first` on into the `rows` rows below it. Where the stride
// is no multiple of 32 bytes, the rows lie at up to eight distances from a
// boundary; each such set of rows is copied on its own, aligned.
void CopyDown(uchar* first, qsizetype stride, std::size_t bytes, int rows)
{
    if (bytes < sizeof(Block)) {
        for (int y = 1; y <= rows; ++y)
            std::memcpy(first + y * stride, first, bytes);
        return;
    }
    const int period = int(sizeof(Block) / std::gcd(std::size_t(stride) % sizeof(Block), sizeof(Block)));
    for (int y = 1; y <= std::min(period, rows); ++y)
        CopyAligned(first, first + y * stride, stride * period, bytes, (rows - y) / period + 1);
}

}  // namespace

TQtCanvas::TQtCanvas(QPainter& painter, int scale)
    : FPainter(painter), FScale(std::max(1, scale)), FImage(WritableImage(painter))
{
    FPainter.setRenderHint(QPainter::Antialiasing, false);
    FFontColor = FromQColor(FPainter.pen().color());
    CheckDirectTarget();
}

TQtCanvas::~TQtCanvas() { CompleteRun(); }

void TQtCanvas::SetPen(const TPen& pen)
{
    if (pen == FPen)
        return;
    FPen = pen;
    FPenApplied = false;
}

void TQtCanvas::SetBrush(const TBrush& brush)
{
    if (brush == FBrush)
        return;
    FBrush = brush;
    FBrushApplied = false;
}

TFont TQtCanvas::Font() const
{
    CheckDirectTarget();
    if (!FFontKnown) {
        const QFont f = FPainter.font();
        FFont = {f.family().toStdString(), f.pointSize(), FFontColor};
        FFontKnown = true;
    }
    return FFont;
}

void TQtCanvas::SetFont(const TFont& font)
{
    // PaintTo puts the font back when it ends: its bars are all complete.
    CompleteRun();
    if (FFontKnown && font == FFont)
        return;
    QFont f = FPainter.font();
    if (!font.Name.empty())
        f.setFamily(QString::fromStdString(font.Name));
    if (font.Size > 0)
        f.setPointSize(font.Size);
    FPainter.setFont(f);
    FFontColor = font.Color;
    FFontKnown = false;
}

void TQtCanvas::ApplyState()
{
    if (!FPenApplied)
        ApplyPen();
    if (!FBrushApplied)
        ApplyBrush();
}

void TQtCanvas::ApplyPen()
{
    // A one-pixel outline makes a width-1 element a one-pixel line.
    QPen pen(ToQColor(FPen.Color));
    if (FScale == 1) {
        pen.setWidth(std::max(1, FPen.Width));
        pen.setCosmetic(true);
    } else {
        pen.setWidthF(FPen.Width * FScale);
        pen.setJoinStyle(Qt::MiterJoin);
        pen.setCapStyle(Qt::SquareCap);
    }
    FPainter.setPen(pen);
    FPenApplied = true;
}

void TQtCanvas::ApplyBrush()
{
    if (FBrush.Style == TBrushStyle::bsClear)
        FPainter.setBrush(Qt::NoBrush);
    else
        FPainter.setBrush(ToQColor(FBrush.Color));
    FBrushApplied = true;
}

// Writes the rectangle into the image's scanlines: the same pixels as
// QPainter::fillRect, much sooner.
inline bool TQtCanvas::FillImage(int left, int top, int right, int bottom, quint32 pixel)
{
    if (!FTarget.Bits)
        return false;
    left = std::max(left, 0);
    right = std::min(right, FTarget.Width - 1);
    top = std::max(top, 0);
    bottom = std::min(bottom, FTarget.Height - 1);
    if (left > right || top > bottom)
        return true;
    // A bar beside the last one on the same rows joins its run; anything
    // else completes the run first, so no later fill is copied over.
    TRun& run = FRun;
    const bool sameRows = run.Top == top && run.Bottom == bottom;
    if (sameRows && left == run.Right + 1) {
        run.Right = right;
    } else if (sameRows && right == run.Left - 1) {
        run.Left = left;
    } else {
        CompleteRun();
        run = {top, bottom, left, right};
    }
    std::fill_n(reinterpret_cast<quint32*>(FTarget.Bits + top * FTarget.Stride) + left, right - left + 1, pixel);
    return true;
}

// Upright rectangles are filled directly: the pixels they cover are known,
// and this is much faster than rasterising a polygon.
bool TQtCanvas::FillAxisAligned(const TQuad& p)
{
    if (!IsUpright(p))
        return false;
    if (FPen.Width != 1 || FBrush.Style == TBrushStyle::bsClear || FBrush.Color != FPen.Color)
        return false;
    const std::int64_t x0 = std::min(p[0].X, p[2].X), x1 = std::max(p[0].X, p[2].X);
    const std::int64_t y0 = std::min(p[0].Y, p[2].Y), y1 = std::max(p[0].Y, p[2].Y);
    const std::int64_t s = FScale;
    // Clip to what a device can hold so the rectangle arithmetic stays in int.
    const auto clip = [](std::int64_t v) { return int(std::clamp<std::int64_t>(v, -DeviceLimit, DeviceLimit)); };
    const int left = clip(x0 * s), top = clip(y0 * s);
    const int right = clip((x1 + 1) * s - 1), bottom = clip((y1 + 1) * s - 1);
    if (!FillImage(left, top, right, bottom, ToPixel(FPen.Color))) {
        CompleteRun();
        FPainter.fillRect(QRect(QPoint(left, top), QPoint(right, bottom)), ToQColor(FPen.Color));
    }
    return true;
}

// The common case: at scale 1 canvas pixels are device pixels and need no
// clipping to int, and an element filled with its outline's colour covers
// exactly its corners' bounding box.
inline bool TQtCanvas::FillScanlines(const TQuad& p)
{
    if (FPen.Width != 1 || FBrush.Style != TBrushStyle::bsSolid || FBrush.Color != FPen.Color || !IsUpright(p))
        return false;
    FillImage(std::min(p[0].X, p[2].X), std::min(p[0].Y, p[2].Y), std::max(p[0].X, p[2].X),
              std::max(p[0].Y, p[2].Y), ToPixel(FPen.Color));
    return true;
}

// Nothing between the painter and the image's pixels would change them: no
// transform, no clip, plain opaque drawing. Asking costs more than filling a
// bar, so it is asked when the canvas is made and whenever the font is read,
// which PaintTo does before it draws.
void TQtCanvas::CheckDirectTarget() const
{
    CompleteRun();
    // A shared image would detach on writing, away from the painter's copy.
    FTarget = {};
    FScanlineTarget = false;
    if (!FImage || !FImage->isDetached() || FPainter.hasClipping() || FPainter.opacity() != 1.0 ||
        FPainter.compositionMode() != QPainter::CompositionMode_SourceOver ||
        FPainter.deviceTransform().type() != QTransform::TxNone)
        return;
    FTarget = {FImage->bits(), FImage->bytesPerLine(), FImage->width(), FImage->height()};
    FScanlineTarget = FDirectFill && FScale == 1;
}

// A run of bars is written into its first row only; its other rows are that
// row's copies, made here at once.
void TQtCanvas::CompleteRun() const
{
    TRun& run = FRun;
    if (run.Top > run.Bottom)
        return;
    const qsizetype offset = run.Left * qsizetype(sizeof(quint32));
    const std::size_t bytes = std::size_t(run.Right - run.Left + 1) * sizeof(quint32);
    CopyDown(FTarget.Bits + run.Top * FTarget.Stride + offset, FTarget.Stride, bytes, run.Bottom - run.Top);
    run = {};
}

void TQtCanvas::Polygon(const TQuad& points)
{
    if (FScanlineTarget && FillScanlines(points))
        return;
    DrawPolygon(points);
}

// Stripes of one height that stand upright on the image, as a symbol's
// elements do at 0° and 180°, all cover the same rows: one row is written
// and copied to the others. Anything else goes polygon by polygon.
void TQtCanvas::FillStripes(const TStripes& stripes)
{
    const auto& items = stripes.Items;
    const bool upright = stripes.QuarterTurns % 2 == 0;
    if (!FScanlineTarget || items.empty() || !upright ||
        std::any_of(items.begin(), items.end(), [&](const TStripe& s) { return s.Top != items[0].Top; })) {
        TCanvas::FillStripes(stripes);
        return;
    }
    CompleteRun();
    WriteStripes(stripes);
    TPen pen = FPen;
    pen.Width = 1;
    pen.Color = items.back().Color;
    SetPen(pen);
    SetBrushColor(items.back().Color);
}

// The pixels each stripe's polygon would cover, clipped to the image.
void TQtCanvas::WriteStripes(const TStripes& stripes)
{
    const TQuad first = stripes.Corners(stripes.Left, stripes.Items.front());
    const int top = std::max(std::min(first[0].Y, first[1].Y), 0);
    const int bottom = std::min(std::max(first[0].Y, first[1].Y), FTarget.Height - 1);
    const std::int64_t width = stripes.Width;
    // Corner A of the first stripe is the band's leftmost column at 0° and
    // its rightmost at 180°, where the stripes follow each other leftwards.
    const bool forwards = stripes.QuarterTurns == 0;
    const std::int64_t left = forwards ? first[0].X : first[0].X - width + 1;
    const std::int64_t from = std::max<std::int64_t>(left, 0);
    const std::int64_t to = std::min<std::int64_t>(left + width - 1, FTarget.Width - 1);
    if (top > bottom || from > to)
        return;
    quint32* const row = reinterpret_cast<quint32*>(FTarget.Bits + top * FTarget.Stride);
    if (forwards && from == left && to == left + width - 1)
        WriteRow(row + left, stripes.Items);
    else
        WriteClippedRow(row, FTarget.Width, first[0].X, forwards, stripes.Items);
    // The band is a run of its own, its rows copied at once.
    FRun = {top, bottom, int(from), int(to)};
    CompleteRun();
}

// Apart from Polygon, which stays lean for the common case.
void TQtCanvas::DrawPolygon(const TQuad& points)
{
    if (FDirectFill && FillAxisAligned(points))
        return;
    CompleteRun();
    ApplyState();
    QPolygon poly;
    for (const TPoint& pt : points)
        poly << QPoint(pt.X, pt.Y);
    if (FScale == 1) {
        FPainter.drawPolygon(poly);
        return;
    }
    // Scaled: the outline is a pen one canvas pixel wide, shifted by half a
    // pixel so that it covers the same canvas pixels as at scale 1.
    FPainter.save();
    FPainter.scale(FScale, FScale);
    FPainter.translate(0.5, 0.5);
    QPen pen = FPainter.pen();
    pen.setWidthF(FPen.Width);
    FPainter.setPen(pen);
    FPainter.drawPolygon(poly);
    FPainter.restore();
}

void TQtCanvas::TextOut(std::int32_t x, std::int32_t y, std::string_view text)
{
    // A cell that starts beyond what any device holds shows nothing; leaving
    // it out keeps the cell's arithmetic within int.
    const std::int64_t left = std::int64_t(x) * FScale;
    const std::int64_t top = std::int64_t(y) * FScale;
    if (std::max(std::abs(left), std::abs(top)) > DeviceLimit)
        return;
    CompleteRun();
    const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    QFont font = FPainter.font();
    if (FScale > 1 && font.pointSize() > 0)
        font.setPointSizeF(font.pointSizeF() * FScale);
    const QFontMetrics fm(font, FPainter.device());
    const QPoint topLeft{static_cast<int>(left), static_cast<int>(top)};
    const QRect cell(topLeft, QSize(fm.horizontalAdvance(s), fm.height()));
    ApplyState();
    FPainter.save();
    FPainter.setFont(font);
    if (FBrush.Style != TBrushStyle::bsClear)
        FPainter.fillRect(cell, ToQColor(FBrush.Color));
    FPainter.setPen(ToQColor(FFontColor));
    FPainter.drawText(topLeft + QPoint(0, fm.ascent()), s);
    FPainter.restore();
}

}  // namespace qelvo
