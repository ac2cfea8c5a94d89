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

// The digits with the check digit of `method` appended (none for csmNone).
std::string ApplyCheckSum(TCheckSumMethod method, std::string_view digits);
// `text` with zeros in front up to n characters; never shorter.
std::string FitDigits(std::string_view text, std::size_t n);

// One change an encoder made to the text it read; Alterations.cpp words it.
struct TAlterationNote {
    TAlterationKind Kind;
    std::size_t Position = 0;  // 1-based in the text the encoder read; 0 where it has no place
    std::string Characters;    // the character(s) concerned
    char Right = 0;            // the right check digit, for the two check-digit kinds
    std::size_t Holds = 0;     // how many digits the symbol holds, for dropped ones
    bool Qualified = false;    // zeros: the digits go in pairs; a check added: it is a digit
};

// The caption, where the symbol carries more than Text says: every
// encoding sets or clears it.
struct TCaptionNote {
    std::string& Text;
    bool& Set;
};

// What an encoding notes beside the line codes where a symbol is kept;
// drawing needs none of it, and the component's own encodings take none.
struct TEncodingNotes {
    std::string Caption;
    bool HasCaption = false;
    std::string Data;  // set where it differs from the caption
    bool HasData = false;
    std::vector<TAlterationNote> Alterations;
    std::size_t Offset = 0;      // blanks a numeric-only symbology trimmed in front
    std::size_t TextLength = 0;  // of the text the encoder read
    std::size_t LeftOut = 0;     // characters of it the symbol does not carry

    TCaptionNote CaptionNote() { return {Caption, HasCaption}; }
};

// The notes worded, in the order the encoder made them, closed by "no data"
// when none of the text is carried.
std::vector<TAlteration> AlterationsOf(const TEncodingNotes& notes, std::string_view symbology);

class TEncoding {
public:
    TEncoding(TBarcodeSettings& settings, std::string& lines, TCaptionNote caption, TEncodingNotes* kept)
        : Settings(settings), Text(settings.Text), Typ(settings.Typ), Checksum(settings.Checksum), Lines(lines),
          FCaption(caption), FKept(kept)
    {
    }

    TBarcodeSettings& Settings;
    std::string& Text;  // encoders may rewrite it; the caption shows what it then holds
    const TBarcodeType Typ;
    const bool Checksum;
    std::string& Lines;  // each encoder appends its symbol

    std::string ApplyCheckSum(std::string_view digits) const
    {
        return qelvo::ApplyCheckSum(Settings.CheckSumMethod, digits);
    }
    std::string FitDigits(std::size_t n) const { return qelvo::FitDigits(Text, n); }

    void SetCaption(std::string caption)
    {
        FCaption.Text = std::move(caption);
        FCaption.Set = true;
    }
    // Whether a symbol is kept: only then is its data noted (SetData) and
    // are its changes reported.
    bool Keeping() const { return FKept != nullptr; }
    void SetData(std::string data)
    {
        FKept->Data = std::move(data);
        FKept->HasData = true;
    }

    // The changes to the text the encoder read, as it makes them, noted
    // where a symbol is kept. Positions are 1-based in that text (Text as
    // it was when the encoder began).
    void Zeros(std::size_t n, bool inPairs = false)
    {
        if (Keeping() && n > 0)
            Note({TAlterationKind::ZerosPrepended, 0, std::string(n, '0'), 0, 0, inPairs});
    }
    // `digits` from position `from` on, beyond the `holds` the symbol has room for.
    void Dropped(std::size_t from, std::string_view digits, std::size_t holds)
    {
        if (!Keeping() || digits.empty())
            return;
        FKept->LeftOut += digits.size();
        Note({TAlterationKind::DigitsDropped, from, std::string(digits), 0, holds});
    }
    void Skipped(std::size_t position, char c)
    {
        if (!Keeping())
            return;
        ++FKept->LeftOut;
        Note({TAlterationKind::Skipped, position, std::string(1, c)});
    }
    void ReplacedBySpace(std::size_t position, char c)
    {
        if (Keeping())
            Note({TAlterationKind::ReplacedBySpace, position, std::string(1, c)});
    }
    void Shift(std::size_t position, char c)
    {
        if (Keeping())
            Note({TAlterationKind::ShiftCharacter, position, std::string(1, c)});
    }
    void CheckAdded(char check, bool digit)
    {
        if (Keeping())
            Note({TAlterationKind::CheckAdded, 0, std::string(1, check), 0, 0, digit});
    }
    // The typed check digit at `position` against the right one; `replaced`
    // when the symbol carries the right one instead.
    void VerifyCheck(std::size_t position, char typed, char right, bool replaced)
    {
        if (Keeping() && typed != right)
            Note({replaced ? TAlterationKind::CheckDigitReplaced : TAlterationKind::WrongCheckDigit, position,
                  std::string(1, typed), right});
    }
    void StartStop(char start, char stop)
    {
        if (Keeping())
            Note({TAlterationKind::StartStopAdded, 0, std::string{start, stop}});
    }

private:
    TCaptionNote FCaption;
    TEncodingNotes* FKept;

    void Note(TAlterationNote note) { FKept->Alterations.push_back(std::move(note)); }
};

// Clamps settings.Ratio for its symbology and fills `widths`; raises for
// widths that cannot be drawn.
void ComputeModuleWidths(TBarcodeSettings& settings, std::array<std::int32_t, 4>& widths);

// Inline: every element of every symbol drawn is decoded so.
inline TLineCode DecodeLineCode(const std::array<std::int32_t, 4>& widths, char c)
{
    switch (c) {
    case '0': case '1': case '2': case '3':
        return {widths[c - '0'], lkSpace};
    case '5': case '6': case '7': case '8':
        return {widths[c - '5'], lkBar};
    case 'A': case 'B': case 'C': case 'D':
        return {widths[c - 'A'], lkShortBar};
    default:
        throw Exception("TBarcode: internal Error");
    }
}

// The four steps of EncodeLines over `settings`, which keep what they
// write into them (the clamped Ratio, the trimmed Text, an encoder's
// rewrite) also when a step raises. `lines` is cleared first; `kept`, for
// a symbol that is kept, starts empty.
void EncodeInto(TBarcodeSettings& settings, std::string& lines, std::array<std::int32_t, 4>& widths,
                TCaptionNote caption, TEncodingNotes* kept);

// One encoder per symbology family; each appends to e.Lines.
// Each encoder's characters, from its own table (CharacterTable.h).
struct TCharacterTable;
TCharacterTable Code39Characters();
TCharacterTable CodabarCharacters();
TCharacterTable InterleavedCharacters();
TCharacterTable Code128Characters();
TCharacterTable Code93Characters();
TCharacterTable EANCharacters();
TCharacterTable UPCECharacters();
TCharacterTable IndustrialCharacters();
TCharacterTable MatrixCharacters();
TCharacterTable MSICharacters();
TCharacterTable AddOnCharacters();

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
