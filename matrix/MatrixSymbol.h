// SPDX-License-Identifier: MIT
// TMatrixSymbol: a two-dimensional symbol (QR Code, Micro QR, Data Matrix,
// PDF417, MicroPDF417, Aztec) as its grid of modules, encoded once by
// libzint and then painted like the engine's other symbols: on any canvas,
// at any angle, in the symbol's colours, or as a scene for the writers.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Barcode.h"
#include "BarcodeErrors.h"
#include "Canvas.h"
#include "Export.h"
#include "Scene.h"

namespace qelvo {

// Ordinals are the positions of the window's list items after the linear
// symbologies'.
enum TMatrixType : std::uint8_t {
    bcQRCode,
    bcMicroQR,
    bcDataMatrix,
    bcPDF417,
    bcMicroPDF417,
    bcAztec,
};
inline constexpr int MatrixTypeCount = 6;

constexpr bool IsValidMatrixType(int t) { return t >= 0 && t < MatrixTypeCount; }

// Each TMatrixType value's name ("bcQRCode"); without its "bc" it is the
// window's list item. In the header, as the type names need no libzint.
inline constexpr std::array<std::string_view, MatrixTypeCount> MatrixTypeNames{
    "bcQRCode", "bcMicroQR", "bcDataMatrix", "bcPDF417", "bcMicroPDF417", "bcAztec",
};

// "QR Code", "Micro QR", "Data Matrix", "PDF417", "MicroPDF417", "Aztec".
constexpr std::string_view MatrixTypeName(TMatrixType typ)
{
    constexpr std::array<std::string_view, MatrixTypeCount> names{"QR Code", "Micro QR",    "Data Matrix",
                                                                  "PDF417",  "MicroPDF417", "Aztec"};
    return IsValidMatrixType(typ) ? names[typ] : std::string_view{};
}

// QR Code's and Micro QR's error correction levels.
enum TMatrixEcc : std::uint8_t { eccAutomatic, eccL, eccM, eccQ, eccH };

// Data Matrix sizes considered when the size is automatic.
enum TMatrixShape : std::uint8_t { msAutomatic, msSquare, msRectangular, msDMRE };

enum TAztecForm : std::uint8_t { afAutomatic, afCompact, afFull };

struct TMatrixOptions {
    TMatrixType Typ = bcQRCode;
    TMatrixEcc Ecc = eccAutomatic;  // QR Code L..H, Micro QR L..Q
    // 0: the smallest that holds the data. QR Code 1..40, Micro QR 1..4
    // (M1..M4), Data Matrix 1..48 (DataMatrixSizes), Aztec layers (compact
    // 1..4, full 1..32; the form must be given with them).
    int Version = 0;
    TMatrixShape Shape = msAutomatic;  // Data Matrix, with an automatic size
    int Columns = 0;          // data columns: PDF417 1..30, MicroPDF417 1..4; 0 automatic
    int SecurityLevel = -1;   // PDF417 0..8; -1 automatic
    int EccPercent = 0;       // Aztec: at least this share of error correction, up to 50; 0 its default
    TAztecForm Form = afAutomatic;
    int QuietZone = -1;       // modules on every side; -1: the symbology's (DefaultQuietZone)
    // QR Code and Data Matrix: the data is a GS1 element string
    // ("(01)09501101530003(17)270101"), parsed and validated as GS1-128's
    // is, carried with FNC1 first and between fields. Data beginning
    // http:// or https:// is a GS1 Digital Link URI instead, validated
    // against the same table and carried as plain text.
    bool Gs1 = false;
};

// The quiet zone each symbology asks for, in modules: QR Code 4, Micro QR 2,
// Data Matrix 1, PDF417 2, MicroPDF417 1, Aztec 0.
QELVO_API int DefaultQuietZone(TMatrixType typ);

struct TMatrixSize {
    int Rows, Columns;
};
// Data Matrix's sizes by number, as Version gives them (1..24 square,
// 25..30 rectangular, 31..48 rectangular extensions).
extern QELVO_API const std::array<TMatrixSize, 48> DataMatrixSizes;

// How a symbol is drawn: the top-left corner of its quiet zone at (Left,
// Top), turned about it by Angle degrees counter-clockwise as the linear
// symbols are; Modul pixels a module; the caption under the symbol.
struct TMatrixLook {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Modul = 1;  // 1..1024
    double Angle = 0.0;
    TColor Color = clWhite;     // background and quiet zone
    TColor ColorBar = clBlack;  // dark modules
    TBarcodeOption ShowText = bcoNone;
    TFont CaptionFont{"", 4, clBlack};  // the scene's; PaintTo keeps the canvas's face
};

// One encoded symbol; never changes once made.
class QELVO_API TMatrixSymbol {
public:
    // Encodes `data`: UTF-8 text (declared by an ECI when it is not all
    // ASCII, where the symbology has ECIs), or bytes as they are when
    // `data` is not UTF-8. Raises Exception with the user's message.
    TMatrixSymbol(std::string_view data, const TMatrixOptions& options);

    TMatrixType Typ() const { return FOptions.Typ; }
    const TMatrixOptions& Options() const { return FOptions; }
    const std::string& Data() const { return FData; }

    // The grid: Rows() rows of Columns() modules; a row is RowHeight
    // modules tall (PDF417 3, MicroPDF417 2, the others 1).
    int Rows() const { return FRows; }
    int Columns() const { return FColumns; }
    bool Dark(int row, int column) const { return FModules[std::size_t(row) * FColumns + column] != 0; }
    int RowHeight(int row) const { return FRowHeights[row]; }
    // Modules from the top of the first row to the bottom of the last.
    int HeightModules() const { return FHeightModules; }
    int QuietZone() const { return FQuietZone; }
    // The ECI the symbol declares (3 Latin-1, 26 UTF-8), 0 for none.
    int Eci() const { return FEci; }
    // Whether Data was UTF-8 and is carried as text (else as bytes).
    bool CarriesText() const { return FCarriesText; }
    // What a scanner transmits of the data: Data, or a GS1 symbol's element
    // string with GS after each field of no predefined length but the last.
    const std::string& Transmitted() const { return FTransmitted; }
    // Whether the symbol is in GS1 mode, FNC1 first, with an element string
    // (a GS1 Digital Link URI is GS1 data but not in that mode).
    bool CarriesElementString() const;
    // "version 3", "M2", "22x22", "compact 2 layers", "9 rows, 3 columns".
    std::string SizeName() const;

    // Pixels of the upright symbol with its quiet zone at `look`'s module.
    std::int64_t PixelWidth(const TMatrixLook& look) const;
    std::int64_t PixelHeight(const TMatrixLook& look) const;

    // Background, dark modules a row's run at a time, then the caption;
    // rectangles at a quarter turn, polygons at other angles. Raises
    // Exception when the symbol leaves canvas coordinates.
    TScene Scene(const TMatrixLook& look) const;
    // The scene painted on `canvas`, whose pen, brush and font are put back.
    void PaintTo(TCanvas& canvas, const TMatrixLook& look) const;

    // "Micro QR" and the like.
    std::string_view TypeCaption() const { return MatrixTypeName(Typ()); }

private:
    TMatrixOptions FOptions;
    std::string FData;
    std::string FTransmitted;
    int FRows = 0;
    int FColumns = 0;
    int FHeightModules = 0;
    int FQuietZone = 0;
    int FEci = 0;
    bool FCarriesText = false;
    std::vector<std::uint8_t> FModules;  // row by row, 1 dark
    std::vector<int> FRowHeights;

    TScene SceneWithFont(const TMatrixLook& look, const TFont& font) const;
};

}  // namespace qelvo
