// Placeholder until this family's encoders land.
#include "Barcode.h"

namespace qelvo {

void TBarcode::EncodeUPCA(std::string&)
{
    throw Exception("TBarcode: " + std::string(TypeCaption()) + " is not implemented yet");
}

void TBarcode::EncodeUPCE0(std::string&)
{
    throw Exception("TBarcode: " + std::string(TypeCaption()) + " is not implemented yet");
}

void TBarcode::EncodeUPCE1(std::string&)
{
    throw Exception("TBarcode: " + std::string(TypeCaption()) + " is not implemented yet");
}

}  // namespace qelvo
