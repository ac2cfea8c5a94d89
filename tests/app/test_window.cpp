// SPDX-License-Identifier: MIT
// The window's layout, start-up state and handlers, on the offscreen platform.
#include <array>

#include <QAbstractItemView>
#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "Decoding.h"
#include "EncodedSymbol.h"
#include "MatrixSymbol.h"
#include "QtCanvas.h"
#include "SymbolBitmap.h"
#include "WindowTesting.h"

using namespace qelvo;
using namespace qelvo::test;

namespace {

// A valid text for each type, by list position.
struct TSample {
    // Plain ASCII, turned into a QString with fromLatin1 when the rows are built.
    const char* Text;
    bool Checksum;  // a check digit on EAN-128 needs a numeric text
};
const std::array<TSample, BarcodeTypeCount> Samples{{
    {"123456", true},  {"123456", true},   {"123456", true},       {"CODE39", true},
    {"Code39+x", true}, {"CODE128", true}, {"Code128", true},      {"123456", true},
    {"CODE93", true},  {"Code93x", true},  {"123456", true},       {"12345", true},
    {"1234", true},    {"1234567", true},  {"690123456789", true}, {"01234567890", true},
    {"123456", true},  {"123456", true},   {"12", true},           {"12345", true},
    {"EAN128", false}, {"Ean128", false},  {"123456", true},
    // the GS1 and book types after the original 23
    {"Auto 128", false}, {"(01)09501101530003(10)AB-123", false}, {"0950110153000", false},
    {"0950110153000", false}, {"09501101530000001", false}, {"978-0-14-300723-4", false},
    {"0317-8471", false}, {"979-0-2306-7118-7", false},
}};

// Shared by the tests that run once for each type. QFETCH finds columns by name and type, so a
// test that uses these rows must fetch "item" as int, "text" as QString and "checksum" as bool.
void AddSampleRows()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("checksum");
    // The loop index is both the list position and the type number. The display name becomes the
    // row's tag through %s, so its characters must end in a zero byte.
    for (int i = 0; i < BarcodeTypeCount; ++i)
        QTest::addRow("%s", BarcodeTypeTable[i].DisplayName.data())
            << i << QString::fromLatin1(Samples[i].Text) << Samples[i].Checksum;
}

}  // namespace

class TestWindow : public TWindowTestCase {
    Q_OBJECT

    const QImage& Picture() { return FWindow->Form.Image1->Picture(); }

    // The check box and the text first, then the type: only the boxes from
    // choosing the type are kept.
    void Select(int item, const QString& text, bool checksum)
    {
        // These two steps run while the previous type is still set, so they can raise boxes of
        // their own. In a new window the type is PostNet, and typing "CODE39" there reports that
        // the text must be numeric. Clearing the recorder just before the type is chosen drops
        // such boxes.
        Form().CBCheckSum->setChecked(checksum);
        Form().Edit1->setText(text);
        FWindow->Recorder.Boxes.clear();
        Choose(Form().ComboBox1, item);
    }

    // Works only for settings the engine can draw, since ExpectedPicture lets the engine's
    // exception through. A failed QCOMPARE in a helper normally returns from the helper alone: the
    // test is marked as failed, but its next lines still run.
    void ExpectPictureAsEngine()
    {
        // Compared first so that a wrong size is reported as such, not merely as two different
        // images.
        QCOMPARE(Picture().size(), Form().Image1->size());
        QCOMPARE(Picture(), ExpectedPicture(Form()));
    }

    // Expects exactly one box since the recorder was last cleared, so a test must clear earlier
    // boxes itself. The text is the one shown, with the full stop that ErrorBoxText may add.
    void ExpectOneError(const QString& text)
    {
        // Must come before front(), which is undefined on an empty vector; a failure here leaves
        // the helper.
        QCOMPARE(FWindow->Recorder.Boxes.size(), 1u);
        const TMessage& box = FWindow->Recorder.Boxes.front();
        QCOMPARE(box.Kind, TMessageKind::Error);
        QCOMPARE(box.Caption, ApplicationTitle());
        QCOMPARE(box.Text, text);
    }

private slots:
    void startsAsDesigned()
    {
        TForm1& f = Form();
        QCOMPARE(f.windowTitle(), QStringLiteral("Qelvo条形码生成器V1.0"));
        QCOMPARE(QGuiApplication::applicationDisplayName(), f.windowTitle());
        QCOMPARE(f.pos(), QPoint(217, 115));
        QCOMPARE(f.size(), QSize(603, 504));
        const Qt::WindowFlags flags = f.windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
        QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(f.minimumSize() != f.maximumSize());  // sizeable
        QCOMPARE(f.font().pixelSize(), 13);
        QVERIFY(!f.windowIcon().isNull());

        QCOMPARE(f.Edit1->text(), QString());
        // The list shows a name without having an item selected: the index is -1 while the text
        // reads "CodePostNet". It agrees with the barcode's own starting type, checked below.
        QCOMPARE(f.ComboBox1->currentIndex(), -1);
        QCOMPARE(f.ComboBox1->currentText(), QStringLiteral("CodePostNet"));
        QCOMPARE(f.Edit2->text(), QStringLiteral("0"));
        QVERIFY(!f.CBCheckSum->isChecked());
        QCOMPARE(f.ComboBox2->currentIndex(), 0);
        QVERIFY(f.Image1->Picture().isNull());
        QVERIFY(!f.Image2->pixmap().isNull());
        QCOMPARE(f.StatusPanel1->width(), 180);
        QCOMPARE(f.StatusPanel2->width(), 50);
        QCOMPARE(f.StatusPanel1->text(), QStringLiteral("【Qelvo条形码生成器】V1.0"));

        // Later tests use these values as plain numbers: the origin (104, 71), the height of 50
        // and the module of 2 pixels. Changing a default here means changing their pixel positions
        // too.
        const TBarcode& b = f.Barcode1;
        QCOMPARE(b.Height, 50);
        QCOMPARE(b.Left, 104);
        QCOMPARE(b.Top, 71);
        QCOMPARE(b.Modul(), 2);
        QCOMPARE(b.Ratio, 2.0);
        QCOMPARE(b.Typ, bcCodePostNet);
        QCOMPARE(b.ShowText, bcoNone);
        QCOMPARE(b.Text, std::string());
        QCOMPARE(b.Checksum, false);
        QCOMPARE(b.CheckSumMethod, csmModulo10);
        QCOMPARE(b.Angle, 0.0);
        QCOMPARE(b.Color, clWhite);
        QCOMPARE(b.ColorBar, clBlack);
        QCOMPARE(FWindow->Recorder.Boxes.size(), 0u);
    }

    // Geometry is relative to the parent, so a control's rectangle means something only together
    // with the parent checked beside it. ComboBox1 at (84, 50), for example, is counted from
    // Panel1's corner.
    void controlsSitAsDesigned()
    {
        TForm1& f = Form();
        struct Expected {
            const char* name;
            QWidget* control;
            QWidget* parent;
            QRect geometry;
        };
        const Expected table[] = {
            {"Image1", f.Image1, &f, {0, 209, 603, 276}},
            {"StatusBar1", f.StatusBar1, &f, {0, 485, 603, 19}},
            {"Panel2", f.Panel2, &f, {0, 0, 603, 209}},
            {"Panel1", f.Panel1, f.Panel2, {0, 0, 369, 209}},
            {"Label3", f.Label3, f.Panel1, {4, 14, 78, 13}},
            {"Label2", f.Label2, f.Panel1, {4, 54, 78, 13}},
            {"Label4", f.Label4, f.Panel1, {4, 92, 78, 13}},
            {"Label1", f.Label1, f.Panel1, {4, 136, 156, 13}},
            {"Edit1", f.Edit1, f.Panel1, {84, 10, 269, 21}},
            {"ComboBox1", f.ComboBox1, f.Panel1, {84, 50, 269, 21}},
            {"Edit2", f.Edit2, f.Panel1, {84, 88, 53, 21}},
            {"Button1", f.Button1, f.Panel1, {188, 170, 133, 25}},
            {"ComboBox2", f.ComboBox2, f.Panel1, {164, 132, 189, 21}},
            {"CBCheckSum", f.CBCheckSum, f.Panel1, {172, 92, 97, 17}},
            {"Button2", f.Button2, f.Panel1, {12, 170, 133, 25}},
            {"Panel3", f.Panel3, f.Panel2, {369, 0, 234, 209}},
            {"Image2", f.Image2, f.Panel3, {2, 2, 230, 205}},
        };
        for (const Expected& e : table) {
            // QVERIFY2 is used so that a failure names the control; a plain comparison inside the
            // loop would not say which row was wrong.
            QVERIFY2(e.control->parentWidget() == e.parent, e.name);
            QVERIFY2(e.control->geometry() == e.geometry,
                     qPrintable(QStringLiteral("%1 at %2,%3 %4x%5")
                                    .arg(e.name)
                                    .arg(e.control->x())
                                    .arg(e.control->y())
                                    .arg(e.control->width())
                                    .arg(e.control->height())));
        }
        QCOMPARE(f.Image2->alignment(), Qt::AlignCenter);

        // Growing the window grows Image1 and Panel3; the rest keep their size.
        f.resize(803, 604);
        // The new layout may arrive with later events, so this line polls until it does; the two
        // checks after it rely on that wait. The window grew by 200 by 100: Image1 goes from
        // 603x276 to 803x376, Panel3 from 234 to 434 wide, and the status bar moves down from 485
        // to 585 at its old height.
        QTRY_COMPARE(f.Image1->geometry(), QRect(0, 209, 803, 376));
        QCOMPARE(f.Panel3->geometry(), QRect(369, 0, 434, 209));
        QCOMPARE(f.StatusBar1->geometry(), QRect(0, 585, 803, 19));
    }

    void textsAndItemsAsDesigned()
    {
        TForm1& f = Form();
        QCOMPARE(f.Label3->text(), QStringLiteral("条形码字符："));
        QCOMPARE(f.Label2->text(), QStringLiteral("条形码类型："));
        QCOMPARE(f.Label4->text(), QStringLiteral("旋转角度值："));
        QCOMPARE(f.Label1->text(), QStringLiteral("条码类别和字符显示方式："));
        QCOMPARE(f.Button1->text(), QStringLiteral("复制条形码到剪贴板"));
        QCOMPARE(f.Button2->text(), QStringLiteral("打印条形码到打印机"));
        QCOMPARE(f.CBCheckSum->text(), QStringLiteral("加入校验码"));

        const QStringList types{
            "Code_2_5_interleaved", "Code_2_5_industrial", "Code_2_5_matrix", "Code39", "Code39Extended",
            "Code128A", "Code128B", "Code128C", "Code93", "Code93Extended", "CodeMSI", "CodePostNet",
            "CodeCodabar", "CodeEAN8", "CodeEAN13", "CodeUPC_A", "CodeUPC_E0", "CodeUPC_E1",
            "CodeUPC_Supp2", "CodeUPC_Supp5", "CodeEAN128A", "CodeEAN128B", "CodeEAN128C",
            // added after the original 23, which keep their positions
            "Code128", "CodeGS1_128", "CodeITF14", "CodeEAN14", "CodeSSCC18", "CodeISBN", "CodeISSN", "CodeISMN",
            "QRCode", "MicroQR", "DataMatrix", "PDF417", "MicroPDF417", "Aztec",
        };
        QStringList items;
        for (int i = 0; i < f.ComboBox1->count(); ++i)
            items << f.ComboBox1->itemText(i);
        QCOMPARE(items, types);
        QVERIFY(f.ComboBox1->isEditable());

        const QStringList modes{
            QStringLiteral("无任何字符显示"), QStringLiteral("只显示条码字符"),
            QStringLiteral("只显示条码类型"), QStringLiteral("字符类别都显示"),
        };
        items.clear();
        for (int i = 0; i < f.ComboBox2->count(); ++i)
            items << f.ComboBox2->itemText(i);
        QCOMPARE(items, modes);
        QVERIFY(!f.ComboBox2->isEditable());
    }

    // No label may show boxes: the window's font must hold every glyph.
    void fontHoldsEveryCharacter()
    {
        TForm1& f = Form();
        // Takes the texts as they stand at start-up, so for StatusPanel2 only its first word is
        // covered.
        QStringList texts{f.Label1->text(), f.Label2->text(), f.Label3->text(), f.Label4->text(),
                          f.Button1->text(), f.Button2->text(), f.CBCheckSum->text(),
                          f.StatusPanel1->text(), f.StatusPanel2->text(), f.windowTitle()};
        for (int i = 0; i < f.ComboBox2->count(); ++i)
            texts << f.ComboBox2->itemText(i);
        const QFontMetrics metrics(f.font());
        // inFont() is asked about one UTF-16 unit at a time, which is enough for characters that
        // fit in a single unit, as the Chinese ones here do.
        for (const QString& text : texts)
            for (const QChar c : text)
                QVERIFY2(metrics.inFont(c), qPrintable(QStringLiteral("%1 in \"%2\" (font %3)")
                                                           .arg(c)
                                                           .arg(text)
                                                           .arg(QFontInfo(f.font()).family())));
    }

    void tabOrderAsDesigned()
    {
        TForm1& f = Form();
        const std::array<QWidget*, 7> order{f.Edit1,     f.ComboBox1,  f.Edit2,  f.Button1,
                                            f.ComboBox2, f.CBCheckSum, f.Button2};
        // Walks Qt's focus chain from Edit1 and checks that the listed controls come up in this
        // order. The step from the last one back to the first is not checked.
        QWidget* w = f.Edit1;
        for (std::size_t i = 1; i < order.size(); ++i) {
            // The chain also holds widgets that are not tab stops, such as labels and panels, so
            // the walk goes on until it meets a listed control. It must move before it tests, or
            // it would stay on the control it has just matched. The chain is a ring, so the search
            // ends.
            do
                w = w->nextInFocusChain();
            while (std::find(order.begin(), order.end(), w) == order.end());
            QVERIFY2(w == order[i], qPrintable(QStringLiteral("tab stop %1").arg(i)));
        }
    }

    void typingRedrawsWithTheFirstBarAtTheOrigin()
    {
        // The field is still empty while the type and check box are set; boxes from those redraws
        // are not this test's concern and are cleared before typing.
        Choose(Form().ComboBox1, bcCodeEAN13);
        Form().CBCheckSum->setChecked(true);
        FWindow->Recorder.Boxes.clear();
        QTest::keyClicks(Form().Edit1, Sample);
        // Covers each keystroke: the eleven shorter texts must draw without a box, as well as the
        // full twelve digits.
        QCOMPARE(FWindow->Recorder.Boxes.size(), 0u);
        QCOMPARE(Form().Barcode1.Text, Sample.toStdString());
        ExpectPictureAsEngine();
        const QImage& p = Picture();
        // The first bar starts exactly at the origin and covers both row 71 and row 121. That is
        // 51 rows for a Height of 50, which is why copies are one row taller than Height. The
        // pixels just left of and just above the origin stay light.
        QVERIFY(IsDark(p, 104, 71));
        QVERIFY(IsDark(p, 104, 71 + 50));
        QVERIFY(!IsDark(p, 103, 71));
        QVERIFY(!IsDark(p, 104, 70));
        // An independent reading: twelve digits were typed, and the decoder must return thirteen,
        // with the check digit 2 at the end.
        const Decoded d = Decode(p, {.Formats = "EAN-13"});
        QVERIFY(d.Found);
        QCOMPARE(d.Text, SampleDecoded);
    }

    void everyItemDraws_data() { AddSampleRows(); }

    // A valid text for each type draws what the engine paints.
    void everyItemDraws()
    {
        QFETCH(int, item);
        QFETCH(QString, text);
        QFETCH(bool, checksum);
        Select(item, text, checksum);
        QCOMPARE(int(Form().Barcode1.Typ), item);

        // Asked before the pictures are compared, so that a text the engine rejects fails with the
        // engine's message. Otherwise ExpectedPicture would raise it out of the test.
        const std::optional<QString> failure = RedrawFailure(Form());
        QVERIFY2(!failure, qPrintable(failure.value_or(QString())));
        QCOMPARE(FWindow->Recorder.Boxes.size(), 0u);
        ExpectPictureAsEngine();
        // Two blank pictures would also compare equal, so this shows that something was drawn.
        QVERIFY(!IsBlank(Picture()));
    }

    // Invalid texts report the engine's message and leave a blank image.
    void invalidTextsReport_data()
    {
        // The rows hold no expected message: the test asks the engine for it through
        // RedrawFailure.
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("checksum");
        QTest::newRow("EAN-13 too long") << int(bcCodeEAN13) << "12345678901234" << false;
        // The same text without the check digit is valid and is used that way in Samples; only the
        // check digit makes it fail.
        QTest::newRow("EAN-128 check digit of letters") << int(bcCodeEAN128A) << "EAN128" << true;
        QTest::newRow("Code 93 outside its set") << int(bcCode93) << "code93" << false;
        QTest::newRow("matrix 2 of 5 letter") << int(bcCode_2_5_matrix) << "12a" << false;
    }

    void invalidTextsReport()
    {
        QFETCH(int, item);
        QFETCH(QString, text);
        QFETCH(bool, checksum);
        Select(item, text, checksum);
        const std::optional<QString> failure = RedrawFailure(Form());
        // Guards the dereference below: a text the engine accepts leaves the optional empty.
        QVERIFY2(failure, "the engine accepts this text");
        ExpectOneError(*failure);
        // Checked directly, because ExpectedPicture would throw for this text.
        QVERIFY(IsBlank(Picture()));
        // The window stays usable.
        Select(bcCodeEAN13, Sample, true);
        QCOMPARE(FWindow->Recorder.Boxes.size(), 0u);
        ExpectPictureAsEngine();
    }

    void letterInPostNetReportsAndLeavesBlank()
    {
        // No type is chosen in this test; it relies on PostNet being the starting type.
        QCOMPARE(Form().Barcode1.Typ, bcCodePostNet);
        QTest::keyClicks(Form().Edit1, QStringLiteral("12"));
        QCOMPARE(FWindow->Recorder.Boxes.size(), 0u);
        // A copy, not a reference: Picture() returns the picture the window holds, and a reference
        // would follow the next redraw. Later tests that keep an earlier picture copy it for the
        // same reason.
        const QImage before = Picture();
        QVERIFY(!IsBlank(before));

        FWindow->Recorder.Boxes.clear();
        QTest::keyClick(Form().Edit1, Qt::Key_A);
        ExpectOneError(QStringLiteral("Barcode must be numeric."));
        QCOMPARE(Picture().size(), Form().Image1->size());
        QVERIFY(IsBlank(Picture()));

        // Removing the letter draws "12" again, exactly as before.
        FWindow->Recorder.Boxes.clear();
        QTest::keyClick(Form().Edit1, Qt::Key_Backspace);
        QCOMPARE(Picture(), before);
        QCOMPARE(FWindow->Recorder.Boxes.size(), 0u);
        QVERIFY(!IsBlank(Picture()));
    }

    // A paste too long to draw is refused whole, with a word, and the field
    // keeps its text; the longest that may be drawn is drawn. Set from
    // elsewhere, such a text is refused by the redraw, the copy and the print.
    void pasteTooLongToDrawIsRefusedWhole()
    {
        Choose(Form().ComboBox1, bcCode128C);
        const qsizetype longest = qsizetype(MaxSymbolLength / Form().Barcode1.Modul());
        const QString tooLong = QStringLiteral("The text is too long to draw: ");
        Form().Edit1->setText(QStringLiteral("1234"));
        const QImage before = Picture();
        QGuiApplication::clipboard()->setText(QString(1'000'000, QLatin1Char('7')));
        FWindow->Recorder.Boxes.clear();
        Form().Edit1->setFocus();
        QTest::keySequence(Form().Edit1, QKeySequence::Paste);
        QCoreApplication::processEvents();  // the message comes once the field is done
        QCOMPARE(Form().Edit1->text(), QStringLiteral("1234"));
        QCOMPARE(Form().Barcode1.Text, std::string("1234"));
        QCOMPARE(FWindow->Recorder.Boxes.size(), 1u);
        QCOMPARE(FWindow->Recorder.Boxes[0].Kind, TMessageKind::Error);
        QCOMPARE(FWindow->Recorder.Boxes[0].Text,
                 tooLong + QStringLiteral("at most %1 characters fit the longest symbol, of %2 pixels; the field "
                                          "keeps the text it had.")
                               .arg(longest)
                               .arg(MaxSymbolLength));
        QCOMPARE(Picture(), before);

        FWindow->Recorder.Boxes.clear();
        Form().Edit1->setText(QString(longest, QLatin1Char('7')));
        QCOMPARE(FWindow->Recorder.Boxes.size(), 0u);
        ExpectPictureAsEngine();
        // One character more, typed, is refused the same way.
        Form().Edit1->end(false);
        QTest::keyClick(Form().Edit1, Qt::Key_7);
        QCoreApplication::processEvents();
        QCOMPARE(Form().Edit1->text().size(), longest);
        QCOMPARE(FWindow->Recorder.Boxes.size(), 1u);

        TBarcode tooLongToCopy = Form().Barcode1;
        tooLongToCopy.Text.assign(1'000'000, '7');
        try {
            PaintSymbolBitmap(tooLongToCopy);
            QFAIL("a bitmap of a symbol too long to draw");
        } catch (const Exception& e) {
            QCOMPARE(QString::fromUtf8(e.what()),
                     tooLong + QStringLiteral("it has 1000000 characters, and at most %1 fit the longest symbol, "
                                              "of %2 pixels")
                                   .arg(longest)
                                   .arg(MaxSymbolLength));
        }
    }

    // The field's text reaches the engine as UTF-8; Codabar skips what it
    // cannot encode but its caption shows all of it.
    void textReachesTheEngineAsUtf8()
    {
        Choose(Form().ComboBox1, bcCodeCodabar);
        Choose(Form().ComboBox2, bcoCode);
        FWindow->Recorder.Boxes.clear();
        Form().Edit1->setText(QStringLiteral("12条码"));
        // Two digits and two characters of three bytes each: 8 bytes in all.
        QCOMPARE(Form().Barcode1.Text, std::string("12\xe6\x9d\xa1\xe7\xa0\x81"));
        QCOMPARE(FWindow->Recorder.Boxes.size(), 0u);
        ExpectPictureAsEngine();
    }

    void angleField_data()
    {
        // An angle of 0 in a row stands for a text that must be turned down, as well as for a real
        // zero.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("angle");
        QTest::newRow("45") << "C" << "45" << 45.0;
        QTest::newRow("abc") << "C" << "abc" << 0.0;
        QTest::newRow("empty") << "C" << "" << 0.0;
        // QLocale can read "nan" and "inf" as numbers, so a successful conversion is not enough:
        // an angle must also be finite.
        QTest::newRow("nan") << "C" << "nan" << 0.0;
        QTest::newRow("inf") << "C" << "inf" << 0.0;
        QTest::newRow("-90") << "C" << "-90" << -90.0;
        QTest::newRow("point") << "C" << "12.5" << 12.5;
        // In the C locale the comma separates groups of three digits, so "1,5" is not read as 15
        // or as 1.5 but gives 0. The point in German, two rows below, is the same case the other
        // way round.
        QTest::newRow("grouped") << "C" << "1,5" << 0.0;
        QTest::newRow("comma locale") << "de_DE" << "12,5" << 12.5;
        QTest::newRow("point in comma locale") << "de_DE" << "12.5" << 0.0;
    }

    void angleField()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(double, angle);
        // A default-constructed QLocale is the current default. It is put back before this
        // function's first check, since a failing QCOMPARE returns at once and would leave the
        // later tests in the row's locale.
        const QLocale saved;
        QLocale::setDefault(QLocale(locale));
        DrawSample();
        Form().Edit2->setText(text);
        QLocale::setDefault(saved);

        QCOMPARE(FWindow->Recorder.Boxes.size(), 0u);
        QCOMPARE(Form().Barcode1.Angle, angle);
        ExpectPictureAsEngine();
        // Shows that a rejected angle leaves the symbol upright. Column 204 is 100 pixels in,
        // which is module 50 at 2 pixels each. Before it come 3 modules of start guard, 42 of left
        // digits and 5 of centre guard, so it is the first module of the right half, and
        // right-hand digits begin with a bar.
        if (angle == 0.0)
            QVERIFY(IsDark(Picture(), 104 + 100, 71 + 40));  // upright, as before
    }

    void rotationTurnsAboutTheOrigin()
    {
        DrawSample();
        const QImage upright = Picture();
        Form().Edit2->setText(QStringLiteral("45"));
        QVERIFY(Picture() != upright);
        // Counter-clockwise: the symbol's far end rises above the origin.
        QVERIFY(!IsDark(upright, 104 + 100, 71 - 60));
        // Counts dark pixels above row 71, where the upright symbol has none. Individual pixels of
        // a turned symbol depend on rounding, so the test asks for a good number of them, not for
        // exact places.
        int dark = 0;
        for (int x = 104; x < 104 + 140; ++x)
            for (int y = 0; y < 71; ++y)
                dark += IsDark(Picture(), x, y);
        QVERIFY(dark > 500);
        const Decoded d = Decode(Picture(), {.Formats = "EAN-13"});
        // A reading is not required, but a wrong one fails. The symbol is 95 modules of 2 pixels,
        // or 190 long; at 45 degrees it rises about 134 pixels from row 71 and so runs off the top
        // of the picture.
        QVERIFY(!d.Found || d.Text == SampleDecoded);
    }

    void captionModes_data()
    {
        QTest::addColumn<int>("item");
        for (int i = 0; i < 4; ++i)
            QTest::addRow("%d", i) << i;
    }

    void captionModes()
    {
        QFETCH(int, item);
        DrawSample();
        // Drawn with the starting mode, bcoNone, so it serves as the picture without captions.
        const QImage plain = Picture();
        Choose(Form().ComboBox2, item);
        QCOMPARE(FWindow->Recorder.Boxes.size(), 0u);
        QCOMPARE(int(Form().Barcode1.ShowText), item);
        ExpectPictureAsEngine();
        QCOMPARE(Picture() == plain, item == bcoNone);

        // The type's name sits 14 pixels below the origin, the data at it.
        const QImage p = Picture();
        // Looks for changes against the plain picture, since the bars are dark there already and
        // darkness alone would not show a caption. Each band is 8 rows high, so the two, rows 71
        // to 78 and 85 to 92, do not overlap.
        const auto differs = [&](int top) {
            for (int y = top; y < top + 8; ++y)
                for (int x = 104; x < 104 + 40; ++x)
                    if (p.pixel(x, y) != plain.pixel(x, y))
                        return true;
            return false;
        };
        QCOMPARE(differs(71), item == bcoCode || item == bcoBoth);
        QCOMPARE(differs(71 + 14), item == bcoTyp || item == bcoBoth);
    }

    void checkBoxSetsChecksumAndRedraws()
    {
        Choose(Form().ComboBox1, bcCodeEAN13);
        Form().Edit1->setText(QStringLiteral("690123456789"));
        // Without the check box the same twelve digits still draw, but as another symbol; this
        // picture is compared with both later states.
        const QImage without = Picture();
        QTest::mouseClick(Form().CBCheckSum, Qt::LeftButton);
        QVERIFY(Form().Barcode1.Checksum);
        ExpectPictureAsEngine();
        QVERIFY(Picture() != without);
        QTest::mouseClick(Form().CBCheckSum, Qt::LeftButton);
        QVERIFY(!Form().Barcode1.Checksum);
        // Unticking must bring back the same pixels, so nothing of the ticked state may remain.
        QCOMPARE(Picture(), without);
    }

    void clickMovesTheOrigin_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::newRow("left") << Qt::LeftButton;
        QTest::newRow("right") << Qt::RightButton;
        QTest::newRow("middle") << Qt::MiddleButton;
    }

    void clickMovesTheOrigin()
    {
        QFETCH(Qt::MouseButton, button);
        DrawSample();
        // The point is in Image1's own coordinates. The picture has the same size as Image1, so
        // the click position is the new origin without scaling.
        QTest::mouseClick(Form().Image1, button, Qt::NoModifier, QPoint(30, 140));
        QCOMPARE(Form().Barcode1.Left, 30);
        QCOMPARE(Form().Barcode1.Top, 140);
        ExpectPictureAsEngine();
        QVERIFY(IsDark(Picture(), 30, 140));
        // This point lay in the first bar before the click. The new symbol starts at row 140, so a
        // dark pixel here would be left over from the old picture.
        QVERIFY(!IsDark(Picture(), 104, 71 + 10));
    }

    // Typing a name, then Return or leaving the field, picks no type: the
    // text is a letter code, so a change to EAN-13 would open an error box.
    void typingIntoTheTypeListChangesNothing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("returnPressed");
        QTest::newRow("name, Return") << "CodeEAN13" << true;
        QTest::newRow("name, focus away") << "CodeEAN13" << false;
        QTest::newRow("other case, Return") << "codeean13" << true;
        QTest::newRow("other case, focus away") << "codeean13" << false;
        // Each name in the list begins with "Code", but none is just that, so neither a match nor
        // a completion may pick one.
        QTest::newRow("not a name, Return") << "Code" << true;
    }

    void typingIntoTheTypeListChangesNothing()
    {
        QFETCH(QString, typed);
        QFETCH(bool, returnPressed);
        Choose(Form().ComboBox1, bcCode39);
        Form().Edit1->setText(QStringLiteral("CODE39"));
        QCOMPARE(FWindow->Recorder.Boxes.size(), 0u);
        const QImage before = Picture();

        QComboBox* list = Form().ComboBox1;
        list->setFocus();
        QVERIFY(list->lineEdit()->hasFocus());
        list->lineEdit()->clear();
        QTest::keyClicks(list->lineEdit(), typed);
        if (returnPressed)
            QTest::keyClick(list->lineEdit(), Qt::Key_Return);
        Form().Edit2->setFocus();
        QVERIFY(!list->lineEdit()->hasFocus());

        QCOMPARE(FWindow->Recorder.Boxes.size(), 0u);
        QCOMPARE(Form().Barcode1.Typ, bcCode39);
        QCOMPARE(list->currentIndex(), int(bcCode39));
        QCOMPARE(Picture(), before);
        QCOMPARE(list->count(), BarcodeTypeCount + MatrixTypeCount);
    }

    // The matrix symbologies after the linear ones: drawn where the linear
    // symbols are, turned and captioned alike, and read back where a
    // decoder reads them.
    void matrixTypesDrawAndRead_data()
    {
        QTest::addColumn<int>("typ");
        QTest::addColumn<QString>("angle");
        QTest::addColumn<QString>("panel");
        for (int t = 0; t < MatrixTypeCount; ++t) {
            const bool decoder = t != bcMicroQR && t != bcMicroPDF417;
            const QString panel = decoder ? QStringLiteral("可识读") : QStringLiteral("未验证");
            QTest::addRow("%s", MatrixTypeNames[t].data()) << t << QStringLiteral("0") << panel;
        }
        QTest::addRow("QR Code at 90") << int(bcQRCode) << QStringLiteral("90") << QStringLiteral("可识读");
        QTest::addRow("Data Matrix at 180") << int(bcDataMatrix) << QStringLiteral("180") << QStringLiteral("可识读");
    }

    void matrixTypesDrawAndRead()
    {
        QFETCH(int, typ);
        QFETCH(QString, angle);
        QFETCH(QString, panel);
        TForm1& f = Form();
        f.Edit2->setText(angle);
        Choose(f.ComboBox2, bcoNone);
        Select(BarcodeTypeCount + typ, QStringLiteral("QELVO 2D"), false);
        QCOMPARE(FWindow->Recorder.Boxes.size(), 0u);
        QVERIFY(f.MatrixTyp.has_value());
        QCOMPARE(int(*f.MatrixTyp), typ);
        QCOMPARE(f.StatusPanel2->text(), panel);
        // What the window shows is the symbol's own painting.
        const TMatrixSymbol symbol("QELVO 2D", TMatrixOptions{TMatrixType(typ)});
        QImage expected(Picture().size(), QImage::Format_RGB32);
        expected.fill(Qt::white);
        {
            QPainter painter(&expected);
            TQtCanvas canvas(painter);
            symbol.PaintTo(canvas, f.MatrixLook());
        }
        QCOMPARE(Picture().convertToFormat(QImage::Format_RGB32), expected);
        // The caption under the symbol, the scan check still reading past it.
        Choose(f.ComboBox2, bcoCode);
        TMatrixLook bare = f.MatrixLook();
        bare.ShowText = bcoNone;
        const TRect box = symbol.Scene(bare).Picture;
        const QImage below = Picture().copy(int(box.X0), int(box.Y1), 60, 12);
        bool inked = false;
        for (int y = 0; y < below.height(); ++y)
            for (int x = 0; x < below.width(); ++x)
                inked = inked || qGray(below.pixel(x, y)) < 200;
        QVERIFY(inked);
        QCOMPARE(f.StatusPanel2->text(), panel);
        // A linear type again leaves the matrix symbol.
        Select(bcCode39, QStringLiteral("CODE39"), false);
        QVERIFY(!f.MatrixTyp);
        f.Edit2->setText(QStringLiteral("0"));
    }

    // A choice from the open list, by the arrow keys, still sets the type.
    void arrowKeysOnTheListChoose()
    {
        Choose(Form().ComboBox1, bcCodeEAN8);
        Form().CBCheckSum->setChecked(true);
        Form().Edit1->setText(Sample);
        QComboBox* list = Form().ComboBox1;
        list->showPopup();
        // The list opens and closes through the event loop, so both states are waited for. Keys
        // sent before it is open could miss it.
        QTRY_VERIFY(list->view()->isVisible());
        // EAN-8 is item 13, so one step down reaches EAN-13, item 14. The keys go to the open
        // list's view, not to the text field.
        QTest::keyClick(list->view(), Qt::Key_Down);
        QTest::keyClick(list->view(), Qt::Key_Return);
        QTRY_VERIFY(!list->view()->isVisible());
        QCOMPARE(Form().Barcode1.Typ, bcCodeEAN13);
        QCOMPARE(FWindow->Recorder.Boxes.size(), 0u);
        ExpectPictureAsEngine();
    }

    void copyHoldsTheScreenPixels_data()
    {
        QTest::addColumn<int>("caption");
        QTest::newRow("no caption") << int(bcoNone);
        QTest::newRow("both captions") << int(bcoBoth);
    }

    void copyHoldsTheScreenPixels()
    {
        QFETCH(int, caption);
        DrawSample();
        Choose(Form().ComboBox2, caption);
        QTest::mouseClick(Form().Button1, Qt::LeftButton);

        QCOMPARE(FWindow->Recorder.Boxes.size(), 1u);
        QCOMPARE(FWindow->Recorder.Boxes.front().Kind, TMessageKind::Information);
        QCOMPARE(FWindow->Recorder.Boxes.front().Text, QStringLiteral("条形码已复制到剪贴板，请在WORD中粘帖排版"));
        const QImage copied = QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
        TBarcode b = Form().Barcode1;
        // EAN-13's quiet zone is 11 modules of 2 pixels on each side.
        const int margin = 11 * 2;
        QCOMPARE(QuietMarginPixels(b), margin);
        QCOMPARE(copied.size(), QSize(b.Width() + 2 * margin, b.Height + 1 + 2 * margin));
        QCOMPARE(copied, WithWhiteMargin(ScreenRectangle(Form()), margin));
    }

    void copyOfEveryTypeIsTheScreenRectangle_data() { AddSampleRows(); }

    void copyOfEveryTypeIsTheScreenRectangle()
    {
        QFETCH(int, item);
        QFETCH(QString, text);
        QFETCH(bool, checksum);
        Select(item, text, checksum);
        QTest::mouseClick(Form().Button1, Qt::LeftButton);
        QCOMPARE(FWindow->Recorder.Boxes.size(), 1u);
        QCOMPARE(FWindow->Recorder.Boxes.front().Kind, TMessageKind::Information);
        const QImage copied = QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(copied, WithWhiteMargin(ScreenRectangle(Form()), QuietMarginPixels(Form().Barcode1)));
    }

    // Rotated, or reaching past the image's edge, the copy still holds the
    // whole symbol, and a decoder reads it.
    void copyHoldsTheWholeSymbol_data()
    {
        QTest::addColumn<QString>("angle");
        QTest::addColumn<QPoint>("origin");
        // The symbol is 190 pixels long and would end at column 730, while Image1 is 603 wide. In
        // the next row, 30 of its 51 rows lie above the picture.
        QTest::newRow("past the right edge") << "0" << QPoint(540, 100);
        QTest::newRow("above the top") << "0" << QPoint(100, -30);
        QTest::newRow("90 degrees") << "90" << QPoint(300, 250);
        QTest::newRow("180 degrees") << "180" << QPoint(300, 100);
        QTest::newRow("30 degrees") << "30" << QPoint(200, 200);
    }

    void copyHoldsTheWholeSymbol()
    {
        QFETCH(QString, angle);
        QFETCH(QPoint, origin);
        DrawSample();
        Form().Edit2->setText(angle);
        Form().Barcode1.Left = origin.x();
        Form().Barcode1.Top = origin.y();
        QTest::mouseClick(Form().Button1, Qt::LeftButton);
        QCOMPARE(FWindow->Recorder.Count(TMessageKind::Error), 0u);

        const QImage copied = QGuiApplication::clipboard()->image();
        TBarcode b = Form().Barcode1;
        const double theta = b.Angle * 3.14159265358979323846 / 180;
        const double w = b.Width(), h = b.Height;
        const int margin = QuietMarginPixels(b);
        QVERIFY(std::abs(copied.width() - 2 * margin - (std::abs(w * std::cos(theta)) + std::abs(h * std::sin(theta)))) < 3);
        QVERIFY(std::abs(copied.height() - 2 * margin - (std::abs(w * std::sin(theta)) + std::abs(h * std::cos(theta)))) < 3);
        // The copy's own margin is quiet zone enough for a decoder.
        const Decoded d = Decode(copied, {.Formats = "EAN-13"});
        if (b.Angle == 0 || b.Angle == 90 || b.Angle == 180) {
            QVERIFY(d.Found);
            QCOMPARE(d.Text, SampleDecoded);
        }
        QVERIFY(!IsBlank(copied));
        // Every dark pixel of the bitmap is one the engine paints there.
        const TRect extent = SymbolExtent(b);
        TBarcode shifted = b;
        shifted.Left -= int(extent.X0) - margin;
        shifted.Top -= int(extent.Y0) - margin;
        QCOMPARE(copied.convertToFormat(QImage::Format_RGB32),
                 PaintOnImage(shifted, copied.width(), copied.height()));
    }

    // The copy measures and draws one encoding of the symbol shown, at
    // every angle.
    void copyEncodesTheSymbolOnce()
    {
        DrawSample();
        for (const char* angle : {"0", "90", "30"}) {
            Form().Edit2->setText(QString::fromLatin1(angle));
            const std::uint64_t before = EncodingsOnThisThread();
            QTest::mouseClick(Form().Button1, Qt::LeftButton);
            QCOMPARE(EncodingsOnThisThread() - before, std::uint64_t{1});
        }
        QCOMPARE(FWindow->Recorder.Count(TMessageKind::Error), 0u);
    }

    void copyOfAnInvalidTextReportsAndKeepsTheClipboard()
    {
        DrawSample();
        // Small and red, so it cannot be mistaken for a copied symbol.
        QImage sentinel(3, 3, QImage::Format_RGB32);
        sentinel.fill(Qt::red);
        QGuiApplication::clipboard()->setImage(sentinel);
        Form().Edit1->setText(QStringLiteral("69012x"));
        // Setting the invalid text has already raised a box; it is dropped so that only the
        // button's own report is counted.
        FWindow->Recorder.Boxes.clear();
        QTest::mouseClick(Form().Button1, Qt::LeftButton);
        ExpectOneError(QStringLiteral("Barcode must be numeric."));
        QCOMPARE(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), sentinel);
    }

    // This test's environment names no reachable print server.
    void printWithoutPrinterReportsClearly()
    {
        DrawSample();
        QTest::mouseClick(Form().Button2, Qt::LeftButton);
        ExpectOneError(QStringLiteral("There is no default printer: install a printer and try again."));
    }

    void closingShowsTheNoticeOnce()
    {
        Form().close();
        QCOMPARE(FWindow->Recorder.Boxes.size(), 1u);
        QCOMPARE(FWindow->Recorder.Boxes.front().Kind, TMessageKind::Information);
        QCOMPARE(FWindow->Recorder.Boxes.front().Caption, ApplicationTitle());
        QVERIFY(!Form().isVisible());
        // Closing the hidden window again must not repeat the notice.
        Form().close();
        QCOMPARE(FWindow->Recorder.Boxes.size(), 1u);
    }

    void errorBoxText_data()
    {
        // In these rows the full stop is added where the last character comes after "." in code
        // order: "/" is 0x2F, just past "." at 0x2E, and letters, digits and Chinese characters
        // follow it. A bracket (0x29), "!" (0x21) and "." itself get none, and an empty message
        // stays empty.
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << "Barcode must be numeric" << "Barcode must be numeric.";
        QTest::newRow("digit") << "line 9" << "line 9.";
        QTest::newRow("full stop") << "Done." << "Done.";
        QTest::newRow("bracket") << "Invalid Text len (EAN8) (Tbarcode\\Barcode, line 601)"
                                 << "Invalid Text len (EAN8) (Tbarcode\\Barcode, line 601)";
        QTest::newRow("exclamation") << "Stop!" << "Stop!";
        QTest::newRow("slash") << "a/" << "a/.";
        QTest::newRow("chinese") << "打印机" << "打印机.";
        QTest::newRow("empty") << "" << "";
    }

    void errorBoxText()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(ErrorBoxText(message), shown);
    }

    void everyFailureReachesTheErrorBox()
    {
        Guarded([] { throw Exception("TBarcode: wrong BarcodeType"); });
        // Something that is not an exception object carries no message, so below only the kind of
        // box is checked, and that its text is not empty.
        Guarded([] { throw 42; });
        QCOMPARE(FWindow->Recorder.Boxes.size(), 2u);
        QCOMPARE(FWindow->Recorder.Boxes[0].Text, QStringLiteral("TBarcode: wrong BarcodeType."));
        QCOMPARE(FWindow->Recorder.Boxes[1].Kind, TMessageKind::Error);
        QVERIFY(!FWindow->Recorder.Boxes[1].Text.isEmpty());
    }

    void printScale_data()
    {
        // The rows fit dpi / 96, rounded to nearest with halves going up, and never less than 1.
        // 600 / 96 is 6.25 and gives 6; 1200 / 96 is 12.5 and gives 13, which cutting off the
        // fraction would miss; 144 / 96 is 1.5 and gives 2. A dpi of 0 would give 0 and is raised
        // to 1, so a symbol never vanishes.
        QTest::addColumn<int>("dpi");
        QTest::addColumn<int>("scale");
        QTest::newRow("600") << 600 << 6;
        QTest::newRow("300") << 300 << 3;
        QTest::newRow("1200") << 1200 << 13;
        QTest::newRow("144") << 144 << 2;
        QTest::newRow("96") << 96 << 1;
        QTest::newRow("72") << 72 << 1;
        QTest::newRow("0") << 0 << 1;
    }

    void printScale()
    {
        QFETCH(int, dpi);
        QFETCH(int, scale);
        QCOMPARE(PrintScale(dpi), scale);
    }
};

// Builds main() with a QApplication and runs the private slots; a slot with a _data partner runs
// once for each of its rows. The moc output is included below because the Q_OBJECT class is
// defined in this .cpp.
QTEST_MAIN(TestWindow)
#include "test_window.moc"
