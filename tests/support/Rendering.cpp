// SPDX-License-Identifier: MIT
#include "Rendering.h"

#include <QPainter>

#include "QtCanvas.h"

namespace qelvo::test {

QImage PaintOnImage(std::initializer_list<TBarcode*> barcodes, int width, int height, bool directFill)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    TQtCanvas canvas(painter);
    canvas.SetDirectFill(directFill);
    for (TBarcode* barcode : barcodes)
        barcode->PaintTo(canvas);
    return image;
}

QImage PaintOnImage(TBarcode& barcode, int width, int height, bool directFill)
{
    return PaintOnImage({&barcode}, width, height, directFill);
}

QImage RenderSymbol(TBarcode& barcode, int quietModules, int height)
{
    barcode.Height = height;
    const int margin = quietModules * barcode.Modul();
    const int width = barcode.Width();
    barcode.Left = margin;
    barcode.Top = margin;
    return PaintOnImage(barcode, width + 2 * margin, height + 1 + 2 * margin);
}

}  // namespace qelvo::test
