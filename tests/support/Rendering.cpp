// SPDX-License-Identifier: MIT
#include "Rendering.h"

#include <QPainter>

#include "QtCanvas.h"

namespace qelvo::test {

// Symbols are painted in list order through one canvas, so a later one covers an earlier one where
// they overlap.
QImage PaintOnImage(std::initializer_list<TBarcode*> barcodes, int width, int height, bool directFill)
{
    QImage image(width, height, QImage::Format_RGB32);
    // A new QImage holds uninitialized pixels, so the white ground must be laid before anything is
    // painted.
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

// The barcode keeps the Height, Left and Top set here after the call.
QImage RenderSymbol(TBarcode& barcode, int quietModules, int height)
{
    barcode.Height = height;
    const int margin = quietModules * barcode.Modul();
    const int width = barcode.Width();
    barcode.Left = margin;
    barcode.Top = margin;
    // With 10 quiet modules, a Modul of 2 and height 60, the margin is 20 and the image 101 pixels
    // high.
    return PaintOnImage(barcode, width + 2 * margin, height + 1 + 2 * margin);
}

QImage RenderModules(const std::string& modules, int px)
{
    const int quiet = 10 * px;
    QImage image(static_cast<int>(modules.size()) * px + 2 * quiet, 60 + 2 * quiet, QImage::Format_Grayscale8);
    image.fill(255);
    for (std::size_t i = 0; i < modules.size(); ++i)
        if (modules[i] == '1')
            for (int y = quiet; y < quiet + 60; ++y)
                for (int x = 0; x < px; ++x)
                    image.scanLine(y)[quiet + static_cast<int>(i) * px + x] = 0;
    return image;
}

std::pair<int, int> DarkDifferences(const QImage& a, const QImage& b)
{
    int differ = 0, dark = 0;
    // The loops follow a's size, so b must be at least as large.
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const bool da = qGray(a.pixel(x, y)) < 128, db = qGray(b.pixel(x, y)) < 128;
            differ += da != db;
            dark += da;
        }
    return {differ, dark};
}

}  // namespace qelvo::test
