// SPDX-License-Identifier: MIT
// Form1: the generator's only window. Its controls keep their designer names
// and its handlers the names of the events they answer.
#pragma once

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QWidget>

#include <optional>

#include "Application.h"
#include "Barcode.h"
#include "Image.h"
#include "MatrixSymbol.h"
#include "Panel.h"
#include "SaveDialog.h"

namespace qelvo {

class TForm1 : public QWidget {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);

    // The controls, owned by the window.
    TImage* Image1;
    QStatusBar* StatusBar1;
    QLabel* StatusPanel1;
    QLabel* StatusPanel2;
    QWidget* Panel2;
    TBevelPanel* Panel1;
    QLabel* Label3;
    QLabel* Label2;
    QLabel* Label4;
    QLabel* Label1;
    QLineEdit* Edit1;
    QComboBox* ComboBox1;
    QLineEdit* Edit2;
    QPushButton* Button1;
    QComboBox* ComboBox2;
    QCheckBox* CBCheckSum;
    QPushButton* Button2;
    TBevelPanel* Panel3;
    QLabel* Image2;
    // "另存为…": Ctrl+S, and the picture's context menu.
    QAction* SaveAction;

    TBarcode Barcode1;
    // Set when the type list's item is a matrix symbology (after the linear
    // ones): drawn with Barcode1's place, angle, module, colours and caption.
    std::optional<TMatrixType> MatrixTyp;

    // Event handlers. They may raise; the connections run them guarded.
    void FormCreate();
    void FormClose();
    void Edit1Change();  // the redraw
    void Edit1Rejected();  // a text too long to draw
    void ComboBox1Click();
    void Edit2Change();
    void Image1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void ComboBox2Click();
    void CBCheckSumClick();
    void Button1Click();
    void Button2Click();
    void SaveActionExecute();

    // The shown symbol written as `request` says, whole or not at all.
    void SaveBarcode(const TSaveRequest& request);

    // One document with the barcode on the default printer.
    void PrintBarcode(TBarcode& barcode);
    // The matrix symbol of the text as shown, and its look: Barcode1's
    // place, module, angle, colours and caption.
    TMatrixSymbol ShownMatrix() const;
    TMatrixLook MatrixLook() const;
    void PrintMatrix(const TMatrixSymbol& symbol);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool FCloseNoticeShown = false;
    bool FRejectionPending = false;

    [[noreturn]] void RefuseTooLong();

    void CreateControls();
    void ConnectHandlers();

    template <class Sender, class Signal, class... Args>
    void Route(Sender* sender, Signal signal, void (TForm1::*handler)(Args...));
};

// The angle field's text in degrees; 0 for anything that is not a finite
// number in the locale's notation.
double ReadAngle(const QString& text);

// The window's font: "宋体" where installed, else a CJK font that is.
QFont FormFont();

}  // namespace qelvo
