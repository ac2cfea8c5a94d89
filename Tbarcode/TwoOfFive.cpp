// Placeholder until this family's encoders land.
#include "Barcode.h"

namespace qelvo {

void TBarcode::EncodeInterleaved2of5(std::string&)
{
    throw Exception("TBarcode: " + std::string(TypeCaption()) + " is not implemented yet");
}

void TBarcode::EncodeIndustrial2of5(std::string&)
{
    throw Exception("TBarcode: " + std::string(TypeCaption()) + " is not implemented yet");
}

void TBarcode::EncodeMatrix2of5(std::string&)
{
    throw Exception("TBarcode: " + std::string(TypeCaption()) + " is not implemented yet");
}

}  // namespace qelvo
