// What the window tests share: a recorder in place of modal boxes and
// oracles for what Image1 should show.
#pragma once

#include <vector>

#include <QComboBox>
#include <QImage>

#include "Application.h"
#include "Rendering.h"
#include "main.h"

namespace qelvo::test {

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

}  // namespace qelvo::test
