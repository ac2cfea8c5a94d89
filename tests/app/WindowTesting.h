// SPDX-License-Identifier: MIT
// What the window tests share: a recorder in place of modal boxes, a shown
// window for each test and oracles for what Image1 should show.
#pragma once

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QComboBox>
#include <QImage>
#include <QObject>
#include <QPainter>
#include <QTest>

#include "Application.h"
#include "RecordingCanvas.h"
#include "Rendering.h"
#include "main.h"

namespace qelvo::test {

// The EAN-13 that most tests draw; a decoder reads it with its check digit.
inline const QString Sample = QStringLiteral("690123456789");
inline const std::string SampleDecoded = "6901234567892";

// Records every box the program shows while it lives.
class TBoxRecorder {
public:
    TBoxRecorder()
    {
        SetMessageBoxSeam([this](const TMessage& m) { Boxes.push_back(m); });
    }
    ~TBoxRecorder() { SetMessageBoxSeam({}); }
    TBoxRecorder(const TBoxRecorder&) = delete;
    TBoxRecorder& operator=(const TBoxRecorder&) = delete;

    std::vector<TMessage> Boxes;

    std::size_t Count(TMessageKind kind) const
    {
        std::size_t n = 0;
        for (const TMessage& m : Boxes)
            n += m.Kind == kind;
        return n;
    }
};

// The window a test works on, shown, with every box it shows recorded. The
// recorder comes first so that it outlives the window's closing notice.
struct TShownWindow {
    TBoxRecorder Recorder;
    TForm1 Form;

    TShownWindow() { Form.show(); }
};

// Chooses an item as the user does: the list emits `activated`.
inline void Choose(QComboBox* box, int index)
{
    box->setCurrentIndex(index);
    emit box->activated(index);
}

inline bool IsBlank(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                return false;
    return true;
}

inline bool IsDark(const QImage& image, int x, int y)
{
    return qGray(image.pixel(x, y)) < 128;
}

// The window's settings with the typed text, as the engine alone sees them.
inline TBarcode CurrentBarcode(const TForm1& form)
{
    TBarcode b = form.Barcode1;
    b.Text = form.Edit1->text().toStdString();
    return b;
}

// What Image1 should hold: the engine's painting on a white image of the
// area's size. Raises what painting raises.
inline QImage ExpectedPicture(const TForm1& form)
{
    TBarcode b = CurrentBarcode(form);
    return PaintOnImage(b, form.Image1->width(), form.Image1->height());
}

// What the window's redraw would report for its settings: the engine's own
// message, or nothing when the symbol draws.
inline std::optional<QString> RedrawFailure(const TForm1& form)
{
    TBarcode b = CurrentBarcode(form);
    RecordingCanvas canvas;
    try {
        b.PaintTo(canvas);
        return std::nullopt;
    } catch (const std::exception& e) {
        return ErrorBoxText(QString::fromUtf8(e.what()));
    }
}

// The part of Image1 that a copy of an upright symbol holds: its width and
// one row more than its height, from the origin.
inline QImage ScreenRectangle(const TForm1& form)
{
    TBarcode b = form.Barcode1;
    return form.Image1->Picture().copy(b.Left, b.Top, b.Width(), b.Height + 1);
}

// The image inside a white margin of `margin` pixels on every side: the
// copy's quiet zone around the screen's pixels.
inline QImage WithWhiteMargin(const QImage& image, int margin)
{
    QImage framed(image.width() + 2 * margin, image.height() + 2 * margin, QImage::Format_RGB32);
    framed.fill(Qt::white);
    QPainter(&framed).drawImage(margin, margin, image);
    return framed;
}

// The image on white with 20 pixels to spare on every side: the decoder
// wants a quiet zone around the symbol.
inline QImage Framed(const QImage& image)
{
    QImage framed(image.width() + 40, image.height() + 40, QImage::Format_RGB32);
    framed.fill(Qt::white);
    QPainter(&framed).drawImage(20, 20, image);
    return framed;
}

// A test class whose every test works on a fresh shown window.
class TWindowTestCase : public QObject {
    Q_OBJECT

protected:
    std::unique_ptr<TShownWindow> FWindow;

    TForm1& Form() { return FWindow->Form; }

    // EAN-13 with the check digit added, the sample typed.
    void DrawSample()
    {
        Choose(Form().ComboBox1, bcCodeEAN13);
        Form().CBCheckSum->setChecked(true);
        Form().Edit1->setText(Sample);
        QCOMPARE(FWindow->Recorder.Boxes.size(), 0u);
    }

private slots:
    void initTestCase() { InitApplication(); }

    void init()
    {
        FWindow = std::make_unique<TShownWindow>();
        QVERIFY(QTest::qWaitForWindowExposed(&FWindow->Form));
    }

    void cleanup()
    {
        FWindow.reset();
    }
};

}  // namespace qelvo::test
