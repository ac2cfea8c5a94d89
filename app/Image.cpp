// SPDX-License-Identifier: MIT
#include "Image.h"

#include <algorithm>

#include <QMouseEvent>

namespace qelvo {

TImage::TImage(QWidget* parent) : QWidget(parent) {}

void TImage::Clear()
{
    FPicture = QImage();
    update();
}

QImage& TImage::Bitmap()
{
    if (FPicture.isNull()) {
        // A painter cannot begin on an empty image; a collapsed area still
        // gets a pixel to draw on.
        FPicture = QImage(std::max(1, width()), std::max(1, height()), QImage::Format_RGB32);
        FPicture.fill(Qt::white);
    }
    return FPicture;
}

void TImage::paintEvent(QPaintEvent*)
{
    if (FPicture.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(rect(), FPicture);
}

void TImage::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    emit MouseDown(event->button(), event->modifiers(), at.x(), at.y());
}

TImageCanvas::TImageCanvas(TImage& image) : FImage(image), FPainter(&image.Bitmap()), FCanvas(FPainter) {}

TImageCanvas::~TImageCanvas()
{
    FPainter.end();
    FImage.update();
}

}  // namespace qelvo
