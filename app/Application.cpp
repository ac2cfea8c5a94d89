// SPDX-License-Identifier: MIT
#include "Application.h"

#include <QApplication>
#include <QIcon>
#include <QMessageBox>

// Resources of a static library must be registered by hand.
static void InitResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace qelvo {

namespace {

TMessageBoxSeam& Seam()
{
    static TMessageBoxSeam seam;
    return seam;
}

void ShowRealBox(const TMessage& message)
{
    const auto icon = message.Kind == TMessageKind::Error ? QMessageBox::Critical : QMessageBox::Information;
    QMessageBox box(icon, message.Caption, message.Text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

QString MessageOf(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("An unknown error occurred");
    }
}

}  // namespace

QString ApplicationTitle()
{
    return QStringLiteral("Qelvo条形码生成器V1.0");
}

void InitApplication()
{
    InitResources();
    QApplication::setApplicationName(QStringLiteral("qelvo-barcode"));
    QApplication::setApplicationVersion(QStringLiteral("1.0"));
    QApplication::setApplicationDisplayName(ApplicationTitle());
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/pictures/icon.png")));
}

void SetMessageBoxSeam(TMessageBoxSeam seam)
{
    Seam() = std::move(seam);
}

void ShowMessageBox(const TMessage& message)
{
    if (Seam())
        Seam()(message);
    else
        ShowRealBox(message);
}

void ShowMessage(const QString& text)
{
    ShowMessageBox({TMessageKind::Information, ApplicationTitle(), text});
}

QString ErrorBoxText(const QString& message)
{
    if (!message.isEmpty() && message.back() > u'.')
        return message + u'.';
    return message;
}

void HandleException(const std::exception_ptr& error) noexcept
{
    try {
        ShowMessageBox({TMessageKind::Error, ApplicationTitle(), ErrorBoxText(MessageOf(error))});
    } catch (...) {
        // Nothing is left to report with; the window carries on.
    }
}

}  // namespace qelvo
