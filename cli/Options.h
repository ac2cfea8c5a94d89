// SPDX-License-Identifier: MIT
// The exporter's command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Barcode.h"
#include "MatrixSymbol.h"
#include "Formats.h"
#include "PictureSettings.h"
#include "UsageError.h"

namespace qelvo::cli {

// The exporter draws with the drawing library.
using namespace qelvo::drawing;

// --simulate-print: a printer's resolution and how far its ink spreads.
struct TPrintSimulation {
    double Dpi = 203;
    double Spread = 0;  // printer dots each ink edge grows by
};

struct TOptions {
    enum class TAction { Encode, Batch, ListTypes, Help, Version };
    TAction Action = TAction::Encode;

    // The component's settings.
    TBarcodeType Typ = bcCodeEAN13;
    bool Checksum = false;
    TCheckSumMethod CheckSumMethod = csmModulo10;
    double Angle = 0.0;
    int Modul = 2;
    double Ratio = 2.0;
    bool RatioGiven = false;
    int Height = 50;                  // pixels; the classic picture's default
    bool HeightGiven = false;
    std::optional<double> HeightMm;   // -H with "mm": pixels from --xdim and -m
    std::optional<double> HeightModules;  // -H with "x": pixels from -m
    bool DpiGiven = false;
    TBarcodeOption ShowText = bcoNone;
    TColor Foreground = clBlack;
    TColor Background = clWhite;
    std::string AddOn;                // --addon; a "+" in TEXT gives it per text

    // -t naming a matrix symbology: TMatrixSymbol draws it, with these
    // options from --ecc, --vers, --square, --rectangular, --dmre, --cols,
    // --compact, --full and --quiet-zone; --gs1 (GS1) for QR Code and Data
    // Matrix.
    std::optional<TMatrixType> Matrix;
    TMatrixOptions MatrixOptions;
    // Those options as typed, read once the type is known; empty where not
    // given (Shape and Form hold the option's name).
    struct TMatrixTyped {
        std::string Ecc, Version, Columns, Shape, Form;
    } MatrixTyped;

    TPictureSettings Picture;
    std::optional<TFormat> Format;  // unset: from the output name
    std::string Output = "-";      // "-" is standard output
    bool Escapes = false;
    bool Verify = false;  // report what a scanner reads of each symbol
    bool Strict = false;  // refuse every symbol that does not read as typed
    bool Lenient = false; // draw what the engine draws by its own rules, telling what changes
    double MinGrade = 1.5;  // --strict refuses a symbol graded below it (C, as GS1 asks of retail)
    std::optional<TPrintSimulation> SimulatePrint;  // graded as printed so
    bool GS1 = false;     // the text is a GS1 element string
    bool ModulGiven = false;
    std::string SizeReport;  // the module as --dpi snapped it to printer dots

    std::string Text;       // Encode
    std::string BatchFile;  // Batch; "-" is standard input
    int Jobs = 0;           // Batch; 0: a thread for each CPU it may use
};

// An option as the command line knows it: the one list that --help, the
// man page and the bash completion are held to.
struct TOptionName {
    char Short;  // 0: long form only
    std::string Long;
    bool TakesValue;
};
std::vector<TOptionName> OptionNames();

// Throws EUsageError.
TOptions ParseCommandLine(const std::vector<std::string>& args);

// The format the options ask for: --format, else the output name's
// extension, else lines.
TFormat ResolveFormat(const TOptions& options);

// Splits an EAN-13 or UPC-A text's "+DIGITS" add-on off `text` into `addOn`
// (which --addon may already hold). Throws EUsageError for an add-on that
// cannot be drawn: other symbologies, not 2 or 5 digits, given twice, or
// with the classic layout.
void TakeAddOn(const TOptions& options, std::string& text, std::string& addOn);

}  // namespace qelvo::cli
