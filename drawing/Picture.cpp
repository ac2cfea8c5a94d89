// SPDX-License-Identifier: MIT
// The public calls: the options checked and turned into the settings the
// canvases take, on a copy of the caller's barcode.
#include "Picture.h"

#include <cmath>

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

// SVG and PDF have no pixel grid: where the pixels would draw a two-width
// symbol's wide elements at another N than its Ratio, the standard layout
// is drawn on finer units (VectorModule), a bar height given in pixels
// scaled to them. The classic picture is the engine's drawing, on its pixels.
TEncodedSymbol ForFormat(TEncodedSymbol symbol, TPrepared& p, const TPictureOptions& o, TPictureFormat format)
{
    if (format == pfPng || o.Layout != plStandard)
        return symbol;
    const std::int32_t pixels = symbol.Settings().Modul();
    const std::int32_t units = VectorModule(symbol);
    if (units == pixels)
        return symbol;
    p.Barcode.SetModul(units);
    if (o.BarHeightMm > 0)
        p.Settings.BarHeight = BarHeightPixels(o, units);
    else if (o.BarHeight > 0)
        p.Settings.BarHeight = static_cast<std::int32_t>(std::lround(double(o.BarHeight) * units / pixels));
    return Encode(p.Barcode);
}

// The symbol as the prepared options draw it in `format`.
TEncodedSymbol Drawn(const TEncodedSymbol& symbol, TPrepared& p, const TPictureOptions& o, TPictureFormat format)
{
    return ForFormat(Drawn(symbol, p.Barcode), p, o, format);
}

// The picture of the prepared symbol.
std::string PictureOf(TEncodedSymbol symbol, const TPictureSettings& settings, const TPictureOptions& options)
{
    switch (options.Format) {
    case pfPdf:
        return OnePagePdf(symbol, settings, options.AddOn);
    case pfSvg: {
        const TPlacement placement = PlaceSymbol(symbol, settings, options.AddOn);
        return SvgOf(symbol, placement, settings);
    }
    case pfPng: {
        const TPlacement placement = PlaceSymbol(symbol, settings, options.AddOn);
        const TRaster raster = RasterOf(symbol, placement, settings.Scale);
        // Two colours other than black on white come back through a palette.
        const TBarcodeSettings& look = symbol.Settings();
        const TPngColours colours{look.ColorBar, look.Color};
        const bool coloured = colours.Bars != clBlack || colours.Background != clWhite;
        return EncodePng(raster, PngPixelsPerMetre(look, settings), coloured ? &colours : nullptr);
    }
    }
    Refuse("no such format");
}

}  // namespace

std::string MakePicture(const TBarcode& barcode, const TPictureOptions& options)
{
    TPrepared p = Prepare(barcode, options);
    if (options.Format != pfPdf && options.Format != pfSvg && options.Format != pfPng)
        Refuse("no such format");
    TEncodedSymbol symbol = ForFormat(Encode(p.Barcode), p, options, options.Format);
    return PictureOf(std::move(symbol), p.Settings, options);
}

std::string MakePicture(const TEncodedSymbol& symbol, const TPictureOptions& options)
{
    TPrepared p = Prepare(symbol.Settings(), options);
    if (options.Format != pfPdf && options.Format != pfSvg && options.Format != pfPng)
        Refuse("no such format");
    TEncodedSymbol drawn = Drawn(symbol, p, options, options.Format);
    return PictureOf(std::move(drawn), p.Settings, options);
}

TGreyPicture MakeGreyPicture(const TEncodedSymbol& symbol, const TPictureOptions& options)
{
    TPrepared p = Prepare(symbol.Settings(), options);
    TEncodedSymbol drawn = Drawn(symbol, p, options, options.Format);
    const TPlacement placement = PlaceSymbol(drawn, p.Settings, options.AddOn);
    const TRaster raster = RasterOf(drawn, placement, p.Settings.Scale);
    TGreyPicture picture;
    picture.Width = raster.Width();
    picture.Height = raster.Height();
    // The rows as the raster holds them, each behind its filter byte.
    picture.Stride = picture.Width + 1;
    const std::string_view rows = raster.FilteredRows();
    picture.Pixels.assign(rows.begin(), rows.end());
    picture.PixelsPerMetre = PngPixelsPerMetre(drawn.Settings(), p.Settings);
    picture.BarGrey = Grey(drawn.Settings().ColorBar);
    picture.BackgroundGrey = Grey(drawn.Settings().Color);
    return picture;
}

TEncodedSymbol DrawnSymbol(const TEncodedSymbol& symbol, const TPictureOptions& options)
{
    TPrepared p = Prepare(symbol.Settings(), options);
    return Drawn(symbol, p, options, options.Format);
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
    TPrepared p = Prepare(barcode, options);
    TEncodedSymbol symbol = ForFormat(Encode(p.Barcode), p, options, pfPdf);
    TPdfPage page;
    page.FImpl = std::make_shared<const TPdfPage::TImpl>(
        TPdfPage::TImpl{TPdfWriter::DrawPage(std::move(symbol), p.Settings, options.AddOn)});
    return page;
}

TPdfPage TPdfDocument::DrawPage(const TEncodedSymbol& symbol, const TPictureOptions& options)
{
    TPrepared p = Prepare(symbol.Settings(), options);
    TEncodedSymbol drawn = Drawn(symbol, p, options, pfPdf);
    TPdfPage page;
    page.FImpl = std::make_shared<const TPdfPage::TImpl>(
        TPdfPage::TImpl{TPdfWriter::DrawPage(std::move(drawn), p.Settings, options.AddOn)});
    return page;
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
