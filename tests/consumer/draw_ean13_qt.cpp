// SPDX-License-Identifier: MIT
// Draws an EAN-13 with the installed engine and its Qt canvas into a QImage
// and saves it as PNG for a decoder.
#include <cstdio>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <qelvo/Barcode.h>
#include <qelvo/QtCanvas.h>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_ean13_qt OUT.png\n");
        return 2;
    }
    QGuiApplication application(argc, argv);
    qelvo::TBarcode barcode;
    barcode.Typ = qelvo::bcCodeEAN13;
    barcode.Checksum = true;
    barcode.Text = "400638133393";
    barcode.SetModul(2);
    barcode.Height = 60;
    barcode.Left = 20;
    barcode.Top = 20;
    barcode.ShowText = qelvo::bcoCode;
    QImage image(240, 110, QImage::Format_RGB32);
    image.fill(Qt::white);
    try {
        QPainter painter(&image);
        qelvo::TQtCanvas canvas(painter);
        barcode.PaintTo(canvas);
    } catch (const qelvo::Exception& e) {
        std::fprintf(stderr, "draw_ean13_qt: %s\n", e.what());
        return 1;
    }
    return image.save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
