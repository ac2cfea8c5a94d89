// SPDX-License-Identifier: MIT
// The engine's vocabulary: the symbologies, the caption options, the line
// codes' kinds and the ways a symbol's data can differ from its text.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "Export.h"

namespace qelvo {

// Ordinals matter: they index BarcodeTypeTable and are the positions of the
// window's list items. Any byte value can be stored; only 0..30 encode.
// The first 23 are the original symbologies; the GS1 and book types follow.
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
    bcCode128,      // subsets switched for the shortest symbol, Latin-1 through FNC4
    bcCodeGS1_128,  // GS1 element strings: "(01)09501101530003(10)AB-123"
    bcCodeITF14,    // a GTIN-14 in interleaved 2 of 5, with bearer bars
    bcCodeEAN14,    // a GTIN-14 as GS1-128 (01)
    bcCodeSSCC18,   // an SSCC as GS1-128 (00)
    bcCodeISBN,     // ISBN-10 or -13 as EAN-13 978/979
    bcCodeISSN,     // ISSN as EAN-13 977, the issue as a 2-digit add-on
    bcCodeISMN,     // ISMN as EAN-13 979-0
};
inline constexpr int BarcodeTypeCount = 31;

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

// True when t names one of the symbologies.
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

}  // namespace qelvo
