// SPDX-License-Identifier: MIT
// Draws an EAN-13 with the installed engine and its Qt canvas into a QImage
// and saves it as PNG for a decoder; its scene drawn by the canvas must be
// the same picture.
#include <cstdio>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <qelvo/Barcode.h>
#include <qelvo/EncodedSymbol.h>
#include <qelvo/QtCanvas.h>
#include <qelvo/Scene.h>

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
    QImage scene = image.copy();
    try {
        QPainter painter(&image);
        qelvo::TQtCanvas canvas(painter);
        barcode.PaintTo(canvas);
        QPainter scenePainter(&scene);
        qelvo::TQtCanvas sceneCanvas(scenePainter);
        sceneCanvas.Draw(qelvo::ClassicScene(barcode.Encode()));
    } catch (const qelvo::Exception& e) {
        std::fprintf(stderr, "draw_ean13_qt: %s\n", e.what());
        return 1;
    }
    if (scene != image) {
        std::fprintf(stderr, "draw_ean13_qt: the scene drawn is not the picture PaintTo paints\n");
        return 1;
    }
    return image.save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
