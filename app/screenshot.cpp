// SPDX-License-Identifier: MIT
// Shows the window with a sample symbol, as a user would set it up, and
// saves what the display shows of it. Run under an X server.
#include <QApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <cstdio>

#include "Application.h"
#include "main.h"

namespace {

void Choose(QComboBox* box, int index)
{
    box->setCurrentIndex(index);
    emit box->activated(index);
}

void Press(QWidget* widget, QPoint at)
{
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: qelvo-screenshot OUTPUT.png\n");
        return 2;
    }
    QApplication application(argc, argv);
    qelvo::InitApplication();
    // Report failures on stderr; a box would wait for a click forever.
    qelvo::SetMessageBoxSeam([](const qelvo::TMessage& m) {
        if (m.Kind == qelvo::TMessageKind::Error)
            std::fprintf(stderr, "error: %s\n", qPrintable(m.Text));
    });

    qelvo::TForm1 form;
    form.show();
    Choose(form.ComboBox1, qelvo::bcCodeEAN13);
    form.CBCheckSum->setChecked(true);
    Choose(form.ComboBox2, qelvo::bcoBoth);
    form.Edit1->setText(QStringLiteral("690123456789"));
    Press(form.Image1, {206, 96});
    form.Edit1->setFocus();

    int result = 1;
    QTimer::singleShot(500, [&] {
        const QPixmap shot = form.screen()->grabWindow(form.winId());
        result = shot.save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
        if (result != 0)
            std::fprintf(stderr, "could not write %s\n", argv[1]);
        form.hide();
        application.quit();
    });
    application.exec();
    return result;
}
