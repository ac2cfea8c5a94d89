// SPDX-License-Identifier: MIT
// "另存为…": where and how the shown symbol is written as a picture file.
#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;

namespace qelvo {

enum class TSaveFormat { Svg, Png, Pdf };
enum class TSaveLayout { Standard, AsShown };

struct TSaveRequest {
    QString FileName;
    TSaveFormat Format = TSaveFormat::Png;
    TSaveLayout Layout = TSaveLayout::Standard;
    double XDimensionMm = 0.33;
};

// The format a file name's extension names, ignoring case; false for none
// of ours.
bool FormatOfFileName(const QString& fileName, TSaveFormat& format);

class TSaveDialog : public QDialog {
    Q_OBJECT

public:
    explicit TSaveDialog(QWidget* parent = nullptr);

    // What the user chose; the format follows the file name's extension,
    // which accept() has made sure of.
    TSaveRequest Request() const;

    QLineEdit* FileNameEdit;
    QComboBox* LayoutBox;
    QDoubleSpinBox* XDimensionBox;

public slots:
    void accept() override;

private slots:
    void Browse();
};

}  // namespace qelvo
