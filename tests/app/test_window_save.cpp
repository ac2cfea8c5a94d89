// SPDX-License-Identifier: MIT
// "另存为…" end to end on a real X server: Ctrl+S opens the dialog, the file
// is written, and both decoders read the symbol back from every format.
#include <QApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "Decoding.h"
#include "Picture.h"
#include "SaveDialog.h"
#include "WindowTesting.h"
#include "Zbar.h"

using namespace qelvo;
using namespace qelvo::test;

namespace {

struct TDialogAnswer {
    QString FileName;
    TSaveLayout Layout = TSaveLayout::Standard;
    double XDimensionMm = 0.33;
};

// Answers the dialog Ctrl+S opens as a user would, once it is up.
void AnswerSaveDialog(const TDialogAnswer& answer, bool* seen, int triesLeft = 100)
{
    QTimer::singleShot(10, [answer, seen, triesLeft] {
        auto* dialog = qobject_cast<TSaveDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            if (triesLeft > 0)
                AnswerSaveDialog(answer, seen, triesLeft - 1);
            return;
        }
        *seen = true;
        dialog->FileNameEdit->setText(answer.FileName);
        dialog->LayoutBox->setCurrentIndex(static_cast<int>(answer.Layout));
        dialog->XDimensionBox->setValue(answer.XDimensionMm);
        dialog->accept();
        // A refused name leaves the dialog open: close it so the test goes on.
        if (dialog->isVisible())
            dialog->reject();
    });
}

// The written file as a picture a decoder reads: PNG as it is, SVG and
// PDF rasterised by the tools a user would view them with.
QImage Rasterised(const QString& fileName, TSaveFormat format, const QString& work)
{
    const QString png = work + QStringLiteral("/raster.png");
    QFile::remove(png);
    QProcess p;
    switch (format) {
    case TSaveFormat::Png:
        return QImage(fileName);
    case TSaveFormat::Svg:
        p.start(QStringLiteral("rsvg-convert"), {QStringLiteral("-d"), QStringLiteral("300"), QStringLiteral("-p"),
                                                 QStringLiteral("300"), QStringLiteral("-b"), QStringLiteral("white"),
                                                 QStringLiteral("-o"), png, fileName});
        break;
    case TSaveFormat::Pdf:
        p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"),
                                             QStringLiteral("-singlefile"), fileName,
                                             work + QStringLiteral("/raster")});
        break;
    }
    p.waitForFinished(30000);
    return QImage(png);
}

const char* FormatSuffix(TSaveFormat format)
{
    switch (format) {
    case TSaveFormat::Svg: return "svg";
    case TSaveFormat::Png: return "png";
    case TSaveFormat::Pdf: return "pdf";
    }
    return "";
}

}  // namespace

class TestWindowSave : public TWindowTestCase {
    Q_OBJECT

    QTemporaryDir FWork;

    // Presses Ctrl+S on the window and answers the dialog; whether the
    // dialog came up.
    bool SaveWithKeys(const TDialogAnswer& answer)
    {
        Form().activateWindow();
        if (!QTest::qWaitForWindowActive(&Form()))
            return false;
        bool seen = false;
        AnswerSaveDialog(answer, &seen);
        QTest::keyClick(&Form(), Qt::Key_S, Qt::ControlModifier);
        // The dialog runs its own loop inside the key press; the answer
        // has come by the time it returns.
        return seen;
    }

private slots:
    void everyFormatAndLayoutIsSavedAndReadBack_data()
    {
        QTest::addColumn<TSaveFormat>("format");
        QTest::addColumn<TSaveLayout>("layout");
        QTest::addColumn<double>("xdim");
        for (TSaveFormat format : {TSaveFormat::Png, TSaveFormat::Svg, TSaveFormat::Pdf})
            for (TSaveLayout layout : {TSaveLayout::Standard, TSaveLayout::AsShown})
                QTest::addRow("%s %s", FormatSuffix(format),
                              layout == TSaveLayout::Standard ? "standard" : "as shown")
                    << format << layout << (format == TSaveFormat::Png ? 0.5 : 0.33);
    }

    void everyFormatAndLayoutIsSavedAndReadBack()
    {
        QFETCH(TSaveFormat, format);
        QFETCH(TSaveLayout, layout);
        QFETCH(double, xdim);
        DrawSample();
        // A turned symbol: the standard layout saves it upright, "as shown"
        // turned as the window shows it.
        Form().Edit2->setText(QStringLiteral("90"));
        const QString fileName = FWork.filePath(QStringLiteral("label.") + QLatin1String(FormatSuffix(format)));
        QFile::remove(fileName);

        QVERIFY(SaveWithKeys({fileName, layout, xdim}));
        QCOMPARE(FWindow->Recorder.Count(TMessageKind::Error), 0u);
        QCOMPARE(FWindow->Recorder.Count(TMessageKind::Information), 1u);
        QVERIFY(FWindow->Recorder.Boxes.back().Text.contains(fileName));

        const QImage picture = Rasterised(fileName, format, FWork.path());
        QVERIFY2(!picture.isNull(), qPrintable(fileName));
        const Decoded zxing = Decode(picture, {.Formats = "EAN-13"});
        QVERIFY2(zxing.Found, "zxing-cpp does not read the saved symbol");
        QCOMPARE(zxing.Text, SampleDecoded);
        const ZbarResult zbar = ZbarRead(picture);
        QVERIFY2(zbar.Error.empty(), zbar.Error.c_str());
        QCOMPARE(zbar.Symbols, std::vector<std::string>{SampleDecoded});
    }

    // The file is what the drawing library makes of the shown symbol.
    void pngHoldsTheLibrarysBytes()
    {
        DrawSample();
        const QString fileName = FWork.filePath(QStringLiteral("bytes.png"));
        QVERIFY(SaveWithKeys({fileName, TSaveLayout::Standard, 0.33}));
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::ReadOnly));
        TPictureOptions options;
        options.Format = pfPng;
        const std::string expected = MakePicture(CurrentBarcode(Form()), options);
        QCOMPARE(file.readAll(), QByteArray(expected.data(), qsizetype(expected.size())));
    }

    void aFileThatCannotBeWrittenIsReportedAndLeavesNothing()
    {
        DrawSample();
        // A folder that cannot be made: its parent is a file.
        const QString blocker = FWork.filePath(QStringLiteral("not-a-folder"));
        {
            QFile f(blocker);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        const QString fileName = blocker + QStringLiteral("/label.png");
        QVERIFY(SaveWithKeys({fileName, TSaveLayout::Standard, 0.33}));
        QCOMPARE(FWindow->Recorder.Count(TMessageKind::Error), 1u);
        QVERIFY(FWindow->Recorder.Boxes.back().Text.contains(QStringLiteral("could not be written")));
        QVERIFY(!QFileInfo::exists(fileName));
    }

    void dataThatCannotBeDrawnIsReportedAndKeepsAnOlderFile()
    {
        Choose(Form().ComboBox1, bcCodeEAN13);
        Form().Edit1->setText(QStringLiteral("12ab"));
        FWindow->Recorder.Boxes.clear();
        const QString fileName = FWork.filePath(QStringLiteral("kept.svg"));
        {
            QFile f(fileName);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("older");
        }
        QVERIFY(SaveWithKeys({fileName, TSaveLayout::Standard, 0.33}));
        QCOMPARE(FWindow->Recorder.Count(TMessageKind::Error), 1u);
        QFile f(fileName);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("older"));
        // Nothing of the attempt is left beside it.
        QCOMPARE(QDir(FWork.path()).entryList({QStringLiteral("kept*")}, QDir::Files).size(), 1);
    }

    void aNameWithoutAPictureExtensionIsRefused()
    {
        DrawSample();
        const QString fileName = FWork.filePath(QStringLiteral("label.txt"));
        QVERIFY(SaveWithKeys({fileName, TSaveLayout::Standard, 0.33}));
        QCOMPARE(FWindow->Recorder.Count(TMessageKind::Error), 1u);
        QVERIFY(!QFileInfo::exists(fileName));
    }

    void thePicturesContextMenuOffersTheSave()
    {
        QVERIFY(Form().Image1->actions().contains(Form().SaveAction));
        QCOMPARE(Form().Image1->contextMenuPolicy(), Qt::ActionsContextMenu);
        QCOMPARE(Form().SaveAction->shortcut(), QKeySequence(QKeySequence::Save));
    }
};

QTEST_MAIN(TestWindowSave)
#include "test_window_save.moc"
