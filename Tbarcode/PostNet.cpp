// Placeholder until this family's encoders land.
#include "Barcode.h"

namespace qelvo {

void TBarcode::EncodePostNet(std::string&)
{
    throw Exception("TBarcode: " + std::string(TypeCaption()) + " is not implemented yet");
}

}  // namespace qelvo
