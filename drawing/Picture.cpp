// SPDX-License-Identifier: MIT
// The public calls: the options checked and turned into the settings the
// canvases take, on a copy of the caller's barcode.
#include "Picture.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "PdfPage.h"
#include "PdfWriter.h"
#include "Pictures.h"
#include "PngFile.h"

namespace qelvo {

namespace {

using namespace drawing;

[[noreturn]] void Refuse(const std::string& what) { throw std::invalid_argument("picture options: " + what); }

// The bar height the options ask for in pixels of `modul` to the module
// (0: the default).
std::int32_t BarHeightPixels(const TPictureOptions& o, std::int32_t modul)
{
    if (!(o.BarHeightMm > 0))
        return o.BarHeight;
    const double pixels = std::round(o.BarHeightMm / o.XDimensionMm * modul);
    if (!(pixels >= 1 && pixels <= 100000))
        Refuse("the bar height comes to " + std::to_string(std::llround(pixels)) +
               " pixels; it must be from 1 to 100000");
    return static_cast<std::int32_t>(pixels);
}

// The symbol's settings as the options draw it, and the settings of its
// picture.
struct TPrepared {
    TBarcodeSettings Barcode;
    TPictureSettings Settings;
};

TPrepared Prepare(const TBarcodeSettings& barcode, const TPictureOptions& o)
{
    if (!(o.XDimensionMm > 0 && o.XDimensionMm <= 100))
        Refuse("the X-dimension must be above 0 mm and at most 100 mm");
    if (o.ModulePixels < 0 || o.ModulePixels > 49)
        Refuse("a module is 1 to 49 pixels wide (0: the barcode's)");
    if (o.BarHeight < 0 || o.BarHeight > 100000 || !(o.BarHeightMm >= 0 && o.BarHeightMm <= 10000))
        Refuse("a bar height is 1 to 100000 pixels or above 0 mm (0: the default)");
    if (o.QuietZone < -1 || o.QuietZone > 1000)
        Refuse("a quiet zone is 0 to 1000 modules (-1: the symbology's)");
    if (o.Scale < 1 || o.Scale > 100)
        Refuse("the scale is 1 to 100 pixels a picture pixel");
    if (o.Dpi < 0 || o.Dpi > 100000)
        Refuse("the resolution is 1 to 100000 dots per inch (0: from the X-dimension)");
    const bool classic = o.Layout == plClassic;
    if (!classic && o.Layout != plStandard)
        Refuse("no such layout");
    TPrepared p{barcode, {}};
    if (o.ModulePixels > 0)
        p.Barcode.SetModul(o.ModulePixels);
    if (o.Foreground)
        p.Barcode.ColorBar = *o.Foreground;
    if (o.Background)
        p.Barcode.Color = *o.Background;
    const std::int32_t height = BarHeightPixels(o, p.Barcode.Modul());
    TPictureSettings& s = p.Settings;
    s.Layout = classic ? TLayoutKind::Classic : TLayoutKind::Standard;
    s.QuietZone = o.QuietZone < 0 && classic ? ClassicQuietZone : o.QuietZone;
    s.Scale = o.Scale;
    s.XDimMm = o.XDimensionMm;
    s.Dpi = o.Dpi;
    s.ShowText = o.ShowText;
    s.Code39Stars = o.Code39Stars;
    s.BearerFrame = o.BearerFrame;
    if (classic) {
        if (height > 0)
            p.Barcode.Height = height;
    } else {
        // The standard layout is upright.
        p.Barcode.Angle = 0;
        s.BarHeight = height;
    }
    return p;
}

// The symbol drawn as the options say: the one given, unless they ask
// for another module width, which encodes again.
TEncodedSymbol Drawn(const TEncodedSymbol& symbol, const TBarcodeSettings& look)
{
    return SameEncoding(look, symbol.Settings()) ? symbol.WithLook(look) : Encode(look);
}

// SVG and PDF have no pixel grid: where the pixels would draw a symbol's
// wide elements at another N than its Ratio, the standard layout is drawn
// on finer units (VectorModule), a bar height given in pixels scaled to
// them; none where the pixels draw it. The classic picture is the engine's
// drawing, on its pixels.
struct TOnUnits {
    TEncodedSymbol Symbol;
    TPictureSettings Settings;
};

std::optional<TOnUnits> OnVectorUnits(const TEncodedSymbol& drawn, const TPrepared& p, const TPictureOptions& o)
{
    if (o.Layout != plStandard)
        return std::nullopt;
    const std::int32_t pixels = drawn.Settings().Modul();
    const std::int32_t units = VectorModule(drawn);
    if (units == pixels)
        return std::nullopt;
    TBarcodeSettings barcode = p.Barcode;
    barcode.SetModul(units);
    TPictureSettings settings = p.Settings;
    if (o.BarHeightMm > 0)
        settings.BarHeight = BarHeightPixels(o, units);
    else if (o.BarHeight > 0)
        settings.BarHeight = static_cast<std::int32_t>(std::lround(double(o.BarHeight) * units / pixels));
    return TOnUnits{Encode(barcode), settings};
}

void CheckFormat(TPictureFormat format)
{
    if (format != pfPdf && format != pfSvg && format != pfPng)
        Refuse("no such format");
}

// Digits drawn one by one read as their groups: a space where the step
// from the last string is wider than a character's step in a group on that
// line (an add-on's digits stand further apart than the symbol's), or
// where a line ends.
std::string LayoutText(const std::vector<TLayoutText>& texts)
{
    const auto sameLine = [&](std::size_t i) { return texts[i].Cell.Y == texts[i - 1].Cell.Y; };
    const auto step = [&](std::size_t i) { return texts[i].Cell.X - texts[i - 1].Cell.X; };
    std::string text;
    for (std::size_t first = 0, end = 0; first < texts.size(); first = end) {
        std::int32_t pitch = 0;
        for (end = first + 1; end < texts.size() && sameLine(end); ++end)
            pitch = pitch == 0 ? step(end) : std::min(pitch, step(end));
        for (std::size_t i = first; i < end; ++i) {
            if (i > 0 && (i == first || 4 * step(i) > 5 * pitch))
                text += ' ';
            text += texts[i].Text;
        }
    }
    return text;
}

// The classic picture's captions, the code's before the type's.
std::string CaptionsText(const TEncodedSymbol& symbol)
{
    const TBarcodeOption show = symbol.Settings().ShowText;
    std::string text;
    if (show == bcoCode || show == bcoBoth)
        text = symbol.CaptionText();
    if (show == bcoTyp || show == bcoBoth)
        text += (text.empty() ? "" : " ") + std::string(symbol.TypeCaption());
    return text;
}

// A symbol placed on the units of its picture.
struct TLaidOut {
    TEncodedSymbol Symbol;  // moved into its place
    TPictureSettings Settings;
    TPlacement Placement;

    TLaidOut(TEncodedSymbol symbol, const TPictureSettings& settings, const std::string& addOn)
        : Symbol(std::move(symbol)), Settings(settings), Placement(PlaceSymbol(Symbol, Settings, addOn))
    {
    }

    TRaster Raster() const { return RasterOf(Symbol, Placement, Settings.Scale); }
};

}  // namespace

struct TPlacedPicture::TImpl {
    TLaidOut Pixels;                 // the PNG's
    std::optional<TLaidOut> Vector;  // SVG's and PDF's, where their units differ

    const TLaidOut& For(TPictureFormat format) const { return format != pfPng && Vector ? *Vector : Pixels; }

    std::string File(TPictureFormat format) const
    {
        const TLaidOut& laid = For(format);
        switch (format) {
        case pfPdf:
            return OnePageDocument(
                TPdfWriter::DrawPlaced(laid.Symbol, laid.Placement, laid.Settings, TContentStream::Plain));
        case pfSvg:
            return SvgOf(laid.Symbol, laid.Placement, laid.Settings);
        case pfPng: {
            // Two colours other than black on white come back through a
            // palette.
            const TBarcodeSettings& look = laid.Symbol.Settings();
            const TPngColours colours{look.ColorBar, look.Color};
            const bool coloured = colours.Bars != clBlack || colours.Background != clWhite;
            return EncodePng(laid.Raster(), PngPixelsPerMetre(look, laid.Settings), coloured ? &colours : nullptr);
        }
        }
        Refuse("no such format");
    }

    TPdfPage Page() const
    {
        const TLaidOut& laid = For(pfPdf);
        TPdfPage page;
        page.FImpl = std::make_shared<const TPdfPage::TImpl>(TPdfPage::TImpl{
            TPdfWriter::DrawPlaced(laid.Symbol, laid.Placement, laid.Settings, TContentStream::Deflated)});
        return page;
    }
};

namespace {

// The symbol placed as the prepared options say, and on the vector
// formats' own units where they differ.
std::shared_ptr<const TPlacedPicture::TImpl> Place(TEncodedSymbol symbol, const TPrepared& p,
                                                    const TPictureOptions& options)
{
    std::optional<TOnUnits> fine = OnVectorUnits(symbol, p, options);
    TPlacedPicture::TImpl placed{TLaidOut(std::move(symbol), p.Settings, options.AddOn), std::nullopt};
    if (fine)
        placed.Vector.emplace(std::move(fine->Symbol), fine->Settings, options.AddOn);
    return std::make_shared<const TPlacedPicture::TImpl>(std::move(placed));
}

}  // namespace

TPlacedPicture::TPlacedPicture(const TEncodedSymbol& symbol, const TPictureOptions& options)
{
    const TPrepared p = Prepare(symbol.Settings(), options);
    FImpl = Place(Drawn(symbol, p.Barcode), p, options);
}

TPlacedPicture::~TPlacedPicture() = default;
TPlacedPicture::TPlacedPicture(const TPlacedPicture&) = default;
TPlacedPicture& TPlacedPicture::operator=(const TPlacedPicture&) = default;
TPlacedPicture::TPlacedPicture(TPlacedPicture&&) noexcept = default;
TPlacedPicture& TPlacedPicture::operator=(TPlacedPicture&&) noexcept = default;

std::string TPlacedPicture::File(TPictureFormat format) const
{
    CheckFormat(format);
    return FImpl->File(format);
}

TGreyPicture TPlacedPicture::Grey(TPictureFormat format) const
{
    const TLaidOut& laid = FImpl->For(format);
    const TRaster raster = laid.Raster();
    const TBarcodeSettings& look = laid.Symbol.Settings();
    TGreyPicture picture;
    picture.Width = raster.Width();
    picture.Height = raster.Height();
    // The rows as the raster holds them, each behind its filter byte.
    picture.Stride = picture.Width + 1;
    const std::string_view rows = raster.FilteredRows();
    picture.Pixels.assign(rows.begin(), rows.end());
    picture.PixelsPerMetre = PngPixelsPerMetre(look, laid.Settings);
    picture.BarGrey = drawing::Grey(look.ColorBar);
    picture.BackgroundGrey = drawing::Grey(look.Color);
    return picture;
}

TGreyPicture TPlacedPicture::Grey() const { return Grey(pfPng); }

const TEncodedSymbol& TPlacedPicture::SymbolOf(TPictureFormat format) const { return FImpl->For(format).Symbol; }

TPdfPage TPlacedPicture::Page() const { return FImpl->Page(); }

TPictureSize TPlacedPicture::Size() const
{
    const TLaidOut& placed = FImpl->Pixels;
    const TBarcodeSettings& look = placed.Symbol.Settings();
    const TPixels png = PngPixels(placed.Placement.Frame, placed.Settings.Scale);
    const double mm = CanvasPixelMm(look, placed.Settings);
    TPictureSize size;
    size.Width = png.Width;
    size.Height = png.Height;
    size.WidthMm = placed.Placement.Frame.Width * mm;
    size.HeightMm = placed.Placement.Frame.Height * mm;
    if (const std::optional<TLayout>& layout = placed.Placement.Layout) {
        size.QuietZoneLeft = layout->QuietZoneLeft / look.Modul();
        size.QuietZoneRight = layout->QuietZoneRight / look.Modul();
        size.Text = LayoutText(layout->Texts);
    } else {
        size.QuietZoneLeft = size.QuietZoneRight = placed.Settings.QuietZone;
        size.Text = CaptionsText(placed.Symbol);
    }
    return size;
}

std::string MakePicture(const TBarcode& barcode, const TPictureOptions& options)
{
    const TPrepared p = Prepare(barcode, options);
    CheckFormat(options.Format);
    return Place(Encode(p.Barcode), p, options)->File(options.Format);
}

std::string MakePicture(const TEncodedSymbol& symbol, const TPictureOptions& options)
{
    const TPrepared p = Prepare(symbol.Settings(), options);
    CheckFormat(options.Format);
    return Place(Drawn(symbol, p.Barcode), p, options)->File(options.Format);
}

TGreyPicture MakeGreyPicture(const TEncodedSymbol& symbol, const TPictureOptions& options)
{
    return TPlacedPicture(symbol, options).Grey(options.Format);
}

TEncodedSymbol DrawnSymbol(const TEncodedSymbol& symbol, const TPictureOptions& options)
{
    const TPrepared p = Prepare(symbol.Settings(), options);
    TEncodedSymbol drawn = Drawn(symbol, p.Barcode);
    if (options.Format == pfPng)
        return drawn;
    std::optional<TOnUnits> fine = OnVectorUnits(drawn, p, options);
    return fine ? std::move(fine->Symbol) : drawn;
}

std::uint8_t GreyOf(TColor colour) { return Grey(colour); }

TPdfPage::TPdfPage() = default;
TPdfPage::~TPdfPage() = default;
TPdfPage::TPdfPage(const TPdfPage&) = default;
TPdfPage& TPdfPage::operator=(const TPdfPage&) = default;
TPdfPage::TPdfPage(TPdfPage&&) noexcept = default;
TPdfPage& TPdfPage::operator=(TPdfPage&&) noexcept = default;

TPdfDocument::TPdfDocument(TByteSink& sink) : FWriter(std::make_unique<TPdfWriter>(sink)) {}

TPdfDocument::~TPdfDocument() = default;

TPdfPage TPdfDocument::DrawPage(const TBarcode& barcode, const TPictureOptions& options)
{
    const TPrepared p = Prepare(barcode, options);
    return Place(Encode(p.Barcode), p, options)->Page();
}

TPdfPage TPdfDocument::DrawPage(const TEncodedSymbol& symbol, const TPictureOptions& options)
{
    return TPlacedPicture(symbol, options).Page();
}

TPdfPage TPdfDocument::DrawNote(std::string_view line)
{
    TPdfPage page;
    page.FImpl = std::make_shared<const TPdfPage::TImpl>(TPdfPage::TImpl{TPdfWriter::DrawNotePage(line)});
    return page;
}

void TPdfDocument::Add(const TPdfPage& page)
{
    if (!page.FImpl)
        throw std::invalid_argument("a PDF page that was never drawn");
    FWriter->Add(page.FImpl->Page);
}

void TPdfDocument::Finish() { FWriter->Finish(); }

std::size_t TPdfDocument::PageCount() const { return FWriter->PageCount(); }

}  // namespace qelvo
