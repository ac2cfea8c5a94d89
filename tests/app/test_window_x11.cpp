// SPDX-License-Identifier: MIT
// The real clipboard and a real printer: run by with-x-and-cups on a private
// X server and beside a private CUPS scheduler that has no printer yet.
#include <limits>
#include <pwd.h>
#include <unistd.h>

#include <QClipboard>
#include <QDir>
#include <QPrinter>
#include <QPrinterInfo>
#include <QFileInfo>
#include <QProcess>
#include <QDateTime>
#include <QElapsedTimer>
#include <QMap>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QPainter>
#include <QTest>
#include <QTransform>

#include "Decoding.h"
#include "Zbar.h"
#include "SymbolBitmap.h"
#include "WindowTesting.h"

using namespace qelvo;
using namespace qelvo::test;

namespace {

const QString Queue = QStringLiteral("qelvo-test-pdf");

// Runs a tool that does not need this process's event loop.
QByteArray Run(const QString& program, const QStringList& args, int* exitCode = nullptr)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
    }
    if (exitCode)
        *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return p.readAllStandardOutput();
}

// This process's resident memory.
long ResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (QByteArray line; !(line = status.readLine()).isEmpty();)
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

// cups-pdf writes into the printing user's home as the system knows it.
QDir PdfFolder()
{
    const passwd* user = getpwuid(getuid());
    return QDir(QString::fromLocal8Bit(user ? user->pw_dir : "/root") + QStringLiteral("/PDF"));
}

// Each PDF with the time it was last written: cups-pdf names files after
// the title and the job number, so a new job may overwrite an old file.
using TPdfFiles = QMap<QString, QDateTime>;

TPdfFiles PdfFiles()
{
    TPdfFiles files;
    for (const QFileInfo& info : PdfFolder().entryInfoList({QStringLiteral("*.pdf")}, QDir::Files))
        files.insert(info.absoluteFilePath(), info.lastModified());
    return files;
}

// The numbers of the jobs this run's scheduler has finished: other runs on
// the machine print into the same folder, each file named "...-job_N.pdf".
QSet<QString> OurFinishedJobs()
{
    QSet<QString> jobs;
    const QByteArray listing = Run("lpstat", {"-W", "completed", "-o"});
    for (const QByteArray& line : listing.split('\n')) {
        const QByteArray id = line.split(' ').front();
        if (const qsizetype dash = id.lastIndexOf('-'); dash >= 0)
            jobs.insert(QString::fromLatin1(id.mid(dash + 1)));
    }
    return jobs;
}

QStringList WrittenSince(const TPdfFiles& before)
{
    QStringList written;
    const TPdfFiles now = PdfFiles();
    const QSet<QString> ours = OurFinishedJobs();
    for (auto it = now.begin(); it != now.end(); ++it) {
        const QString name = QFileInfo(it.key()).completeBaseName();
        const qsizetype job = name.lastIndexOf(QStringLiteral("-job_"));
        if (job < 0 || !ours.contains(name.mid(job + 5)))
            continue;
        if (!before.contains(it.key()) || before.value(it.key()) != it.value())
            written << it.key();
    }
    return written;
}

// Lengths of the dark runs along one row.
std::vector<int> DarkRuns(const QImage& image, int y)
{
    std::vector<int> runs;
    int run = 0;
    for (int x = 0; x < image.width(); ++x) {
        if (IsDark(image, x, y)) {
            ++run;
        } else if (run > 0) {
            runs.push_back(run);
            run = 0;
        }
    }
    if (run > 0)
        runs.push_back(run);
    return runs;
}

// The lowest row, between `top` and `bottom`, where a column that is dark
// lower down (a full bar) shows white: a caption's cell over the bars.
int LowestWhiteGapOverBars(const QImage& page, int top, int bottom)
{
    const int below = bottom - (bottom - top) / 10;
    int lowest = top;
    for (int x = 0; x < page.width(); ++x) {
        if (!IsDark(page, x, below))
            continue;
        for (int y = below; y >= top; --y)
            if (!IsDark(page, x, y)) {
                lowest = std::max(lowest, y);
                break;
            }
    }
    return lowest;
}

}  // namespace

class TestWindowX11 : public TWindowTestCase {
    Q_OBJECT

    QStringList FPdfsMade;
    bool FPdfFolderExisted = false;

    void AddDefaultQueue()
    {
        int rc = 0;
        Run("lpadmin", {"-p", Queue, "-E", "-v", "cups-pdf:/", "-P", "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"},
            &rc);
        QCOMPARE(rc, 0);
        Run("lpadmin", {"-d", Queue}, &rc);
        QCOMPARE(rc, 0);
    }

    // The one PDF printed since `before`, as pdftoppm rasters it at 300 dpi
    // in grey; the test fails where there is not exactly one.
    void PrintedPage(const TPdfFiles& before, QImage& page)
    {
        const QStringList pdfs = WaitForPdfs(before);
        QCOMPARE(pdfs.size(), 1);
        QTemporaryDir raster;
        QVERIFY(raster.isValid());
        int rc = 0;
        Run("pdftoppm", {"-r", "300", "-gray", "-png", "-singlefile", pdfs.front(), raster.filePath("page")}, &rc);
        QCOMPARE(rc, 0);
        page = QImage(raster.filePath("page.png"));
        QVERIFY(!page.isNull());
    }

    // The PDFs written since `before`, once every job has left the queue and
    // every file is complete.
    QStringList WaitForPdfs(const TPdfFiles& before)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 60000) {
            if (Run("lpstat", {"-o"}).trimmed().isEmpty()) {
                const QStringList written = WrittenSince(before);
                for (const QString& path : written)
                    if (!FPdfsMade.contains(path))
                        FPdfsMade << path;
                const bool complete = std::all_of(written.begin(), written.end(),
                                                  [](const QString& path) { return QFileInfo(path).size() > 0; });
                if (!written.isEmpty() && complete)
                    return written;
            }
            QTest::qWait(100);
        }
        return {};
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(qEnvironmentVariableIsSet("DISPLAY"), "run through with-x-and-cups");
        QVERIFY2(qEnvironmentVariableIsSet("CUPS_SERVER"), "run through with-x-and-cups");
        InitApplication();
        FPdfFolderExisted = PdfFolder().exists();
    }

    void cleanupTestCase()
    {
        for (const QString& path : FPdfsMade)
            QFile::remove(path);
        if (!FPdfFolderExisted)
            QDir().rmdir(PdfFolder().path());  // only while empty
        Run("lpadmin", {"-x", Queue});
    }

    // Another process reads the copy while this one serves its event loop.
    void clipboardServesOtherProcesses()
    {
        DrawSample();
        QTest::mouseClick(Form().Button1, Qt::LeftButton);
        QCOMPARE(FWindow->Recorder.Count(TMessageKind::Information), 1u);
        QCOMPARE(FWindow->Recorder.Count(TMessageKind::Error), 0u);

        QProcess xclip;
        QSignalSpy finished(&xclip, &QProcess::finished);
        xclip.start("xclip", {"-selection", "clipboard", "-t", "image/png", "-o"});
        QVERIFY(finished.wait(20000));
        QCOMPARE(xclip.exitCode(), 0);
        const QImage pasted = QImage::fromData(xclip.readAllStandardOutput(), "PNG");
        QVERIFY(!pasted.isNull());

        const int margin = QuietMarginPixels(Form().Barcode1);
        QCOMPARE(pasted.convertToFormat(QImage::Format_RGB32), WithWhiteMargin(ScreenRectangle(Form()), margin));

        // The white margin as a word processor gets it: nothing dark within
        // the quiet zone's width of any edge, bars right after it.
        int left = pasted.width(), right = -1, top = pasted.height(), bottom = -1;
        for (int y = 0; y < pasted.height(); ++y)
            for (int x = 0; x < pasted.width(); ++x)
                if (IsDark(pasted, x, y)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        QCOMPARE(left, margin);
        QCOMPARE(pasted.width() - 1 - right, margin);
        QCOMPARE(top, margin);
        QCOMPARE(pasted.height() - 1 - bottom, margin);

        // Read as pasted, with no margin of the test's own.
        const Decoded d = Decode(pasted, {.Formats = "EAN-13"});
        QVERIFY(d.Found);
        QCOMPARE(d.Text, SampleDecoded);
        const ZbarResult z = ZbarRead(pasted);
        QVERIFY2(z.Error.empty(), z.Error.c_str());
        QCOMPARE(z.Symbols, std::vector<std::string>{SampleDecoded});
    }

    // Megabytes pasted from another process: refused whole at once with a
    // message, the memory they take no more than a few copies of the text,
    // and the window answers the next keystroke.
    void hugePasteIsRefusedAndTheWindowAnswers()
    {
        DrawSample();
        constexpr qsizetype Size = 8 << 20;
        QProcess xclip;
        QSignalSpy finished(&xclip, &QProcess::finished);
        xclip.start("xclip", {"-selection", "clipboard", "-i"});
        QVERIFY(xclip.waitForStarted());
        xclip.write(QByteArray(Size, '7'));
        xclip.closeWriteChannel();
        // xclip owns the selection once it has read its input.
        for (int i = 0; i < 2000 && QGuiApplication::clipboard()->text().size() != Size; ++i)
            QTest::qWait(10);
        QCOMPARE(QGuiApplication::clipboard()->text().size(), Size);

        const long before = ResidentKiB();
        FWindow->Recorder.Boxes.clear();
        Form().Edit1->selectAll();
        QTest::keySequence(Form().Edit1, QKeySequence::Paste);
        QCoreApplication::processEvents();  // the message comes once the field is done
        const long grown = ResidentKiB() - before;
        QCOMPARE(Form().Edit1->text(), Sample);
        QCOMPARE(FWindow->Recorder.Count(TMessageKind::Error), 1u);
        QVERIFY(FWindow->Recorder.Boxes[0].Text.startsWith(QStringLiteral("The text is too long to draw: ")));
        // The selection as it comes over X and as text: a few bytes a
        // character (laid out in the field, it took about 60). The
        // sanitizer's allocator holds freed memory back, so its build
        // cannot tell.
#if !defined(__SANITIZE_ADDRESS__)
        QVERIFY2(grown < Size * 8 / 1024, qPrintable(QStringLiteral("%1 KiB more").arg(grown)));
#else
        Q_UNUSED(grown);
#endif

        FWindow->Recorder.Boxes.clear();
        Form().Edit1->selectAll();
        QTest::keyClicks(Form().Edit1, Sample);
        QCOMPARE(FWindow->Recorder.Boxes.size(), 0u);
        const Decoded d = Decode(Framed(ScreenRectangle(Form())), {.Formats = "EAN-13"});
        QVERIFY(d.Found);
        QCOMPARE(d.Text, SampleDecoded);
        // xclip serves the selection until another owner takes it.
        QGuiApplication::clipboard()->clear();
        if (!finished.wait(5000))
            xclip.kill();
        xclip.waitForFinished();
    }

    // No printer: a clear error and no confirmation. Once a printer exists,
    // an invalid text reports its error and the next print goes out.
    void printsOnceAPrinterExists()
    {
        DrawSample();
        QTest::mouseClick(Form().Button2, Qt::LeftButton);
        QCOMPARE(FWindow->Recorder.Boxes.size(), 1u);
        QCOMPARE(FWindow->Recorder.Boxes[0].Kind, TMessageKind::Error);
        QCOMPARE(FWindow->Recorder.Boxes[0].Text,
                 QStringLiteral("There is no default printer: install a printer and try again."));

        AddDefaultQueue();
        const TPdfFiles before = PdfFiles();
        FWindow->Recorder.Boxes.clear();
        Form().Edit1->setText(QStringLiteral("69012x"));
        FWindow->Recorder.Boxes.clear();
        QTest::mouseClick(Form().Button2, Qt::LeftButton);
        QCOMPARE(FWindow->Recorder.Boxes.size(), 1u);
        QCOMPARE(FWindow->Recorder.Boxes[0].Text, QStringLiteral("Barcode must be numeric."));

        // Painting that fails once the document has begun abandons it, and
        // the next print begins a new one.
        TBarcode offCanvas = Form().Barcode1;
        offCanvas.Text = Sample.toStdString();
        offCanvas.Top = std::numeric_limits<std::int32_t>::max() - 10;
        QVERIFY_THROWS_EXCEPTION(Exception, Form().PrintBarcode(offCanvas));

        Form().Edit1->setText(Sample);
        FWindow->Recorder.Boxes.clear();
        QTest::mouseClick(Form().Button2, Qt::LeftButton);
        QCOMPARE(FWindow->Recorder.Boxes.size(), 1u);
        QCOMPARE(FWindow->Recorder.Boxes[0].Kind, TMessageKind::Information);
        QCOMPARE(FWindow->Recorder.Boxes[0].Text, QStringLiteral("条形码打印任务已经输出到打印机！"));

        // Only the valid text's document was printed.
        QImage page;
        PrintedPage(before, page);
        if (QTest::currentTestFailed())
            return;
        if (qEnvironmentVariableIsSet("QELVO_KEEP_PAGE"))
            page.save(qEnvironmentVariable("QELVO_KEEP_PAGE"));
        const Decoded d = Decode(page, {.Formats = "EAN-13"});
        QVERIFY(d.Found);
        QCOMPARE(d.Text, SampleDecoded);

        // Each screen pixel is the whole number of printer pixels nearest to
        // dpi / 96: the symbol is about as large as on screen.
        const int dpi = QPrinter(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution).resolution();
        const double rasterPerScreenPixel = PrintScale(dpi) * 300.0 / dpi;
        int row = -1;
        for (int y = 0; y < page.height() && row < 0; ++y)
            if (DarkRuns(page, y).size() > 20)
                row = y + 20;
        QVERIFY(row >= 0);
        const std::vector<int> runs = DarkRuns(page, row);
        const double narrowest = *std::min_element(runs.begin(), runs.end());
        QVERIFY2(std::abs(narrowest - 2 * rasterPerScreenPixel) <= 1.0, qPrintable(QString::number(narrowest)));
        int first = -1, last = -1;
        for (int x = 0; x < page.width(); ++x)
            if (IsDark(page, x, row)) {
                if (first < 0)
                    first = x;
                last = x;
            }
        TBarcode b = Form().Barcode1;
        const double expected = b.Width() * rasterPerScreenPixel;
        QVERIFY2(std::abs((last - first + 1) - expected) <= 3,
                 qPrintable(QStringLiteral("%1 vs %2 at %3 dpi").arg(last - first + 1).arg(expected).arg(dpi)));
        // The origin keeps its distance from the page's printable corner.
        const QRectF printable = QPrinter(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution)
                                     .pageLayout()
                                     .paintRectPixels(300);
        QVERIFY2(std::abs(first - (printable.left() + b.Left * rasterPerScreenPixel)) <= 3,
                 qPrintable(QStringLiteral("first bar at %1").arg(first)));
    }

    void printedSymbolScansInEveryCaptionMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("no caption") << int(bcoNone);
        QTest::newRow("text") << int(bcoCode);
        QTest::newRow("type") << int(bcoTyp);
        QTest::newRow("both") << int(bcoBoth);
    }

    // The caption keeps its size beside the bars on the printer's finer
    // pixels: a 4-point font of a 96-dpi screen, times the print scale. The
    // page scans, and the caption's cells stay short of the bars' far end.
    void printedSymbolScansInEveryCaptionMode()
    {
        QFETCH(int, mode);
        if (QPrinterInfo::defaultPrinter().isNull())
            AddDefaultQueue();
        DrawSample();
        Choose(Form().ComboBox2, mode);
        QCOMPARE(Form().Barcode1.ShowText, TBarcodeOption(mode));
        const TPdfFiles before = PdfFiles();
        QTest::mouseClick(Form().Button2, Qt::LeftButton);
        QCOMPARE(FWindow->Recorder.Count(TMessageKind::Error), 0u);
        QImage page;
        PrintedPage(before, page);
        if (QTest::currentTestFailed())
            return;
        if (qEnvironmentVariableIsSet("QELVO_KEEP_PAGE"))
            page.save(qEnvironmentVariable("QELVO_KEEP_PAGE") + QString::number(mode) + QStringLiteral(".png"));
        const Decoded d = Decode(page, {.Formats = "EAN-13"});
        QVERIFY2(d.Found, "zxing-cpp finds no EAN-13 on the page");
        QCOMPARE(d.Text, SampleDecoded);
        const ZbarResult z = ZbarRead(page);
        QVERIFY2(z.Error.empty(), z.Error.c_str());
        QCOMPARE(z.Symbols, std::vector<std::string>{SampleDecoded});

        // Each bar column is dark over the symbol's lower rows; the caption
        // ends far above them.
        const int dpi = QPrinter(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution).resolution();
        const double perScreenPixel = PrintScale(dpi) * 300.0 / dpi;
        const TBarcode& b = Form().Barcode1;
        const QRectF printable = QPrinter(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution)
                                     .pageLayout()
                                     .paintRectPixels(300);
        const int top = int(printable.top() + b.Top * perScreenPixel);
        const int bottom = int(printable.top() + (b.Top + b.Height) * perScreenPixel);
        const int lowest = LowestWhiteGapOverBars(page, top, bottom);
        // Without a caption nothing white lies over the bars; with one, the
        // second line's cell ends some 14 + 7 screen pixels below the top.
        const int captionRows = mode == bcoNone ? 0 : mode == bcoCode ? 8 : 22;
        // Two raster rows to spare for rounding the page's origin.
        QVERIFY2(lowest - top <= captionRows * perScreenPixel + 2,
                 qPrintable(QStringLiteral("white over the bars down to row %1, the symbol spans %2 to %3")
                                .arg(lowest).arg(top).arg(bottom)));
    }

    void turnedSymbolIsPrintedWholeOnThePage_data()
    {
        QTest::addColumn<QString>("angle");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("type");
        for (const char* angle : {"90", "30"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1 degrees, no caption").arg(angle))) << angle << int(bcoNone) << int(bcCodeEAN13);
            QTest::newRow(qPrintable(QStringLiteral("%1 degrees, text").arg(angle))) << angle << int(bcoCode) << int(bcCodeEAN13);
            QTest::newRow(qPrintable(QStringLiteral("%1 degrees, type").arg(angle))) << angle << int(bcoTyp) << int(bcCodeEAN13);
            QTest::newRow(qPrintable(QStringLiteral("%1 degrees, both").arg(angle))) << angle << int(bcoBoth) << int(bcCodeEAN13);
            QTest::newRow(qPrintable(QStringLiteral("Code 128 at %1 degrees, both").arg(angle))) << angle << int(bcoBoth) << int(bcCode128B);
        }
    }

    // Turned about its origin the symbol reaches above the page; it is moved
    // down whole, clear of the page's edge, and both decoders read the page
    // turned back as a scanner held at the angle would.
    void turnedSymbolIsPrintedWholeOnThePage()
    {
        QFETCH(QString, angle);
        QFETCH(int, mode);
        QFETCH(int, type);
        if (QPrinterInfo::defaultPrinter().isNull())
            AddDefaultQueue();
        DrawSample();
        // Code 128 carries the sample's digits as typed, with its own check.
        const bool ean = type == bcCodeEAN13;
        const std::string expected = ean ? SampleDecoded : Sample.toStdString();
        Choose(Form().ComboBox1, type);
        Choose(Form().ComboBox2, mode);
        Form().Edit2->setText(angle);
        QTest::mouseClick(Form().Image1, Qt::LeftButton, {}, QPoint(20, 20));
        TBarcode b = Form().Barcode1;
        QVERIFY2(SymbolExtent(b).Y0 < 0, "the turned symbol reaches above its origin's page");
        const TPdfFiles before = PdfFiles();
        QTest::mouseClick(Form().Button2, Qt::LeftButton);
        QCOMPARE(FWindow->Recorder.Count(TMessageKind::Error), 0u);
        QImage printed;
        PrintedPage(before, printed);
        if (QTest::currentTestFailed())
            return;
        const QImage page = printed.convertToFormat(QImage::Format_RGB32);
        if (qEnvironmentVariableIsSet("QELVO_KEEP_PAGE"))
            page.save(qEnvironmentVariable("QELVO_KEEP_PAGE") + angle + QString::number(mode) + QString::number(type) +
                      QStringLiteral(".png"));

        // Ink only inside the printable area, none on its first row.
        const QRectF printable = QPrinter(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution)
                                     .pageLayout()
                                     .paintRectPixels(300);
        int top = page.height(), left = page.width(), bottom = -1;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                if (IsDark(page, x, y)) {
                    top = std::min(top, y);
                    left = std::min(left, x);
                    bottom = y;
                }
        // The whole turned symbol, a quiet zone below the printable top.
        const int dpi = QPrinter(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution).resolution();
        const double perScreenPixel = PrintScale(dpi) * 300.0 / dpi;
        const TRect extent = SymbolExtent(b);
        const double expectedTop = printable.top() + QuietMarginPixels(b) * perScreenPixel;
        QVERIFY2(std::abs(top - expectedTop) <= 3,
                 qPrintable(QStringLiteral("ink from row %1, not %2").arg(top).arg(expectedTop)));
        QVERIFY2(std::abs(bottom - top + 1 - extent.Height() * perScreenPixel) <= 3 + 2 * perScreenPixel,
                 qPrintable(QStringLiteral("ink %1 rows high, the symbol %2").arg(bottom - top + 1).arg(extent.Height() * perScreenPixel)));
        QVERIFY2(left >= int(printable.left()), qPrintable(QStringLiteral("ink from column %1").arg(left)));

        // Turned back upright (the engine turns counter-clockwise).
        QImage upright = page.transformed(QTransform().rotate(angle.toDouble()), Qt::SmoothTransformation);
        QImage flat(upright.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter(&flat).drawImage(0, 0, upright);
        const Decoded d = Decode(flat, {.Formats = ean ? "EAN-13" : "Code128"});
        QVERIFY2(d.Found, "zxing-cpp finds no symbol on the page");
        QCOMPARE(d.Text, expected);
        const ZbarResult z = ZbarRead(flat);
        QVERIFY2(z.Error.empty(), z.Error.c_str());
        QCOMPARE(z.Symbols, std::vector<std::string>{expected});
    }
};

QTEST_MAIN(TestWindowX11)
#include "test_window_x11.moc"
