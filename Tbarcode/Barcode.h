// SPDX-License-Identifier: MIT
// TBarcode: the settings of one symbol, its encoding into a line-code string
// and its painting onto a canvas.
//
// A line-code string holds one character per drawn element: "0".."3" spaces,
// "5".."8" full bars, "A".."D" short bars, of width classes 0..3.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "BarcodeErrors.h"
#include "BarcodeTypes.h"
#include "Canvas.h"
#include "EncodedSymbol.h"
#include "Export.h"

namespace qelvo {

// The settings of one symbol and what is done with them: each operation
// encodes them again, as Encode does, and writes back into the settings what
// encoding changes (Ratio clamped, Text trimmed or rewritten).
class QELVO_API TBarcode : public TBarcodeSettings {
public:
    TBarcode() = default;

    // The settings (Height, Text, Top, Left, Modul, Ratio, Typ, Checksum,
    // CheckSumMethod, Angle, ShowText, Color, ColorBar) are written directly;
    // nothing happens until PaintTo or Width.

    // Total width of the symbol in pixels; encodes again and can raise.
    std::int32_t Width();

    // Draws the symbol and the selected captions.
    void PaintTo(TCanvas& canvas);

    // The line-code string of the current settings.
    std::string EncodeLines();
    // The same into a caller's buffer, which keeps its capacity between calls.
    void EncodeLines(std::string& lines);

    // The text the code caption shows: the data as the last encoding
    // carried it (with added zeros and check digits), else Text.
    const std::string& CaptionText() const;

    std::string_view TypeCaption() const;

    // Every way the symbol's data will differ from Text at the current
    // settings, in the order of Text; nothing is drawn and nothing changes.
    // Raises what encoding raises.
    std::vector<TAlteration> Alterations() const;

    // The symbol of the current settings as a value; the settings are not
    // changed.
    TEncodedSymbol Encode() const;
    // The same with EncodeLines' write-backs: one encoding for the value and
    // for what the component shows afterwards (CaptionText, Text, Ratio).
    TEncodedSymbol EncodeSymbol();

    // Internals, public for the tests and the tools built on the engine.
    void ComputeModuleWidths();
    TLineCode DecodeLineCode(char c) const;
    const std::array<std::int32_t, 4>& ModuleWidth() const { return FModuleWidth; }
    std::string ApplyCheckSum(std::string_view digits) const;
    std::string FitDigits(std::size_t n) const;

    void PaintLines(std::string_view lines, TCanvas& canvas);
    void PaintCaption(TCanvas& canvas);

private:
    std::array<std::int32_t, 4> FModuleWidth{1, 2, 3, 4};
    // Set by encoders whose symbol carries more than Text says; cleared at
    // the start of every encoding.
    std::string FEncodedData;
    bool FHasEncodedData = false;
    // The line codes of the last Width or PaintTo, kept so that drawing the
    // symbol again allocates nothing.
    std::string FLines;

    QELVO_LOCAL void CheckPaintable(std::int64_t width) const;
    QELVO_LOCAL void Keep(const TEncodedSymbol::TData& encoded);
};

// Whole quarter turns of a modest angle, 0..3, or -1 for a slanted one.
QELVO_API int QuarterTurns(double angle);

// Degrees × π / 180, formed with π at the widest precision and then held as
// a double: the angle every rotated symbol is drawn at.
QELVO_API double AngleToRadians(double degrees);

// Rotation about (0, 0) by theta radians, each sum formed at the widest
// precision and rounded half to even.
QELVO_API TPoint RotatePoint(TPoint p, double theta);
QELVO_API TPoint TranslatePoint(TPoint a, TPoint b);

}  // namespace qelvo
