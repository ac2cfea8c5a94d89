// SPDX-License-Identifier: MIT
// A few thousand random user actions on the window: any text, any list item,
// any angle text, clicks anywhere, copying and printing without a printer.
// After each one the window must still answer events, and the only box must
// be the one that says what failed, word for word. Under the sanitizer build
// LeakSanitizer checks at exit that nothing leaked.
//
// QELVO_ABUSE_SEED and QELVO_ABUSE_ACTIONS repeat or lengthen a run.
#include <climits>
#include <memory>
#include <optional>
#include <random>

#include <QTest>
#include <QTimer>

#include "SymbolBitmap.h"
#include "WindowTesting.h"

using namespace qelvo;
using namespace qelvo::test;

namespace {

// An unset variable reads as an empty string, which toUInt rejects, so unset, negative and
// non-numeric values all give the fallback. A plain 0 parses and is kept: 0 actions runs no action
// at all.
unsigned EnvNumber(const char* name, unsigned fallback)
{
    bool ok = false;
    const unsigned value = qEnvironmentVariable(name).toUInt(&ok);
    return ok ? value : fallback;
}

// Predicts the error box of a copy by painting the same bitmap directly: nullopt means the
// painting succeeds, otherwise the exception's message is put through ErrorBoxText.
std::optional<QString> CopyFailure(const TForm1& form)
{
    // Paints a copy, so the prediction leaves the form's own barcode as it was.
    TBarcode b = form.Barcode1;
    try {
        PaintSymbolBitmap(b);
        return std::nullopt;
    } catch (const std::exception& e) {
        return ErrorBoxText(QString::fromUtf8(e.what()));
    }
}

// Draws every random choice from one generator, so a seed repeats the whole sequence. Adding,
// removing or reordering a draw changes all the actions that follow it for that seed.
class TAbuser {
public:
    explicit TAbuser(unsigned seed) : FRandom(seed) {}

    // Gives 0 to n - 1 inclusive; n must be at least 1, because the distribution needs its lower
    // bound not to exceed its upper one.
    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(FRandom); }

    // Any characters: digits and letters mostly, with blanks, control
    // characters, Latin-1, CJK and characters beyond the BMP mixed in.
    QString Text()
    {
        static const char32_t Specials[] = {0x0, 0x9, 0xA, 0xD, 0x1F, 0x7F, 0x80, 0xA0, 0xE9, 0xFF,
                                            0x4E2D, 0x6587, 0xFFFD, 0x1F600, 0x10FFFF};
        QString s;
        // One text in four may run to 119 characters, the rest stop at 15. Either may be 0 long,
        // so clearing the edit is tried too.
        const int length = Below(4) == 0 ? Below(120) : Below(16);
        for (int i = 0; i < length; ++i) {
            // Half the characters are digits, three in ten are printable ASCII (0x20 + 0..0x5E, so
            // up to 0x7E) and two in ten come from Specials.
            const int kind = Below(10);
            char32_t c;
            if (kind < 5)
                c = U'0' + Below(10);
            else if (kind < 8)
                c = 0x20 + Below(0x5F);
            else
                c = Specials[Below(std::size(Specials))];
            // Characters beyond the BMP, such as 0x1F600, become two UTF-16 units here, so the
            // text can hold more QChars than `length`.
            s += QString::fromUcs4(&c, 1);
        }
        return s;
    }

    QString Angle()
    {
        static const char* const Fixed[] = {"0", "90", "-90", "180", "270", "45", "30.5", "30,5", "1e308",
                                            "-1e308", "1e-320", "nan", "inf", "-inf", "", "-", "abc",
                                            "360000", "2147483648", "0x10", " 12 "};
        if (Below(3) == 0)
            return QString::number(std::uniform_real_distribution<double>(-720, 720)(FRandom));
        return QString::fromLatin1(Fixed[Below(std::size(Fixed))]);
    }

    QPoint Click(const QSize& area)
    {
        // Braces evaluate from left to right, so x is drawn before y and a seed gives the same
        // point. The area must not be empty, since Below needs at least 1.
        return {Below(area.width()), Below(area.height())};
    }

    // Extreme origins the mouse cannot give, through the same signal.
    QPoint FarPoint()
    {
        static const int Values[] = {INT_MIN, INT_MIN + 1, -100000, -1, 0, 1, 100000, INT_MAX - 20, INT_MAX};
        return {Values[Below(std::size(Values))], Values[Below(std::size(Values))]};
    }

private:
    std::mt19937 FRandom;
};

}  // namespace

// Each action follows one path: clear the recorded boxes, act through the form's controls, compare
// the result with what the engine gives for the same state, then check that the event loop still
// turns.
class TestWindowAbuse : public QObject {
    Q_OBJECT

    std::unique_ptr<TShownWindow> FWindow;
    // Unchanged edits, copies and prints count in neither total, so the sum is usually below the
    // number of actions.
    unsigned FDrawn = 0, FRefused = 0;

    // The window answers an event posted after the action.
    bool Responsive()
    {
        bool answered = false;
        // A zero timer fires only when the event loop runs, and qWaitFor returns as soon as it
        // has, so the 5 seconds are spent only by a stuck window.
        QTimer::singleShot(0, &FWindow->Form, [&answered] { answered = true; });
        return QTest::qWaitFor([&] { return answered; }, 5000);
    }

    // One redraw happened: either no box and the engine's picture, or one
    // error box with the engine's message and a blank image area.
    void ExpectRedraw(const QString& action)
    {
        // Works out the expected outcome from the form's present state, so it must run before
        // anything else changes that state.
        const std::optional<QString> failure = RedrawFailure(FWindow->Form);
        const QImage& picture = FWindow->Form.Image1->Picture();
        if (!failure) {
            if (!FWindow->Recorder.Boxes.empty())
                QFAIL(qPrintable(action + ": unexpected box " + FWindow->Recorder.Boxes.front().Text));
            QVERIFY2(picture == ExpectedPicture(FWindow->Form), qPrintable(action + ": picture differs"));
            ++FDrawn;
            return;
        }
        QVERIFY2(FWindow->Recorder.Boxes.size() == 1, qPrintable(action + ": expected one box for " + *failure));
        ExpectError(action, *failure);
        QVERIFY2(picture.isNull() || IsBlank(picture), qPrintable(action + ": image not blank after " + *failure));
        ++FRefused;
    }

    // Reads the first box without checking that there is one, so callers first verify that exactly
    // one was recorded.
    void ExpectError(const QString& action, const QString& text)
    {
        const TMessage& box = FWindow->Recorder.Boxes.front();
        QVERIFY2(box.Kind == TMessageKind::Error, qPrintable(action + ": not an error box: " + box.Text));
        QVERIFY2(box.Caption == ApplicationTitle(), qPrintable(action + ": caption " + box.Caption));
        QVERIFY2(box.Text == text, qPrintable(action + ": said \"" + box.Text + "\" for \"" + text + "\""));
    }

    // A copy shows a box either way: information on success, the predicted error on failure.
    void ExpectCopy(const std::optional<QString>& failure)
    {
        QVERIFY2(FWindow->Recorder.Boxes.size() == 1, "copy: expected one box");
        if (failure)
            ExpectError("copy", *failure);
        else
            QCOMPARE(FWindow->Recorder.Boxes.front().Kind, TMessageKind::Information);
    }

private slots:
    void initTestCase() { InitApplication(); }

    void survivesRandomActions()
    {
        const unsigned seed = EnvNumber("QELVO_ABUSE_SEED", 20261220);
        const unsigned actions = EnvNumber("QELVO_ABUSE_ACTIONS", 3000);
        // Logged before the first action, so a failing run can be repeated from its output.
        qInfo("seed %u, %u actions", seed, actions);
        TAbuser abuser(seed);
        FWindow = std::make_unique<TShownWindow>();
        QVERIFY(QTest::qWaitForWindowExposed(&FWindow->Form));
        TForm1& f = FWindow->Form;

        for (unsigned i = 0; i < actions; ++i) {
            // The box counts checked below are per action, so boxes from the previous one must go
            // first.
            FWindow->Recorder.Boxes.clear();
            // Out of 20: text 6, type 3, angle 2, click 2, far origin 1, caption 1, check box 2,
            // copy 2, print 1.
            const int what = abuser.Below(20);
            QString action = QStringLiteral("action %1 ").arg(i);
            if (what < 6) {
                const QString text = abuser.Text();
                // Percent-encoding keeps control characters and NUL readable in a failure message.
                action += "text " + text.toUtf8().toPercentEncoding();
                const QString before = f.Edit1->text();
                f.Edit1->setText(text);
                if (f.Edit1->text() == before)
                    continue;  // unchanged text sends no change
            } else if (what < 9) {
                const int item = abuser.Below(BarcodeTypeCount);
                action += QStringLiteral("type %1").arg(item);
                Choose(f.ComboBox1, item);
            } else if (what < 11) {
                const QString angle = abuser.Angle();
                action += "angle " + angle;
                const QString before = f.Edit2->text();
                f.Edit2->setText(angle);
                if (f.Edit2->text() == before)
                    continue;
            } else if (what < 13) {
                const QPoint p = abuser.Click(f.Image1->size());
                action += QStringLiteral("click %1,%2").arg(p.x()).arg(p.y());
                QTest::mouseClick(f.Image1, abuser.Below(2) ? Qt::LeftButton : Qt::RightButton, {}, p);
            } else if (what < 14) {
                const QPoint p = abuser.FarPoint();
                action += QStringLiteral("origin %1,%2").arg(p.x()).arg(p.y());
                emit f.Image1->MouseDown(Qt::LeftButton, {}, p.x(), p.y());
            } else if (what < 15) {
                const int item = abuser.Below(4);
                action += QStringLiteral("caption %1").arg(item);
                Choose(f.ComboBox2, item);
            } else if (what < 17) {
                action += "check box";
                QTest::mouseClick(f.CBCheckSum, Qt::LeftButton);
            } else if (what < 19) {
                action += "copy";
                // Predicted before the click, from the same barcode the button is about to copy.
                const std::optional<QString> failure = CopyFailure(f);
                QTest::mouseClick(f.Button1, Qt::LeftButton);
                ExpectCopy(failure);
                QVERIFY2(Responsive(), qPrintable(action));
                // Skips ExpectRedraw, which would take the copy's information box for an
                // unexpected one.
                continue;
            } else {
                action += "print";
                QTest::mouseClick(f.Button2, Qt::LeftButton);
                QVERIFY2(FWindow->Recorder.Boxes.size() == 1, qPrintable(action + ": expected one box"));
                // The same message is expected even while the barcode is invalid, so the missing
                // printer must be reported ahead of any barcode error. The run needs a system
                // without a default printer.
                ExpectError(action, QStringLiteral("There is no default printer: install a printer and try again."));
                QVERIFY2(Responsive(), qPrintable(action));
                continue;
            }
            ExpectRedraw(action);
            QVERIFY2(Responsive(), qPrintable(action + ": window stopped answering"));
            QVERIFY2(f.isVisible(), qPrintable(action + ": window gone"));
        }
        qInfo("%u redraws drew a symbol, %u reported an error", FDrawn, FRefused);
        // Destroys the window inside the test; after an early return the member frees it along
        // with the test object.
        FWindow.reset();
    }
};

QTEST_MAIN(TestWindowAbuse)
#include "test_window_abuse.moc"
