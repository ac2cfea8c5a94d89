// SPDX-License-Identifier: MIT
// The status bar's scan panel: one word per outcome after every redraw,
// the decoder's reading in its tooltip, on every keystroke.
#include <QFontMetrics>
#include <QTest>

#include "ScanPanel.h"
#include "WindowTesting.h"

using namespace qelvo;
using namespace qelvo::test;

class TestScanPanel : public TWindowTestCase {
    Q_OBJECT

    QLabel& Panel() { return *FWindow->Form.StatusPanel2; }

    void Type(int typ, bool checksum, const QString& text)
    {
        Choose(Form().ComboBox1, typ);
        Form().CBCheckSum->setChecked(checksum);
        Form().Edit1->setText(text);
    }

private slots:
    void showsEachOutcome_data()
    {
        QTest::addColumn<int>("typ");
        QTest::addColumn<bool>("checksum");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("toolTip");
        QTest::newRow("reads as typed") << int(bcCodeEAN13) << true << "690123456789" << "可识读"
                                        << "扫描读出（EAN-13）：“6901234567892”";
        QTest::newRow("reads as other data") << int(bcCode39) << false << "Ab1" << "不相符"
                                             << "扫描读出（Code39）：“A1”\n与输入不符，应为：“Ab1”";
        QTest::newRow("does not read") << int(bcCodeEAN13) << false << "6901234567890" << "不可读"
                                       << "扫描器读不出此条形码";
        QTest::newRow("no decoder") << int(bcCodePostNet) << false << "90210" << "未验证"
                                    << "没有能读此码制的解码器，扫描结果无法验证";
    }

    void showsEachOutcome()
    {
        QFETCH(int, typ);
        QFETCH(bool, checksum);
        QFETCH(QString, text);
        QFETCH(QString, word);
        QFETCH(QString, toolTip);
        Type(typ, checksum, text);
        QCOMPARE(FWindow->Recorder.Boxes.size(), 0u);
        QCOMPARE(Panel().text(), word);
        QCOMPARE(Panel().toolTip(), toolTip);
    }

    // Every change handler ends in the redraw; the panel follows each one.
    void followsEveryRedraw()
    {
        Type(bcCodeEAN13, false, QStringLiteral("690123456789"));  // 12 digits: the last is taken as check digit
        QCOMPARE(Panel().text(), QStringLiteral("不可读"));
        Form().CBCheckSum->setChecked(true);
        QCOMPARE(Panel().text(), QStringLiteral("可识读"));
        Choose(Form().ComboBox1, bcCodeMSI);
        QCOMPARE(Panel().text(), QStringLiteral("未验证"));
        Choose(Form().ComboBox1, bcCode128B);
        Form().Edit1->setText(QStringLiteral("价格\t"));
        QCOMPARE(Panel().text(), QStringLiteral("不相符"));
        // Each byte of the Chinese text and the tab became a space.
        QCOMPARE(Panel().toolTip(), QStringLiteral("扫描读出（Code128）：“       ”\n与输入不符，应为：“价格\\x09”"));
        Form().Edit1->setText(QStringLiteral("690123456789"));
        QCOMPARE(Panel().text(), QStringLiteral("可识读"));
        // The picture is read as shown: turned a quarter it still reads,
        // run off the picture's edge it does not.
        Choose(Form().ComboBox1, bcCodeEAN13);
        Form().Edit2->setText(QStringLiteral("90"));
        QTest::mouseClick(Form().Image1, Qt::LeftButton, {}, QPoint(300, 250));
        QCOMPARE(Panel().text(), QStringLiteral("可识读"));
        QTest::mouseClick(Form().Image1, Qt::LeftButton, {}, QPoint(300, 100));
        QCOMPARE(Panel().text(), QStringLiteral("不可读"));
        QCOMPARE(FWindow->Recorder.Boxes.size(), 0u);
    }

    // Captions are drawn over the bars' top: where they make some rows read
    // other data, or none, the panel says so, as a scanner would find.
    void captionsThatSpoilTheSymbolAreReported()
    {
        Choose(Form().ComboBox2, bcoNone);
        Type(bcCode_2_5_interleaved, false, QStringLiteral("12345670"));
        QCOMPARE(Panel().text(), QStringLiteral("可识读"));
        Choose(Form().ComboBox2, bcoBoth);
        QVERIFY2(Panel().text() == QStringLiteral("不相符") || Panel().text() == QStringLiteral("不可读"),
                 qPrintable(Panel().text() + " " + Panel().toolTip()));
        QVERIFY2(!Panel().toolTip().contains(QStringLiteral("“12345670”")) ||
                     Panel().toolTip().contains(QStringLiteral("应为")),
                 qPrintable(Panel().toolTip()));
    }

    void failedRedrawLeavesNothingToRead()
    {
        Type(bcCodeEAN13, true, QStringLiteral("690123456789"));
        QCOMPARE(Panel().text(), QStringLiteral("可识读"));
        Form().Edit1->setText(QStringLiteral("69012345678x"));
        QCOMPARE(FWindow->Recorder.Count(TMessageKind::Error), 1u);
        QCOMPARE(Panel().text(), QStringLiteral("不可读"));
        QCOMPARE(Panel().toolTip(), QStringLiteral("没有画出条形码"));
    }

    void wordsFitThePanel()
    {
        const QFontMetrics metrics(Panel().font());
        for (const auto outcome : {TScanOutcome::ReadsAsTyped, TScanOutcome::ReadsAsOther,
                                   TScanOutcome::DoesNotRead, TScanOutcome::NoDecoder})
            QVERIFY2(metrics.horizontalAdvance(ScanPanelText(outcome)) <= Panel().contentsRect().width(),
                     qPrintable(ScanPanelText(outcome)));
        QCOMPARE(Panel().width(), 50);
    }

    // Typing, one character at a time, up to about the widest symbol that
    // the picture shows whole: each redraw is checked, and the last reads.
    // What a keystroke costs is a benchmark's figure (bench_keystroke).
    void typingChecksEveryRedraw()
    {
        Choose(Form().ComboBox1, bcCode128B);
        QString text;
        for (int i = 0; i < 16; ++i) {
            text += QChar(u'a' + i % 26);
            Form().Edit1->setText(text);
            QCOMPARE(Panel().text(), QStringLiteral("可识读"));
        }
        TBarcode barcode = CurrentBarcode(Form());
        QVERIFY(barcode.Left + barcode.Width() <= Form().Image1->width());
    }
};

QTEST_MAIN(TestScanPanel)
#include "test_scan_panel.moc"
