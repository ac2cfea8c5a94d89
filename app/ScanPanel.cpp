// SPDX-License-Identifier: MIT
#include "ScanPanel.h"

#include <algorithm>
#include <exception>

#include "MatrixScan.h"

namespace qelvo {

namespace {

// As the text field shows it, with control characters spelled out so that
// every character a scanner sends is visible.
QString Quoted(std::string_view text)
{
    const QString decoded = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    QString shown;
    for (const QChar c : decoded) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            shown += QStringLiteral("\\x") + QString::number(c.unicode(), 16).toUpper().rightJustified(2, u'0');
        else
            shown += c;
    }
    return QStringLiteral("“%1”").arg(shown);
}

void Show(QLabel& panel, const QString& text, const QString& toolTip)
{
    panel.setText(text);
    panel.setToolTip(toolTip);
}

}  // namespace

QString ScanPanelText(TScanOutcome outcome)
{
    switch (outcome) {
    case TScanOutcome::ReadsAsTyped: return QStringLiteral("可识读");
    case TScanOutcome::ReadsAsOther: return QStringLiteral("不相符");
    case TScanOutcome::DoesNotRead: return QStringLiteral("不可读");
    case TScanOutcome::NoDecoder: return QStringLiteral("未验证");
    }
    return QStringLiteral("未验证");
}

QString ScanToolTip(const TScanResult& result)
{
    const QString read = QStringLiteral("扫描读出（%1）：%2")
                             .arg(QString::fromStdString(result.Format), Quoted(result.Read));
    switch (result.Outcome) {
    case TScanOutcome::ReadsAsTyped:
        return read;
    case TScanOutcome::ReadsAsOther:
        return read + QStringLiteral("\n与输入不符，应为：%1").arg(Quoted(result.Expected));
    case TScanOutcome::DoesNotRead:
        return QStringLiteral("扫描器读不出此条形码");
    case TScanOutcome::NoDecoder:
        return QStringLiteral("没有能读此码制的解码器，扫描结果无法验证");
    }
    return {};
}

TScanResult CheckShown(const TBarcode& barcode, std::string_view typed, const QImage& shown)
{
    const QImage gray = shown.convertToFormat(QImage::Format_Grayscale8);
    return CheckScan(barcode, typed,
                     {gray.constBits(), gray.width(), gray.height(), static_cast<int>(gray.bytesPerLine())});
}

void ShowScanCheck(QLabel& panel, const TBarcode& barcode, std::string_view typed, const QImage& shown)
{
    try {
        const TScanResult result = CheckShown(barcode, typed, shown);
        Show(panel, ScanPanelText(result.Outcome), ScanToolTip(result));
    } catch (const std::exception& e) {
        Show(panel, ScanPanelText(TScanOutcome::DoesNotRead),
             QStringLiteral("无法检查此条形码：%1").arg(QString::fromUtf8(e.what())));
    }
}

void ShowMatrixScanCheck(QLabel& panel, const TMatrixSymbol& symbol, const TMatrixLook& look, const QImage& shown)
{
    try {
        const TRect box = symbol.Scene(look).Picture;
        const std::int64_t margin = 4 * std::int64_t(look.Modul);
        const QRect around = QRect(QPoint(int(std::max<std::int64_t>(box.X0 - margin, -1)),
                                          int(std::max<std::int64_t>(box.Y0 - margin, -1))),
                                   QPoint(int(std::min<std::int64_t>(box.X1 + margin, shown.width())),
                                          int(std::min<std::int64_t>(box.Y1 + margin, shown.height()))))
                                 .intersected(shown.rect());
        const QImage gray = shown.copy(around).convertToFormat(QImage::Format_Grayscale8);
        const TScanResult result = CheckMatrixScan(
            symbol, {gray.constBits(), gray.width(), gray.height(), static_cast<int>(gray.bytesPerLine())});
        Show(panel, ScanPanelText(result.Outcome), ScanToolTip(result));
    } catch (const std::exception& e) {
        Show(panel, ScanPanelText(TScanOutcome::DoesNotRead),
             QStringLiteral("无法检查此条形码：%1").arg(QString::fromUtf8(e.what())));
    }
}

void ShowNothingDrawn(QLabel& panel)
{
    Show(panel, ScanPanelText(TScanOutcome::DoesNotRead), QStringLiteral("没有画出条形码"));
}

}  // namespace qelvo
