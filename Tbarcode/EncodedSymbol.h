// SPDX-License-Identifier: MIT
// A symbol's settings, and the symbol they encode to as a value: encoded
// once, it is drawn, measured and reported on from any thread.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "BarcodeTypes.h"
#include "Canvas.h"
#include "Export.h"

namespace qelvo {

// What a symbol is made from: the settings TBarcode exposes, as a plain value.
class QELVO_API TBarcodeSettings {
public:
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
    void SetModul(std::int32_t value)
    {
        if (value >= 1 && value <= 49)
            FModul = value;
    }

private:
    std::int32_t FModul = 1;
};

// One encoding's result, immutable. Copies share it, so a copy costs a
// reference count; it is safe to read from many threads at once. A symbol
// moved from holds nothing until another is assigned to it.
class QELVO_API TEncodedSymbol {
public:
    // The settings as encoding left them: Ratio clamped, Text trimmed and
    // rewritten where an encoder writes into it.
    const TBarcodeSettings& Settings() const;
    TBarcodeType Typ() const { return Settings().Typ; }

    // One character per drawn element (see Barcode.h).
    const std::string& Lines() const;
    // Pixels of width classes 0..3.
    const std::array<std::int32_t, 4>& ModuleWidth() const;
    TLineCode DecodeLineCode(char c) const;
    // Pixels of all the elements together; may exceed what a canvas holds.
    std::int64_t Width() const;

    // The text the code caption shows: the data as the symbol carries it
    // (with added zeros and check digits).
    const std::string& CaptionText() const;
    std::string_view TypeCaption() const;
    // The digits an EAN/UPC symbol stands for, number system and check
    // digit included (what its standard caption shows); the caption text
    // for every other symbology.
    const std::string& Data() const;

    // Every way the symbol's data differs from the Text it was encoded
    // from, in the order of that Text.
    std::vector<TAlteration> Alterations() const;

    // The same encoding with how it is drawn taken from `look` (Height, Top,
    // Left, Angle, ShowText, Color, ColorBar), encoding nothing again.
    // `look` must encode as the symbol's settings do (same Typ, Text,
    // Checksum, CheckSumMethod, Ratio and Modul): see SameEncoding.
    TEncodedSymbol WithLook(const TBarcodeSettings& look) const;

    struct TData;
    explicit TEncodedSymbol(std::shared_ptr<const TData> data) : FData(std::move(data)) {}

private:
    std::shared_ptr<const TData> FData;
};

// Encodes the settings; raises what TBarcode::EncodeLines raises. Reads
// nothing but its argument.
QELVO_API TEncodedSymbol Encode(const TBarcodeSettings& settings);

// Whether `a` and `b` encode to the same lines: only how a symbol is drawn
// differs between them.
QELVO_API bool SameEncoding(const TBarcodeSettings& a, const TBarcodeSettings& b);

// How many symbols this thread has encoded (every Encode, EncodeLines,
// Width, PaintTo and Alterations counts each encoding it runs): tests
// read it to count the encodings a path costs.
QELVO_API std::uint64_t EncodingsOnThisThread();

}  // namespace qelvo
