// SPDX-License-Identifier: MIT
// A symbol as a picture file in memory (SVG, PNG or PDF), and a PDF of many
// pages written into a sink as the pages come. The defaults are the
// exporter's: the standard layout at 0.33 mm modules, the symbology's quiet
// zones and bar height, its digits in OCR-B.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "Barcode.h"
#include "ByteSink.h"
#include "Export.h"

namespace qelvo {

enum TPictureFormat { pfSvg, pfPng, pfPdf };

// The standard layout: guard bars, digits in OCR-B under an EAN or UPC
// symbol, any other's text centred below it, upright. The classic one: the
// engine's own drawing with its captions (TBarcode::ShowText) and angle.
enum TPictureLayout { plStandard, plClassic };

struct TPictureOptions {
    TPictureFormat Format = pfSvg;
    TPictureLayout Layout = plStandard;
    double XDimensionMm = 0.33;       // the narrow module's printed width
    std::int32_t ModulePixels = 0;    // picture pixels of the narrow module; 0: the barcode's Modul()
    std::int32_t BarHeight = 0;       // pixels; 0: the standard's, or with plClassic the barcode's Height
    double BarHeightMm = 0;           // above 0: the bar height in millimetres instead
    std::int32_t QuietZone = -1;      // narrow modules; -1: the symbology's (plClassic: 10 on every side)
    std::optional<TColor> Foreground;  // the bars; unset: the barcode's ColorBar
    std::optional<TColor> Background;  // unset: the barcode's Color
    std::string AddOn;                // two or five digits after an EAN-13 or UPC-A (plStandard)
    bool ShowText = true;             // plStandard: the human-readable digits
    bool Code39Stars = false;         // plStandard: Code 39's text between its '*' delimiters
    bool BearerFrame = true;          // plStandard: ITF-14's bearers as a frame, else above and below
    std::int32_t Scale = 1;           // PNG pixels per picture pixel
    std::int32_t Dpi = 96;            // the resolution a plClassic PNG states; 0: what makes a module
                                      // XDimensionMm wide, as plStandard's always is
};

// A picture larger than this library draws (4M pixels a side, 128M pixels
// in a PNG).
class QELVO_API EPictureTooLarge : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// No memory for a picture that is within bounds: a failure of the machine,
// not of the text.
class QELVO_API EOutOfMemory : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The whole file of `barcode` drawn as `options` say: plClassic as the
// barcode is drawn (its angle, captions and colours), plStandard upright
// whatever its angle. The barcode is not changed. Throws what encoding throws (qelvo::Exception), EPictureTooLarge,
// EOutOfMemory, and std::invalid_argument for options out of range.
QELVO_API std::string MakePicture(const TBarcode& barcode, const TPictureOptions& options);

// The same from a symbol already encoded: nothing is encoded again unless
// ModulePixels asks for another module width (an add-on is encoded as its
// own symbol).
QELVO_API std::string MakePicture(const TEncodedSymbol& symbol, const TPictureOptions& options);

// The pixels a PNG of these options holds, as greys: row y starts at
// Pixels[y * Stride + 1], behind one byte that is not a pixel.
struct TGreyPicture {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::int32_t Stride = 0;
    std::vector<std::uint8_t> Pixels;
    std::uint32_t PixelsPerMetre = 0;  // what the PNG states
    std::uint8_t BarGrey = 0;          // the bars' colour as a grey
    std::uint8_t BackgroundGrey = 255;
};

// The PNG's pixels of MakePicture(symbol, options) without the file, for
// a reader that checks what is drawn; for an SVG or PDF, the picture
// rasterised on the units DrawnSymbol draws it on (at Scale pixels each).
// Throws as MakePicture does.
QELVO_API TGreyPicture MakeGreyPicture(const TEncodedSymbol& symbol, const TPictureOptions& options);

// The symbol as a picture of these options draws it: a PNG, and the
// classic layout, on its own pixels; an SVG or PDF of the standard layout
// on finer units where the pixels would draw a symbol's wide
// elements at another N than its Ratio (the least module of up to 49 units
// that draws N exactly, or the nearest). Its ModuleWidth() is what is
// drawn. Throws as MakePicture does.
QELVO_API TEncodedSymbol DrawnSymbol(const TEncodedSymbol& symbol, const TPictureOptions& options);

// A colour as the grey the PNG draws it in.
QELVO_API std::uint8_t GreyOf(TColor colour);

class TPdfPage;

// What a picture measures: a PNG's pixels (Scale included; an SVG and a
// PDF are Width / Scale picture pixels wide, unless drawn on finer units,
// DrawnSymbol), its printed size, its quiet zones and the text it shows.
struct TPictureSize {
    std::int64_t Width = 0;
    std::int64_t Height = 0;
    double WidthMm = 0;
    double HeightMm = 0;
    std::int32_t QuietZoneLeft = 0;   // narrow modules before the first bar
    std::int32_t QuietZoneRight = 0;  // and after the last, add-on included
    // The human-readable text in reading order: strings on one line apart by
    // a space where they stand further apart than a character's step (an
    // EAN's digit groups), lines apart by a space.
    std::string Text;
};

// A symbol laid out for its pictures once (its add-on encoded, its label
// or frame worked out), so that every format and the pixels read back are
// drawn from one layout (SVG and PDF from their own where DrawnSymbol puts
// them on finer units). The options' Format is not read. A value: copies
// share the layout, and any thread may draw from it.
class QELVO_API TPlacedPicture {
public:
    // Throws as MakePicture does for a picture too large in any format.
    TPlacedPicture(const TEncodedSymbol& symbol, const TPictureOptions& options);
    ~TPlacedPicture();
    TPlacedPicture(const TPlacedPicture&);
    TPlacedPicture& operator=(const TPlacedPicture&);
    TPlacedPicture(TPlacedPicture&&) noexcept;
    TPlacedPicture& operator=(TPlacedPicture&&) noexcept;

    // MakePicture's bytes in `format`; throws EPictureTooLarge for a PNG of
    // more pixels than one is written with.
    std::string File(TPictureFormat format) const;
    // MakeGreyPicture's pixels; throws as File(pfPng) does.
    TGreyPicture Grey() const;
    // Those of `format`: a PNG's, or an SVG's or PDF's rasterised on the
    // units it is drawn on; throws as File(pfPng) does.
    TGreyPicture Grey(TPictureFormat format) const;
    // The symbol as `format` draws it (DrawnSymbol).
    const TEncodedSymbol& SymbolOf(TPictureFormat format) const;
    // TPdfDocument::DrawPage's page.
    TPdfPage Page() const;
    // Throws as File(pfPng) does.
    TPictureSize Size() const;

    struct TImpl;

private:
    std::shared_ptr<const TImpl> FImpl;
};

namespace drawing {
class TPdfWriter;
}
class TMatrixSymbol;
struct TMatrixLook;
struct TMatrixPictureOptions;

// A PDF page drawn, not yet in a document: pages may be drawn on any
// thread and added in order.
class QELVO_API TPdfPage {
public:
    TPdfPage();
    ~TPdfPage();
    TPdfPage(const TPdfPage&);
    TPdfPage& operator=(const TPdfPage&);
    TPdfPage(TPdfPage&&) noexcept;
    TPdfPage& operator=(TPdfPage&&) noexcept;

    struct TImpl;

private:
    friend class TPdfDocument;
    friend class TPlacedPicture;
    std::shared_ptr<const TImpl> FImpl;
};

// One document, each page sent to the sink as it is added: memory does not
// grow with the pages. Each glyph is written once, as a form its pages
// place. Documents on several threads, each with its own sink, do not meet.
class QELVO_API TPdfDocument {
public:
    // Writes the header at once; throws what the sink throws.
    explicit TPdfDocument(TByteSink& sink);
    ~TPdfDocument();
    TPdfDocument(const TPdfDocument&) = delete;
    TPdfDocument& operator=(const TPdfDocument&) = delete;

    // A page of the symbol's own size (the options' Format is not read),
    // its content compressed. Throws as MakePicture does.
    static TPdfPage DrawPage(const TBarcode& barcode, const TPictureOptions& options);
    // The same from a symbol already encoded, as MakePicture takes one.
    static TPdfPage DrawPage(const TEncodedSymbol& symbol, const TPictureOptions& options);
    // The same for a matrix symbol (<qelvo/MatrixPicture.h>).
    static TPdfPage DrawMatrixPage(const TMatrixSymbol& symbol, const TMatrixLook& look,
                                   const TMatrixPictureOptions& options);
    // A page that holds one line of text, for an entry without a symbol: a
    // reader going by page number keeps its place.
    static TPdfPage DrawNote(std::string_view line);

    // Writes the page, and the glyph forms it is the first to use.
    void Add(const TPdfPage& page);
    // DrawPage and Add: nothing of the page is written when drawing throws.
    void AddPage(const TBarcode& barcode, const TPictureOptions& options) { Add(DrawPage(barcode, options)); }
    void AddPage(const TEncodedSymbol& symbol, const TPictureOptions& options) { Add(DrawPage(symbol, options)); }
    void AddNote(std::string_view line) { Add(DrawNote(line)); }

    // The page tree, cross-reference table and trailer; nothing may be
    // added afterwards.
    void Finish();
    std::size_t PageCount() const;

private:
    std::unique_ptr<drawing::TPdfWriter> FWriter;
};

}  // namespace qelvo
