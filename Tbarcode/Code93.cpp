// Placeholder until this family's encoders land.
#include "Barcode.h"

namespace qelvo {

void TBarcode::EncodeCode93(std::string&)
{
    throw Exception("TBarcode: " + std::string(TypeCaption()) + " is not implemented yet");
}

void TBarcode::EncodeCode93Extended(std::string&)
{
    throw Exception("TBarcode: " + std::string(TypeCaption()) + " is not implemented yet");
}

}  // namespace qelvo
