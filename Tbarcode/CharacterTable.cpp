// SPDX-License-Identifier: MIT
// Which encoder's characters a symbology's symbols are made of.
#include "CharacterTable.h"

#include "Encoding.h"

namespace qelvo {

std::string WidthsOfLineCodes(std::string_view lines)
{
    std::string widths(lines);
    for (char& c : widths)
        c = static_cast<char>('1' + (c >= '5' ? c - '5' : c - '0'));
    return widths;
}

std::optional<TCharacterTable> CharacterTable(TBarcodeType typ)
{
    switch (typ) {
    case bcCode39: case bcCode39Extended:
        return Code39Characters();
    case bcCodeCodabar:
        return CodabarCharacters();
    case bcCode_2_5_interleaved: case bcCodeITF14:
        return InterleavedCharacters();
    case bcCode128A: case bcCode128B: case bcCode128C: case bcCode128:
    case bcCodeEAN128A: case bcCodeEAN128B: case bcCodeEAN128C:
    case bcCodeGS1_128: case bcCodeEAN14: case bcCodeSSCC18:
        return Code128Characters();
    case bcCode93: case bcCode93Extended:
        return Code93Characters();
    case bcCodeEAN8: case bcCodeEAN13: case bcCodeUPC_A:
    case bcCodeISBN: case bcCodeISSN: case bcCodeISMN:
        return EANCharacters();
    case bcCodeUPC_E0: case bcCodeUPC_E1:
        return UPCECharacters();
    case bcCode_2_5_industrial:
        return IndustrialCharacters();
    case bcCode_2_5_matrix:
        return MatrixCharacters();
    case bcCodeMSI:
        return MSICharacters();
    case bcCodeUPC_Supp2: case bcCodeUPC_Supp5:
        return AddOnCharacters();
    default:
        return std::nullopt;
    }
}

}  // namespace qelvo
