// Placeholder until this family's encoders land.
#include "Barcode.h"

namespace qelvo {

void TBarcode::EncodeUPCSupp2(std::string&)
{
    throw Exception("TBarcode: " + std::string(TypeCaption()) + " is not implemented yet");
}

void TBarcode::EncodeUPCSupp5(std::string&)
{
    throw Exception("TBarcode: " + std::string(TypeCaption()) + " is not implemented yet");
}

}  // namespace qelvo
