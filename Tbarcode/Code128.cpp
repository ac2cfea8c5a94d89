// Placeholder until this family's encoders land.
#include "Barcode.h"

namespace qelvo {

int TBarcode::FindCode128Char(char) const
{
    return -1;
}

void TBarcode::EncodeCode128(std::string&)
{
    throw Exception("TBarcode: " + std::string(TypeCaption()) + " is not implemented yet");
}

}  // namespace qelvo
