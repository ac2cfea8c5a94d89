// SPDX-License-Identifier: MIT
#include "SaveDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "Application.h"

namespace qelvo {

namespace {

struct TFormatName {
    TSaveFormat Format;
    const char* Suffix;
    const char* Filter;
};

constexpr TFormatName FormatNames[] = {
    {TSaveFormat::Png, "png", "PNG 图片 (*.png)"},
    {TSaveFormat::Svg, "svg", "SVG 矢量图 (*.svg)"},
    {TSaveFormat::Pdf, "pdf", "PDF 文档 (*.pdf)"},
};

const char* const NeedsSuffix = "文件名须以 .png、.svg 或 .pdf 结尾";

}  // namespace

bool FormatOfFileName(const QString& fileName, TSaveFormat& format)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    for (const TFormatName& name : FormatNames)
        if (suffix == QLatin1String(name.Suffix)) {
            format = name.Format;
            return true;
        }
    return false;
}

TSaveDialog::TSaveDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("另存为"));

    FileNameEdit = new QLineEdit(QDir::home().filePath(QStringLiteral("条形码.png")), this);
    auto* browse = new QPushButton(QStringLiteral("浏览…"), this);
    connect(browse, &QPushButton::clicked, this, &TSaveDialog::Browse);
    auto* file = new QHBoxLayout;
    file->addWidget(FileNameEdit, 1);
    file->addWidget(browse);

    LayoutBox = new QComboBox(this);
    // In the order of TSaveLayout.
    LayoutBox->addItem(QStringLiteral("标准版式（护线、OCR-B 数字、静区）"));
    LayoutBox->addItem(QStringLiteral("与窗口中显示的相同"));

    XDimensionBox = new QDoubleSpinBox(this);
    XDimensionBox->setDecimals(3);
    XDimensionBox->setRange(0.05, 5.0);
    XDimensionBox->setSingleStep(0.01);
    XDimensionBox->setSuffix(QStringLiteral(" mm"));
    XDimensionBox->setValue(0.33);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("文件："), file);
    form->addRow(QStringLiteral("版式："), LayoutBox);
    form->addRow(QStringLiteral("模块宽度："), XDimensionBox);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Save)->setText(QStringLiteral("保存"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &TSaveDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TSaveDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

TSaveRequest TSaveDialog::Request() const
{
    TSaveRequest request;
    request.FileName = FileNameEdit->text();
    FormatOfFileName(request.FileName, request.Format);
    request.Layout = static_cast<TSaveLayout>(LayoutBox->currentIndex());
    request.XDimensionMm = XDimensionBox->value();
    return request;
}

void TSaveDialog::accept()
{
    TSaveFormat format;
    if (!FormatOfFileName(FileNameEdit->text(), format)) {
        ShowMessageBox({TMessageKind::Error, ApplicationTitle(), QString::fromUtf8(NeedsSuffix)});
        return;
    }
    QDialog::accept();
}

void TSaveDialog::Browse()
{
    QStringList filters;
    for (const TFormatName& name : FormatNames)
        filters << QString::fromUtf8(name.Filter);
    QString chosen = filters.first();
    TSaveFormat current;
    if (FormatOfFileName(FileNameEdit->text(), current))
        for (const TFormatName& name : FormatNames)
            if (name.Format == current)
                chosen = QString::fromUtf8(name.Filter);
    QString fileName = QFileDialog::getSaveFileName(this, windowTitle(), FileNameEdit->text(),
                                                    filters.join(QStringLiteral(";;")), &chosen);
    if (fileName.isEmpty())
        return;
    // A name typed without an extension takes the chosen filter's.
    TSaveFormat format;
    if (!FormatOfFileName(fileName, format))
        for (const TFormatName& name : FormatNames)
            if (chosen == QString::fromUtf8(name.Filter))
                fileName += QLatin1Char('.') + QLatin1String(name.Suffix);
    FileNameEdit->setText(fileName);
}

}  // namespace qelvo
