// SPDX-License-Identifier: MIT
// One encoding in progress, inside the engine: the settings the encoders
// read and rewrite, the line codes they append and what they note about
// the symbol. TBarcode and Encode run the same steps over it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "BarcodeErrors.h"
#include "EncodedSymbol.h"

namespace qelvo {

// One change an encoder made to the text it read; Alterations.cpp words it.
struct TAlterationNote {
    TAlterationKind Kind;
    std::size_t Position = 0;  // 1-based in the text the encoder read; 0 where it has no place
    std::string Characters;    // the character(s) concerned
    char Right = 0;            // the right check digit, for the two check-digit kinds
    std::size_t Holds = 0;     // how many digits the symbol holds, for dropped ones
    bool Qualified = false;    // zeros: the digits go in pairs; a check added: it is a digit
};

// What an encoding notes beside the line codes.
struct TEncodingNotes {
    std::string Caption;  // set where the symbol carries more than Text says
    bool HasCaption = false;
    std::string Data;     // set where it differs from the caption
    bool HasData = false;

    // The changes, noted only when asked for: drawing needs none of them.
    bool Reporting = false;
    std::vector<TAlterationNote> Alterations;
    std::size_t Offset = 0;      // blanks a numeric-only symbology trimmed in front
    std::size_t TextLength = 0;  // of the text the encoder read
    std::size_t LeftOut = 0;     // characters of it the symbol does not carry

    void Clear()
    {
        HasCaption = HasData = false;
        Alterations.clear();
        Offset = TextLength = LeftOut = 0;
    }
};

// The notes worded, in the order the encoder made them, closed by "no data"
// when none of the text is carried.
std::vector<TAlteration> AlterationsOf(const TEncodingNotes& notes, std::string_view symbology);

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

    // The changes to the text the encoder read, as it makes them. Positions
    // are 1-based in that text (Text as it was when the encoder began).
    bool Reporting() const { return Notes.Reporting; }
    void Zeros(std::size_t n, bool inPairs = false)
    {
        if (Reporting() && n > 0)
            Note({TAlterationKind::ZerosPrepended, 0, std::string(n, '0'), 0, 0, inPairs});
    }
    // `digits` from position `from` on, beyond the `holds` the symbol has room for.
    void Dropped(std::size_t from, std::string_view digits, std::size_t holds)
    {
        if (!Reporting() || digits.empty())
            return;
        Notes.LeftOut += digits.size();
        Note({TAlterationKind::DigitsDropped, from, std::string(digits), 0, holds});
    }
    void Skipped(std::size_t position, char c)
    {
        if (!Reporting())
            return;
        ++Notes.LeftOut;
        Note({TAlterationKind::Skipped, position, std::string(1, c)});
    }
    void ReplacedBySpace(std::size_t position, char c)
    {
        if (Reporting())
            Note({TAlterationKind::ReplacedBySpace, position, std::string(1, c)});
    }
    void Shift(std::size_t position, char c)
    {
        if (Reporting())
            Note({TAlterationKind::ShiftCharacter, position, std::string(1, c)});
    }
    void CheckAdded(char check, bool digit)
    {
        if (Reporting())
            Note({TAlterationKind::CheckAdded, 0, std::string(1, check), 0, 0, digit});
    }
    // The typed check digit at `position` against the right one; `replaced`
    // when the symbol carries the right one instead.
    void VerifyCheck(std::size_t position, char typed, char right, bool replaced)
    {
        if (Reporting() && typed != right)
            Note({replaced ? TAlterationKind::CheckDigitReplaced : TAlterationKind::WrongCheckDigit, position,
                  std::string(1, typed), right});
    }
    void StartStop(char start, char stop)
    {
        if (Reporting())
            Note({TAlterationKind::StartStopAdded, 0, std::string{start, stop}});
    }

private:
    void Note(TAlterationNote note) { Notes.Alterations.push_back(std::move(note)); }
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

// The character column of Code 128's subset A or B; -1 for a character the
// subset lacks and for every character of subset C.
int FindCode128Char(TBarcodeType typ, char c);

}  // namespace qelvo
