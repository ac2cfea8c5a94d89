// SPDX-License-Identifier: MIT
#include "main.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <QBoxLayout>
#include <QClipboard>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLocale>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>
#include <QTimer>
#include <QValidator>

#include "MatrixPicture.h"
#include "Picture.h"
#include "QtCanvas.h"
#include "ScanPanel.h"
#include "SymbolBitmap.h"

namespace qelvo {

namespace {

// In the order of TBarcodeOption.
constexpr std::array<const char*, 4> ShowTextItems{
    "无任何字符显示", "只显示条码字符", "只显示条码类型", "字符类别都显示",
};

const char* const CopiedMessage = "条形码已复制到剪贴板，请在WORD中粘帖排版";
const char* const PrintedMessage = "条形码打印任务已经输出到打印机！";
const char* const SavedMessage = "条形码已保存到文件：";
const char* const CloseNotice = "感谢使用Qelvo条形码生成器，再见！";

QLabel* MakeLabel(const char* text, QWidget* parent, QRect geometry)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setGeometry(geometry);
    return label;
}

template <class Control>
Control* Place(Control* control, QRect geometry)
{
    control->setGeometry(geometry);
    return control;
}

// Takes no text longer than the longest symbol holds; the field's length
// limit, one past it, cuts a paste of megabytes before the field records
// it character by character for its undo, and the cut text is refused
// whole here. The field then says inputRejected, and the window why.
class TDrawableLength final : public QValidator {
public:
    TDrawableLength(const TBarcode& barcode, QObject* parent) : QValidator(parent), FBarcode(barcode) {}

    State validate(QString& input, int&) const override
    {
        // UTF-16 units are never more than the UTF-8 bytes the engine gets.
        return input.size() > MaxSymbolLength / FBarcode.Modul() ? Invalid : Acceptable;
    }

private:
    const TBarcode& FBarcode;
};

QLabel* MakeStatusPanel(QStatusBar* bar, int width, const QString& text)
{
    auto* panel = new QLabel(text, bar);
    panel->setFixedWidth(width);
    bar->addWidget(panel);
    return panel;
}

// A matrix symbol painted afresh into a white bitmap of what it covers,
// its quiet zone its own.
QImage MatrixBitmap(const TMatrixSymbol& symbol, TMatrixLook look)
{
    const TRect box = symbol.Scene(look).Picture;
    constexpr std::int64_t MaxSide = 16384;
    if (box.Width() > MaxSide || box.Height() > MaxSide)
        throw Exception("The symbol is too large to copy (" + std::to_string(box.Width()) + " x " +
                        std::to_string(box.Height()) + " pixels)");
    QImage bitmap(static_cast<int>(box.Width()), static_cast<int>(box.Height()), QImage::Format_RGB32);
    if (bitmap.isNull())
        throw Exception("Not enough memory for a bitmap of the symbol");
    bitmap.fill(Qt::white);
    look.Left = static_cast<std::int32_t>(look.Left - box.X0);
    look.Top = static_cast<std::int32_t>(look.Top - box.Y0);
    QPainter painter(&bitmap);
    TQtCanvas canvas(painter);
    canvas.Draw(symbol.Scene(look));
    return bitmap;
}

}  // namespace

QFont FormFont()
{
    static const QStringList candidates{
        QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("NSimSun"),
        QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
        QStringLiteral("Noto Sans SC"), QStringLiteral("AR PL UMing CN"),
    };
    const QStringList installed = QFontDatabase::families();
    QStringList families;
    for (const QString& family : candidates)
        if (installed.contains(family))
            families << family;
    families << candidates;  // the fallbacks should the first lack a glyph
    QFont font(families.first());
    font.setFamilies(families);
    font.setPixelSize(13);
    return font;
}

double ReadAngle(const QString& text)
{
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::RejectGroupSeparator);
    bool ok = false;
    const double angle = locale.toDouble(text, &ok);
    return ok && std::isfinite(angle) ? angle : 0.0;
}

TForm1::TForm1(QWidget* parent) : QWidget(parent)
{
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(ApplicationTitle());
    setWindowIcon(QIcon(QStringLiteral(":/pictures/icon.png")));
    setFont(FormFont());
    QPalette face = palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    setPalette(face);
    setAutoFillBackground(true);

    Barcode1.Height = 50;
    // The origin is the designed window point (104, 280) in Image1's own
    // coordinates, so the first symbol shows.
    Barcode1.Left = 104;
    Barcode1.Top = 71;
    Barcode1.SetModul(2);
    Barcode1.Ratio = 2.0;
    Barcode1.Typ = bcCodePostNet;
    Barcode1.ShowText = bcoBoth;

    CreateControls();
    move(217, 115);
    resize(603, 504);
    ConnectHandlers();
    Guarded([this] { FormCreate(); });
}

void TForm1::CreateControls()
{
    Image1 = new TImage(this);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setFixedHeight(19);
    StatusPanel1 = MakeStatusPanel(StatusBar1, 180, QStringLiteral("【Qelvo条形码生成器】V1.0"));
    StatusPanel2 = MakeStatusPanel(StatusBar1, 50, QStringLiteral("就绪"));

    Panel2 = new QWidget(this);
    Panel2->setFixedHeight(209);
    Panel1 = new TBevelPanel(Panel2);
    Panel1->setFixedWidth(369);

    Label3 = MakeLabel("条形码字符：", Panel1, {4, 14, 78, 13});
    Label2 = MakeLabel("条形码类型：", Panel1, {4, 54, 78, 13});
    Label4 = MakeLabel("旋转角度值：", Panel1, {4, 92, 78, 13});
    Label1 = MakeLabel("条码类别和字符显示方式：", Panel1, {4, 136, 156, 13});

    Edit1 = Place(new QLineEdit(Panel1), {84, 10, 269, 21});
    // A paste longer than a symbol can be is refused whole, with a message,
    // where the field's length limit alone would cut it without a word.
    Edit1->setMaxLength(static_cast<int>(MaxSymbolLength / Barcode1.Modul() + 1));
    Edit1->setValidator(new TDrawableLength(Barcode1, Edit1));

    ComboBox1 = Place(new QComboBox(Panel1), {84, 50, 269, 21});
    ComboBox1->setEditable(true);
    // Typing into the text part must neither add items nor pick one.
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->setCompleter(nullptr);
    // Return or leaving the text part would pick the item whose text was
    // typed; a type is chosen from the list alone.
    QObject::disconnect(ComboBox1->lineEdit(), &QLineEdit::returnPressed, ComboBox1, nullptr);
    QObject::disconnect(ComboBox1->lineEdit(), &QLineEdit::editingFinished, ComboBox1, nullptr);
    // An item's position is the type it selects; its text is the type's
    // name without "bc".
    for (const std::string_view name : BarcodeTypeNames)
        ComboBox1->addItem(QString::fromLatin1(name.substr(2)));
    for (const std::string_view name : MatrixTypeNames)
        ComboBox1->addItem(QString::fromLatin1(name.substr(2)));
    ComboBox1->setCurrentIndex(-1);
    ComboBox1->setEditText(QStringLiteral("CodePostNet"));

    Edit2 = Place(new QLineEdit(QStringLiteral("0"), Panel1), {84, 88, 53, 21});
    Button1 = Place(new QPushButton(QStringLiteral("复制条形码到剪贴板"), Panel1), {188, 170, 133, 25});

    ComboBox2 = Place(new QComboBox(Panel1), {164, 132, 189, 21});
    for (const char* item : ShowTextItems)
        ComboBox2->addItem(QString::fromUtf8(item));
    ComboBox2->setCurrentIndex(-1);

    CBCheckSum = Place(new QCheckBox(QStringLiteral("加入校验码"), Panel1), {172, 92, 97, 17});
    Button2 = Place(new QPushButton(QStringLiteral("打印条形码到打印机"), Panel1), {12, 170, 133, 25});

    Panel3 = new TBevelPanel(Panel2);
    Image2 = new QLabel(Panel3);
    Image2->setAlignment(Qt::AlignCenter);
    Image2->setPixmap(QPixmap(QStringLiteral(":/pictures/picture.png")));

    // An action rather than a button, so that the designed controls keep
    // their places.
    SaveAction = new QAction(QStringLiteral("另存为…"), this);
    SaveAction->setShortcut(QKeySequence::Save);
    SaveAction->setShortcutContext(Qt::WindowShortcut);
    addAction(SaveAction);
    Image1->setContextMenuPolicy(Qt::ActionsContextMenu);
    Image1->addAction(SaveAction);

    // Panel2 on top, the status bar at the bottom, Image1 in between;
    // within Panel2, Panel1 on the left and Panel3 taking the rest.
    auto* form = new QVBoxLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(0);
    form->addWidget(Panel2);
    form->addWidget(Image1, 1);
    form->addWidget(StatusBar1);

    auto* top = new QHBoxLayout(Panel2);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    top->addWidget(Panel1);
    top->addWidget(Panel3, 1);

    auto* picture = new QVBoxLayout(Panel3);
    picture->setContentsMargins(0, 0, 0, 0);  // the panel's own margins keep its bevels free
    picture->addWidget(Image2);

    setTabOrder(Edit1, ComboBox1);
    setTabOrder(ComboBox1, Edit2);
    setTabOrder(Edit2, Button1);
    setTabOrder(Button1, ComboBox2);
    setTabOrder(ComboBox2, CBCheckSum);
    setTabOrder(CBCheckSum, Button2);
}

template <class Sender, class Signal, class... Args>
void TForm1::Route(Sender* sender, Signal signal, void (TForm1::*handler)(Args...))
{
    connect(sender, signal, this, [this, handler](Args... args) { Guarded([&] { (this->*handler)(args...); }); });
}

void TForm1::ConnectHandlers()
{
    Route(Edit1, &QLineEdit::textChanged, &TForm1::Edit1Change);
    Route(Edit1, &QLineEdit::inputRejected, &TForm1::Edit1Rejected);
    Route(ComboBox1, &QComboBox::activated, &TForm1::ComboBox1Click);
    Route(Edit2, &QLineEdit::textChanged, &TForm1::Edit2Change);
    Route(Image1, &TImage::MouseDown, &TForm1::Image1MouseDown);
    Route(ComboBox2, &QComboBox::activated, &TForm1::ComboBox2Click);
    Route(CBCheckSum, &QCheckBox::toggled, &TForm1::CBCheckSumClick);
    Route(Button1, &QPushButton::clicked, &TForm1::Button1Click);
    Route(Button2, &QPushButton::clicked, &TForm1::Button2Click);
    Route(SaveAction, &QAction::triggered, &TForm1::SaveActionExecute);
}

void TForm1::closeEvent(QCloseEvent* event)
{
    Guarded([this] { FormClose(); });
    QWidget::closeEvent(event);
}

void TForm1::FormCreate()
{
    ComboBox2->setCurrentIndex(0);
    Barcode1.ShowText = static_cast<TBarcodeOption>(ComboBox2->currentIndex());
}

void TForm1::FormClose()
{
    if (FCloseNoticeShown)
        return;
    FCloseNoticeShown = true;
    ShowMessage(QString::fromUtf8(CloseNotice));
}

void TForm1::Edit1Change()
{
    Image1->Clear();
    const std::string typed = Edit1->text().toStdString();
    Barcode1.Text = typed;
    ShowNothingDrawn(*StatusPanel2);  // stays when painting raises
    if (MatrixTyp) {
        const TMatrixSymbol symbol = ShownMatrix();
        {
            TImageCanvas canvas(*Image1);
            canvas.Canvas().Draw(symbol.Scene(MatrixLook()));
        }
        ShowMatrixScanCheck(*StatusPanel2, symbol, MatrixLook(), Image1->Picture());
        return;
    }
    CheckDrawableLength(Barcode1);
    {
        // A symbol that cannot be drawn leaves the area a blank bitmap.
        TImageCanvas canvas(*Image1);
        canvas.Canvas().Draw(ClassicScene(Barcode1.EncodeSymbol()));
    }
    // The check reads the picture as shown, captions and all.
    ShowScanCheck(*StatusPanel2, Barcode1, typed, Image1->Picture());
}

void TForm1::Edit1Rejected()
{
    // The field refuses a text in two steps, cut and then invalid, and is
    // amid its change: one message, once it is done.
    if (FRejectionPending)
        return;
    FRejectionPending = true;
    QTimer::singleShot(0, this, [this] {
        FRejectionPending = false;
        Guarded([this] { RefuseTooLong(); });
    });
}

void TForm1::RefuseTooLong()
{
    throw Exception("The text is too long to draw: at most " + std::to_string(MaxSymbolLength / Barcode1.Modul()) +
                    " characters fit the longest symbol, of " + std::to_string(MaxSymbolLength) +
                    " pixels; the field keeps the text it had");
}

void TForm1::ComboBox1Click()
{
    const int index = ComboBox1->currentIndex();
    MatrixTyp.reset();
    if (index >= BarcodeTypeCount && IsValidMatrixType(index - BarcodeTypeCount))
        MatrixTyp = static_cast<TMatrixType>(index - BarcodeTypeCount);
    else
        Barcode1.Typ = static_cast<TBarcodeType>(index);
    Edit1Change();
}

void TForm1::Edit2Change()
{
    Barcode1.Angle = ReadAngle(Edit2->text());
    Edit1Change();
}

void TForm1::Image1MouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int x, int y)
{
    Barcode1.Left = x;
    Barcode1.Top = y;
    Edit1Change();
}

void TForm1::ComboBox2Click()
{
    Barcode1.ShowText = static_cast<TBarcodeOption>(ComboBox2->currentIndex());
    Edit1Change();
}

void TForm1::CBCheckSumClick()
{
    Barcode1.Checksum = CBCheckSum->isChecked();
    Edit1Change();
}

void TForm1::Button1Click()
{
    // Painted afresh rather than cut from the screen, so that a rotated
    // symbol or one reaching past the image's edge is copied whole.
    const QImage bitmap = MatrixTyp ? MatrixBitmap(ShownMatrix(), MatrixLook()) : PaintSymbolBitmap(Barcode1);
    QGuiApplication::clipboard()->setImage(bitmap);
    ShowMessage(QString::fromUtf8(CopiedMessage));
}

void TForm1::Button2Click()
{
    if (MatrixTyp)
        PrintMatrix(ShownMatrix());
    else
        PrintBarcode(Barcode1);
    ShowMessage(QString::fromUtf8(PrintedMessage));
}

void TForm1::SaveActionExecute()
{
    TSaveDialog dialog(this);
    if (dialog.exec() == QDialog::Accepted)
        SaveBarcode(dialog.Request());
}

void TForm1::SaveBarcode(const TSaveRequest& request)
{
    // The symbol as shown: the redraw copies the text field the same way.
    TBarcode barcode = Barcode1;
    barcode.Text = Edit1->text().toStdString();
    TPictureOptions options;
    switch (request.Format) {
    case TSaveFormat::Svg: options.Format = pfSvg; break;
    case TSaveFormat::Png: options.Format = pfPng; break;
    case TSaveFormat::Pdf: options.Format = pfPdf; break;
    }
    options.XDimensionMm = request.XDimensionMm;
    if (request.Layout == TSaveLayout::Standard) {
        // The standard layout is upright, its captions its own.
        options.Layout = plStandard;
        barcode.Angle = 0;
    } else {
        options.Layout = plClassic;
    }
    std::string bytes;
    if (MatrixTyp) {
        TMatrixLook look = MatrixLook();
        if (request.Layout == TSaveLayout::Standard) {
            look.Angle = 0;
            look.ShowText = bcoNone;
        }
        const TMatrixPictureOptions matrix{options.Format, request.XDimensionMm, 1};
        bytes = MakeMatrixPicture(TMatrixSymbol(barcode.Text, TMatrixOptions{*MatrixTyp}), look, matrix);
    } else {
        bytes = MakePicture(barcode, options);
    }

    // Written beside the target and renamed over it on commit: a failure
    // leaves nothing behind and an older file as it was.
    QSaveFile file(request.FileName);
    const auto failed = [&](const QString& why) {
        return Exception("The file \"" + request.FileName.toStdString() + "\" could not be written: " +
                         why.toStdString());
    };
    if (!file.open(QIODevice::WriteOnly))
        throw failed(file.errorString());
    if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()))
        throw failed(file.errorString());
    if (!file.commit())
        throw failed(file.errorString());
    ShowMessage(QString::fromUtf8(SavedMessage) + request.FileName);
}

TMatrixLook TForm1::MatrixLook() const
{
    TMatrixLook look;
    look.Left = Barcode1.Left;
    look.Top = Barcode1.Top;
    look.Modul = Barcode1.Modul();
    look.Angle = Barcode1.Angle;
    look.Color = Barcode1.Color;
    look.ColorBar = Barcode1.ColorBar;
    look.ShowText = Barcode1.ShowText;
    return look;
}

TMatrixSymbol TForm1::ShownMatrix() const
{
    return TMatrixSymbol(Edit1->text().toStdString(), TMatrixOptions{MatrixTyp.value_or(bcQRCode)});
}

namespace {

QPrinterInfo DefaultPrinter()
{
    QPrinterInfo printerInfo = QPrinterInfo::defaultPrinter();
    if (printerInfo.isNull())
        throw Exception("There is no default printer: install a printer and try again");
    return printerInfo;
}

// One document with the page `paint` draws; where painting fails, the
// document is aborted (where the print system cannot abort, the page goes
// out empty).
template <class Paint>
void PrintDocument(const QPrinterInfo& printerInfo, const Paint& paint)
{
    QPrinter printer(printerInfo, QPrinter::HighResolution);
    printer.setDocName(ApplicationTitle());
    QPainter painter;
    if (!painter.begin(&printer))
        throw Exception("The printer \"" + printerInfo.printerName().toStdString() +
                        "\" could not begin a document");
    try {
        // Screen pixels at 96 per inch, each a whole block of printer pixels.
        TQtCanvas canvas(painter, PrintScale(printer.resolution()));
        paint(canvas);
    } catch (...) {
        printer.abort();
        painter.end();
        throw;
    }
    if (!painter.end())
        throw Exception("The printer \"" + printerInfo.printerName().toStdString() +
                        "\" could not finish the document");
}

}  // namespace

void TForm1::PrintMatrix(const TMatrixSymbol& symbol)
{
    const QPrinterInfo printerInfo = DefaultPrinter();
    // Worked out before a document is begun; a turned symbol reaching above
    // or left of the page is moved onto it, its quiet zone its own.
    TMatrixLook look = MatrixLook();
    const TRect box = symbol.Scene(look).Picture;
    look.Left = static_cast<std::int32_t>(look.Left + std::max<std::int64_t>(0, -box.X0));
    look.Top = static_cast<std::int32_t>(look.Top + std::max<std::int64_t>(0, -box.Y0));
    const TScene page = symbol.Scene(look);
    PrintDocument(printerInfo, [&](TQtCanvas& canvas) { canvas.Draw(page); });
}

void TForm1::PrintBarcode(TBarcode& barcode)
{
    const QPrinterInfo printerInfo = DefaultPrinter();
    // Worked out before a document is begun: an invalid text, or a symbol
    // that cannot be drawn, fails here. A turned symbol reaching above or
    // left of the page from its origin is moved whole onto it with its quiet
    // zone, as the copy is.
    const TEncodedSymbol symbol = DrawableSymbol(barcode);
    const TRect extent = SceneExtent(ClassicScene(symbol));
    const TScene page = MovedScene(symbol, ShiftIntoPage(extent, QuietMarginPixels(barcode)));
    PrintDocument(printerInfo, [&](TQtCanvas& canvas) { canvas.Draw(page); });
}

}  // namespace qelvo
