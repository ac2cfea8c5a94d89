// SPDX-License-Identifier: MIT
// One encoding in progress, inside the engine: the settings the encoders
// read and rewrite, the line codes they append and what they note about
// the symbol. TBarcode and Encode run the same steps over it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "BarcodeErrors.h"
#include "EncodedSymbol.h"

namespace qelvo {

// What an encoding notes beside the line codes.
struct TEncodingNotes {
    std::string Caption;  // set where the symbol carries more than Text says
    bool HasCaption = false;
    std::string Data;     // set where it differs from the caption
    bool HasData = false;

    void Clear()
    {
        HasCaption = HasData = false;
    }
};

class TEncoding {
public:
    TEncoding(TBarcodeSettings& settings, std::string& lines, TEncodingNotes& notes)
        : Settings(settings), Text(settings.Text), Typ(settings.Typ), Checksum(settings.Checksum), Lines(lines),
          Notes(notes)
    {
    }

    TBarcodeSettings& Settings;
    std::string& Text;  // encoders may rewrite it; the caption shows what it then holds
    const TBarcodeType Typ;
    const bool Checksum;
    std::string& Lines;  // each encoder appends its symbol
    TEncodingNotes& Notes;

    std::string ApplyCheckSum(std::string_view digits) const;
    // Text with zeros in front up to n characters; never shorter.
    std::string FitDigits(std::size_t n) const;

    void SetCaption(std::string caption)
    {
        Notes.Caption = std::move(caption);
        Notes.HasCaption = true;
    }
    void SetData(std::string data)
    {
        Notes.Data = std::move(data);
        Notes.HasData = true;
    }
};

// Clamps settings.Ratio for its symbology and fills `widths`; raises for
// widths that cannot be drawn.
void ComputeModuleWidths(TBarcodeSettings& settings, std::array<std::int32_t, 4>& widths);

TLineCode DecodeLineCode(const std::array<std::int32_t, 4>& widths, char c);

// The four steps of EncodeLines over `settings`, which keep what they
// write into them (the clamped Ratio, the trimmed Text, an encoder's
// rewrite) also when a step raises. `lines` is cleared first.
void EncodeInto(TBarcodeSettings& settings, std::string& lines, std::array<std::int32_t, 4>& widths,
                TEncodingNotes& notes);

// One encoder per symbology family; each appends to e.Lines.
void EncodeInterleaved2of5(TEncoding& e);
void EncodeIndustrial2of5(TEncoding& e);
void EncodeMatrix2of5(TEncoding& e);
void EncodeCode39(TEncoding& e);
void EncodeCode39Extended(TEncoding& e);
void EncodeCode128(TEncoding& e);
void EncodeCode93(TEncoding& e);
void EncodeCode93Extended(TEncoding& e);
void EncodeMSI(TEncoding& e);
void EncodePostNet(TEncoding& e);
void EncodeCodabar(TEncoding& e);
void EncodeEAN8(TEncoding& e);
void EncodeEAN13(TEncoding& e);
void EncodeUPCA(TEncoding& e);
void EncodeUPCE0(TEncoding& e);
void EncodeUPCE1(TEncoding& e);
void EncodeUPCSupp2(TEncoding& e);
void EncodeUPCSupp5(TEncoding& e);
void EncodeCode128Auto(TEncoding& e);
void EncodeGS1_128(TEncoding& e);
void EncodeITF14(TEncoding& e);
void EncodeEAN14(TEncoding& e);
void EncodeSSCC18(TEncoding& e);
void EncodeISBN(TEncoding& e);
void EncodeISSN(TEncoding& e);
void EncodeISMN(TEncoding& e);

// The character column of Code 128's subset A or B; -1 for a character the
// subset lacks and for every character of subset C.
int FindCode128Char(TBarcodeType typ, char c);

}  // namespace qelvo
