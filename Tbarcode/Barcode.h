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
#include "Canvas.h"
#include "Export.h"

namespace qelvo {

// Ordinals matter: they index BarcodeTypeTable and are the positions of the
// window's list items. Any byte value can be stored; only 0..22 encode.
enum TBarcodeType : std::uint8_t {
    bcCode_2_5_interleaved,
    bcCode_2_5_industrial,
    bcCode_2_5_matrix,
    bcCode39,
    bcCode39Extended,
    bcCode128A,
    bcCode128B,
    bcCode128C,
    bcCode93,
    bcCode93Extended,
    bcCodeMSI,
    bcCodePostNet,
    bcCodeCodabar,
    bcCodeEAN8,
    bcCodeEAN13,
    bcCodeUPC_A,
    bcCodeUPC_E0,
    bcCodeUPC_E1,
    bcCodeUPC_Supp2,
    bcCodeUPC_Supp5,
    bcCodeEAN128A,
    bcCodeEAN128B,
    bcCodeEAN128C,
};
inline constexpr int BarcodeTypeCount = 23;

enum TBarcodeOption : std::uint8_t { bcoNone, bcoCode, bcoTyp, bcoBoth };

enum TCheckSumMethod : std::uint8_t { csmNone, csmModulo10 };

enum TLineKind : std::uint8_t { lkSpace, lkBar, lkShortBar };

struct TBCdata {
    std::string_view DisplayName;
    bool NumericOnly;
};

extern QELVO_API const std::array<TBCdata, BarcodeTypeCount> BarcodeTypeTable;

// Each TBarcodeType value's name ("bcCodeEAN13"); without its "bc" it is the
// window's list item.
extern QELVO_API const std::array<std::string_view, BarcodeTypeCount> BarcodeTypeNames;

// True when t names one of the 23 symbologies.
constexpr bool IsValidBarcodeType(int t) { return t >= 0 && t < BarcodeTypeCount; }

struct TLineCode {
    std::int32_t Width;
    TLineKind Kind;
};

// One way in which a symbol's data differs from Text.
enum class TAlterationKind : std::uint8_t {
    WrongCheckDigit,     // drawn as typed: the symbol does not scan
    CheckDigitReplaced,  // a wrong typed check digit gives way to the right one
    DigitsDropped,       // beyond what the symbol holds
    ZerosPrepended,      // zeros put in front (also subset C's and 2 of 5's pairing zero)
    Skipped,             // a character the symbology cannot carry
    ReplacedBySpace,     // drawn as a space instead
    ShiftCharacter,      // read together with the next character as another one
    CheckAdded,          // a check character the symbol carries beyond Text
    StartStopAdded,      // Codabar's start and stop put around the data
    Empty,               // none of Text is carried
};

struct TAlteration {
    TAlterationKind Kind;
    // 1-based, in Text as given (blanks a numeric-only symbology trims
    // included); 0 where the change has no place in Text.
    std::size_t Position = 0;
    std::string Characters;  // the character(s) concerned
    std::string Right;       // the right check digit, for the two check-digit kinds
    std::string Message;     // ready to show, e.g. "check digit 2 is wrong, the right one is 1"
};

class QELVO_API TBarcode {
public:
    TBarcode() = default;

    // Settings, written directly; nothing happens until PaintTo or Width.
    std::int32_t Height = 0;
    std::string Text;
    std::int32_t Top = 0;
    std::int32_t Left = 0;
    double Ratio = 2.0;
    TBarcodeType Typ = bcCodeEAN13;
    bool Checksum = false;
    TCheckSumMethod CheckSumMethod = csmModulo10;
    double Angle = 0.0;
    TBarcodeOption ShowText = bcoNone;
    TColor Color = clWhite;
    TColor ColorBar = clBlack;

    // Width of class 0 in pixels; values outside 1..49 are ignored.
    std::int32_t Modul() const { return FModul; }
    void SetModul(std::int32_t value);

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

    // Internals, public for the tests and the tools built on the engine.
    void ComputeModuleWidths();
    TLineCode DecodeLineCode(char c) const;
    const std::array<std::int32_t, 4>& ModuleWidth() const { return FModuleWidth; }
    std::string ApplyCheckSum(std::string_view digits) const;
    std::string FitDigits(std::size_t n) const;

    void PaintLines(std::string_view lines, TCanvas& canvas);
    void PaintCaption(TCanvas& canvas);

private:
    std::int32_t FModul = 1;
    std::array<std::int32_t, 4> FModuleWidth{1, 2, 3, 4};
    // Set by encoders whose symbol carries more than Text says; cleared at
    // the start of every encoding.
    std::string FEncodedData;
    bool FHasEncodedData = false;
    // The line codes of the last Width or PaintTo, kept so that drawing the
    // symbol again allocates nothing.
    std::string FLines;

    void SetEncodedData(std::string data);

    // One encoder per symbology family; each appends to `lines`.
    void EncodeInterleaved2of5(std::string& lines);
    void EncodeIndustrial2of5(std::string& lines);
    void EncodeMatrix2of5(std::string& lines);
    void EncodeCode39(std::string& lines);
    void EncodeCode39Extended(std::string& lines);
    void EncodeCode128(std::string& lines);
    void EncodeCode93(std::string& lines);
    void EncodeCode93Extended(std::string& lines);
    void EncodeMSI(std::string& lines);
    void EncodePostNet(std::string& lines);
    void EncodeCodabar(std::string& lines);
    void EncodeEAN8(std::string& lines);
    void EncodeEAN13(std::string& lines);
    void EncodeUPCA(std::string& lines);
    void EncodeUPCE0(std::string& lines);
    void EncodeUPCE1(std::string& lines);
    void EncodeUPCSupp2(std::string& lines);
    void EncodeUPCSupp5(std::string& lines);

    // Lookups that depend on the settings.
    int FindCode128Char(char c) const;

    using TEncoder = void (TBarcode::*)(std::string&);
    static const std::array<TEncoder, BarcodeTypeCount> Encoders;

    void TrimAndValidateText();
    void CheckPaintable(std::int64_t width) const;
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
