// SPDX-License-Identifier: MIT
// Image1: an area that holds one picture, stretched to its own size, and
// offers the engine a canvas on it.
#pragma once

#include <QImage>
#include <QPainter>
#include <QWidget>

#include "QtCanvas.h"

namespace qelvo {

class TImage : public QWidget {
    Q_OBJECT

public:
    explicit TImage(QWidget* parent = nullptr);

    // Null while the image is empty.
    const QImage& Picture() const { return FPicture; }
    void Clear();

    // The picture to paint on: a fresh white bitmap of the area's current
    // size when it holds none.
    QImage& Bitmap();

signals:
    // A press of any mouse button, in the area's coordinates.
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QImage FPicture;
};

// The engine's canvas on an image's picture while this lives; the area shows
// what was drawn once it goes.
class TImageCanvas {
public:
    explicit TImageCanvas(TImage& image);
    ~TImageCanvas();
    TImageCanvas(const TImageCanvas&) = delete;
    TImageCanvas& operator=(const TImageCanvas&) = delete;

    TQtCanvas& Canvas() { return FCanvas; }

private:
    TImage& FImage;
    QPainter FPainter;
    TQtCanvas FCanvas;
};

}  // namespace qelvo
