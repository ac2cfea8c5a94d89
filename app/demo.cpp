#include <iostream>

#include "Barcode.h"

int main()
{
    qelvo::TBarcode barcode;
    barcode.Typ = qelvo::bcCodeEAN13;
    barcode.Checksum = true;
    barcode.Text = "400638133393";
    std::cout << barcode.EncodeLines() << "\nwidth " << barcode.Width() << "\n";
}
