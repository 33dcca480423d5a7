/*
 * Drives the notification dialog through its blocking Execute call with scripted clicks and key
 * presses, and checks its captions, button colours, result codes, beep timing, label layout,
 * translated texts and the pixels of a grab. Each modal test queues its steps with WhenModal
 * before calling Execute, because Execute only returns once the dialog has closed inside a nested
 * event loop; a Watchdog runs alongside and must never have fired. init installs CountBeep as the
 * beep handler and resets the shared counters before every test function and data row, and cleanup
 * removes the handler again, so beep counts never carry over. The other tests build the dialog
 * directly, call Prepare, show it and wait until it is exposed before they inspect its children.
 */
#include "GradientButton.h"
#include "LanguageTable.h"
#include "ModalDriver.h"
#include "UnNotification.h"
#include "UnNumericInput.h"
#include "WarningBeep.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace {

// State shared between CountBeep and the test bodies; init resets the first and last, and
// g_firstBeepAfterMs stays -1 until a beep arrives.
int g_beeps = 0;
// Only beepRepeatsEverySecondAndStopsWhenClosed starts this clock, just before Execute, so the
// first beep's delay is measured from the call that shows the dialog.
QElapsedTimer g_sinceShown;
qint64 g_firstBeepAfterMs = -1;

// Counts every beep and stores the elapsed time on the first one only; the post-increment compares
// the old count, so the first call sees 0 and later calls never overwrite the time.
void CountBeep()
{
    if (g_beeps++ == 0)
        g_firstBeepAfterMs = g_sinceShown.elapsed();
}

// Recursive lookup by object name; it returns null when no child of type T carries that name.
template <class T> T *Child(QWidget *dialog, const char *name)
{
    return dialog->findChild<T *>(QLatin1String(name));
}

// Performs one scripted step on an open question dialog: a key name, a character to type,
// "click <button>" or "close".
void Perform(QDialog *dialog, const QString &step)
{
    // Keys go to the dialog's QWindow rather than to one widget, so the dialog's own focus decides
    // which widget receives them, as with a real key press.
    QWindow *window = dialog->windowHandle();
    // For "click BtnOk", mid(6) drops the "click " prefix and leaves the object name "BtnOk".
    if (step.startsWith(QLatin1String("click "))) {
        auto *button = dialog->findChild<QAbstractButton *>(step.mid(6));
        QVERIFY2(button, qPrintable(step));
        QTest::mouseClick(button, Qt::LeftButton);
    } else if (step == QLatin1String("close")) {
        // A close request leaves the result to the dialog's own close handling; the tests expect 2
        // for it.
        dialog->close();
    } else if (step == QLatin1String("Return")) {
        QTest::keyClick(window, Qt::Key_Return);
    } else if (step == QLatin1String("Enter")) {
        QTest::keyClick(window, Qt::Key_Enter);
    } else if (step == QLatin1String("Space")) {
        QTest::keyClick(window, Qt::Key_Space);
    } else if (step == QLatin1String("Escape")) {
        QTest::keyClick(window, Qt::Key_Escape);
    } else if (step == QLatin1String("Tab")) {
        QTest::keyClick(window, Qt::Key_Tab);
    } else if (step.size() == 1) {
        // Any other single character is typed as its Latin-1 key, for example "j" in the beeping
        // rows.
        QTest::keyClick(window, step.at(0).toLatin1());
    } else {
        QFAIL(qPrintable("unknown step " + step));
    }
}

// Thresholds for a sampled pixel: green needs a green channel above 200 and red below 200, so
// 0x80FF80 (red 128, green 255) counts as green; IsRed is the mirror test.
bool IsGreen(const QColor &c)
{
    return c.green() > 200 && c.red() < 200;
}
bool IsRed(const QColor &c)
{
    return c.red() > 200 && c.green() < 200;
}

} // namespace

class TestNotification : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        SetBeepHandler(&CountBeep);
        g_beeps = 0;
        g_firstBeepAfterMs = -1;
    }
    void cleanup() { SetBeepHandler(nullptr); }

    // Each row gives the button type, the expected captions, whether OK is red, which button to
    // click and the code Execute must return: 1 for BtnOk and 2 for BtnCancel. Types 1 and 2 give
    // Ja/Nee and OK/Annuleren, 10 and 11 show a single OK button, and 0, 3 and -1 keep the
    // OK/Annuleren captions.
    void buttonTypeSetsCaptionsColoursAndResult_data()
    {
        QTest::addColumn<int>("buttonType");
        QTest::addColumn<QString>("okCaption");
        QTest::addColumn<QString>("cancelCaption"); // empty: hidden
        QTest::addColumn<bool>("okRed");
        QTest::addColumn<QString>("click");
        QTest::addColumn<int>("result");

        QTest::newRow("1: Ja left") << 1 << "Ja"
                                    << "Nee" << false << "BtnOk" << 1;
        QTest::newRow("1: Nee right") << 1 << "Ja"
                                      << "Nee" << false << "BtnCancel" << 2;
        QTest::newRow("2: OK left") << 2 << "OK"
                                    << "Annuleren" << false << "BtnOk" << 1;
        QTest::newRow("2: Annuleren right") << 2 << "OK"
                                            << "Annuleren" << false << "BtnCancel" << 2;
        QTest::newRow("10: one green OK") << 10 << "OK"
                                          << "" << false << "BtnOk" << 1;
        QTest::newRow("11: one red OK") << 11 << "OK"
                                        << "" << true << "BtnOk" << 1;
        QTest::newRow("0: design captions") << 0 << "OK"
                                            << "Annuleren" << false << "BtnOk" << 1;
        QTest::newRow("3: design captions") << 3 << "OK"
                                            << "Annuleren" << false << "BtnCancel" << 2;
        QTest::newRow("-1: design captions") << -1 << "OK"
                                             << "Annuleren" << false << "BtnOk" << 1;
    }
    void buttonTypeSetsCaptionsColoursAndResult()
    {
        QFETCH(int, buttonType);
        QFETCH(QString, okCaption);
        QFETCH(QString, cancelCaption);
        QFETCH(bool, okRed);
        QFETCH(QString, click);
        QFETCH(int, result);

        // Built before Execute so that its 15 s single shot runs inside the dialog's nested loop.
        Watchdog watchdog;
        // The steps run inside Execute's nested loop, before this function returns, so the
        // by-reference captures of the fetched columns are still alive.
        WhenModal([&](QDialog *dialog) {
            auto *ok = Child<GradientButton>(dialog, "BtnOk");
            auto *cancel = Child<GradientButton>(dialog, "BtnCancel");
            auto *row = Child<QWidget>(dialog, "Panel1");
            QCOMPARE(ok->text(), okCaption);
            QCOMPARE(cancel->isVisible(), !cancelCaption.isEmpty());
            if (cancelCaption.isEmpty()) {
                // A single button fills the whole Panel1 row; with two buttons the cancel button
                // is 272 px wide and the OK button takes the rest of the row.
                QCOMPARE(ok->width(), row->width());
            } else {
                QCOMPARE(cancel->text(), cancelCaption);
                QCOMPARE(cancel->width(), 272);
                QCOMPARE(ok->width() + cancel->width(), row->width());
            }
            QVERIFY(ok->Appearance() ==
                    (okRed ? ButtonAppearance::Red() : ButtonAppearance::Green()));
            Perform(dialog, "click " + click);
        });
        QCOMPARE(TFrmNotification::Execute(nullptr, "Kop", "Bericht", buttonType, false), result);
        // Fired is only set when the watchdog had to end the dialog itself with done(77).
        QVERIFY(!watchdog.Fired());
    }

    // errorSound switches on the beeping mode, in which the rows show that keys stop answering the
    // question. In quiet mode Return, keypad Enter and Space confirm with 1, Escape does nothing,
    // and Tab followed by Return answers Nee with 2.
    void keyboardAndCloseRequests_data()
    {
        QTest::addColumn<bool>("errorSound");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("stillOpen"); // then the test clicks the right button
        QTest::addColumn<int>("result");

        QTest::newRow("quiet: Enter confirms") << false << QStringList{"Return"} << false << 1;
        QTest::newRow("quiet: keypad Enter confirms")
            << false << QStringList{"Enter"} << false << 1;
        QTest::newRow("quiet: Space confirms") << false << QStringList{"Space"} << false << 1;
        QTest::newRow("quiet: Escape is not bound") << false << QStringList{"Escape"} << true << 2;
        QTest::newRow("quiet: Tab to Nee, Enter")
            << false << QStringList{"Tab", "Return"} << false << 2;
        QTest::newRow("quiet: close request") << false << QStringList{"close"} << false << 2;
        // In beeping mode Return, Space, letters and Escape all leave the dialog open; only a
        // click, or Tab followed by Return, answers, and there Tab lands on Ja, so the result is
        // 1.
        QTest::newRow("beeping: Enter, Space, letters answer nothing")
            << true << QStringList{"Return", "Space", "j", "a", "Enter"} << true << 2;
        QTest::newRow("beeping: Escape answers nothing")
            << true << QStringList{"Escape"} << true << 2;
        QTest::newRow("beeping: click Ja")
            << true << QStringList{"Return", "click BtnOk"} << false << 1;
        QTest::newRow("beeping: click Nee") << true << QStringList{"click BtnCancel"} << false << 2;
        QTest::newRow("beeping: Tab to Ja, then Enter")
            << true << QStringList{"Tab", "Return"} << false << 1;
        QTest::newRow("beeping: close request") << true << QStringList{"close"} << false << 2;
    }
    void keyboardAndCloseRequests()
    {
        QFETCH(bool, errorSound);
        QFETCH(QStringList, steps);
        QFETCH(bool, stillOpen);
        QFETCH(int, result);

        Watchdog watchdog;
        bool openAfterSteps = false;
        WhenModal([&](QDialog *dialog) {
            // In beeping mode the dialog must open with focus on ErrorCatch; in quiet mode focus
            // must be on some other widget.
            QCOMPARE(dialog->focusWidget() == Child<QWidget>(dialog, "ErrorCatch"), errorSound);
            for (const QString &step : steps) {
                // Once a step has closed the dialog, the remaining steps would target a window
                // that is already gone.
                if (!dialog->isVisible())
                    break;
                Perform(dialog, step);
            }
            openAfterSteps = dialog->isVisible();
            // Clicking Nee ends a dialog that is still open, so Execute returns 2 as the stillOpen
            // rows expect.
            if (openAfterSteps)
                Perform(dialog, "click BtnCancel");
        });
        QCOMPARE(
            TFrmNotification::Execute(nullptr, "Onbekende transponder", "Wil je?", 1, errorSound),
            result);
        QCOMPARE(openAfterSteps, stillOpen);
        QVERIFY(!watchdog.Fired());
    }

    // A waiter polls every 20 ms and clicks Nee as soon as the second beep has been counted. The
    // first beep must come at least 900 ms after the call, so not at once, and after the dialog
    // has closed a further 1.3 s wait, longer than the one-second repeat, must not add a third
    // beep.
    void beepRepeatsEverySecondAndStopsWhenClosed()
    {
        Watchdog watchdog;
        bool timerRan = false;
        WhenModal([&](QDialog *dialog) {
            // Timer1 must already be running when the dialog becomes active.
            timerRan = Child<QTimer>(dialog, "Timer1")->isActive();
            // Answer once the second beep has sounded.
            auto *waiter = new QTimer(dialog);
            // Parenting the waiter to the dialog and using the dialog as the connection's context
            // ties the polling to the dialog's lifetime.
            connect(waiter, &QTimer::timeout, dialog, [dialog] {
                if (g_beeps >= 2)
                    QTest::mouseClick(Child<QWidget>(dialog, "BtnCancel"), Qt::LeftButton);
            });
            waiter->start(20);
        });
        g_sinceShown.start();
        QCOMPARE(TFrmNotification::Execute(nullptr, "Onbekende transponder", "?", 1, true), 2);
        QVERIFY(!watchdog.Fired());
        QVERIFY(timerRan);
        QCOMPARE(g_beeps, 2);
        // The failure message shows the measured delay in milliseconds.
        QVERIFY2(g_firstBeepAfterMs >= 900, qPrintable(QString::number(g_firstBeepAfterMs)));
        QTest::qWait(1300);
        QCOMPARE(g_beeps, 2);
    }

    void noBeepWithoutErrorSound()
    {
        // The 1200 ms delay is longer than the one-second beep interval, so a beep would have been
        // counted before the close; a close request on type 11 still returns 2 although only OK is
        // shown.
        WhenModal([](QDialog *dialog) { dialog->close(); }, 1200);
        QCOMPARE(TFrmNotification::Execute(nullptr, "Importeren", "x", 11, false), 2);
        QCOMPARE(g_beeps, 0);
    }

    void timersKeepFiringWhileADialogIsOpen_data()
    {
        QTest::addColumn<bool>("keypad");
        QTest::newRow("question") << false;
        QTest::newRow("keypad") << true;
    }
    // A 20 ms timer owned by the test counts ticks while the dialog's nested loop runs; the dialog
    // is then closed, which returns an invalid keypad result or 2 for the question.
    void timersKeepFiringWhileADialogIsOpen()
    {
        QFETCH(bool, keypad);
        int ticks = 0;
        QTimer poll;
        connect(&poll, &QTimer::timeout, [&ticks] { ++ticks; });
        poll.start(20);

        // Close as soon as the window's timer has ticked five times inside the nested loop.
        Watchdog watchdog;
        WhenModal([&ticks](QDialog *dialog) {
            // Captured by value on entry, so the waiter counts only the ticks that arrive while
            // the dialog is open.
            const int before = ticks;
            auto *waiter = new QTimer(dialog);
            connect(waiter, &QTimer::timeout, dialog, [&ticks, before, dialog] {
                if (ticks - before >= 5)
                    dialog->close();
            });
            waiter->start(5);
        });
        if (keypad)
            QVERIFY(!TFrmNumericInput::Execute(nullptr, "", false, false, "Rugnummer").valid);
        else
            QCOMPARE(TFrmNotification::Execute(nullptr, "Kop", "x", 1, true), 2);
        QVERIFY(!watchdog.Fired());
    }

    // The rows show that CR LF becomes a single LF, that markup is kept as typed, and that a
    // header longer than 255 characters is cut to 255 while a 1200-character message ("woord "
    // times 200) is kept whole.
    void messageKeepsItsAreaAndLineBreaks_data()
    {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("tekst");
        QTest::addColumn<QString>("shownHeader");
        QTest::addColumn<QString>("shownTekst");

        QTest::newRow("CR LF starts a new line")
            << "Onbekende transponder"
            << "Deze transponder is niet gekoppeld aan een renner.\r\n Wil je deze koppelen?"
            << "Onbekende transponder"
            << "Deze transponder is niet gekoppeld aan een renner.\n Wil je deze koppelen?";
        QTest::newRow("markup is shown as typed") << "<b>a</b>"
                                                  << "<i>x</i> & y"
                                                  << "<b>a</b>"
                                                  << "<i>x</i> & y";
        const QString longMessage = QString("woord ").repeated(200);
        QTest::newRow("long message, header cut at 255")
            << QString(300, 'H') << longMessage << QString(255, 'H') << longMessage;
    }
    void messageKeepsItsAreaAndLineBreaks()
    {
        QFETCH(QString, header);
        QFETCH(QString, tekst);
        QFETCH(QString, shownHeader);
        QFETCH(QString, shownTekst);

        // Shown without Execute, so the test can inspect the labels and then close the dialog
        // itself.
        TFrmNotification dialog;
        dialog.Prepare(header, tekst, 1, false);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *label = Child<QLabel>(&dialog, "Tekst");
        QCOMPARE(Child<QLabel>(&dialog, "Header")->text(), shownHeader);
        QCOMPARE(label->text(), shownTekst);
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QVERIFY(label->wordWrap());
        // Both sizes stay fixed, even for the long message row: the dialog is 570 by 261 and the
        // label 554 by 145.
        QCOMPARE(dialog.size(), QSize(570, 261));
        QCOMPARE(label->size(), QSize(554, 145));
        dialog.close();
    }

    // Each row lists the yes, no, ok and cancel texts that the named language must give.
    void languageTableGivesTheButtonTexts_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("texts"); // yes, no, ok, cancel

        QTest::newRow("Nederlands") << "Nederlands" << QStringList{"Ja", "Nee", "OK", "Annuleren"};
        QTest::newRow("English") << "English" << QStringList{"Yes", "No", "OK", "Cancel"};
        QTest::newRow("Deutsch") << "Deutsch" << QStringList{"Ja", "Nein", "OK", "Annulieren"};
        QTest::newRow("Français") << QString::fromUtf8("Français")
                                  << QStringList{"Oui", "Non", "OK", "Annuler"};
    }
    void languageTableGivesTheButtonTexts()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, texts);
        {
            TFrmNotification dialog;
            // A fresh dialog starts in Dutch.
            QCOMPARE(dialog.Translator()->ActiveLanguage(), QString("Nederlands"));
            dialog.Translator()->SetActiveLanguage(language);
            // The strBTN_ texts are read again after the switch and must already follow the newly
            // set language.
            QCOMPARE((QStringList{strBTN_YES, strBTN_NO, strBTN_OK, strBTN_CANCEL}), texts);
            dialog.Prepare("Kop", "x", 1, false);
            // Type 1 uses the yes and no texts, so its buttons show texts.at(0) and texts.at(1).
            QCOMPARE(Child<QAbstractButton>(&dialog, "BtnOk")->text(), texts.at(0));
            QCOMPARE(Child<QAbstractButton>(&dialog, "BtnCancel")->text(), texts.at(1));
            // An unknown language name is rejected with std::invalid_argument.
            QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                     dialog.Translator()->SetActiveLanguage("Klingon"));
        }
        // Every new dialog starts in Dutch again.
        TFrmNotification next;
        // No language is set here; the construction of next alone must bring the texts back to
        // Dutch.
        QCOMPARE((QStringList{strBTN_YES, strBTN_NO, strBTN_OK, strBTN_CANCEL}),
                 (QStringList{"Ja", "Nee", "OK", "Annuleren"}));
    }

    // The pair holds the button's two gradient colours. At rest the second colour is light,
    // 0xE8FFE8; with the mouse over the button it turns dark green, 0x008000. Pressing sets the
    // first colour to downColor, and disabling sets it to disabledColor. QTRY_COMPARE lets the
    // hover change arrive through later events.
    void buttonColoursFollowTheMouse()
    {
        QWidget host;
        host.resize(400, 100);
        auto *button = new GradientButton("OK", &host);
        button->setGeometry(10, 10, 200, 59);
        button->SetAppearance(ButtonAppearance::Green());
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        using Pair = std::pair<QColor, QColor>;
        const Pair rest{QColor(0x80, 0xFF, 0x80), QColor(0xE8, 0xFF, 0xE8)};
        const Pair hot{QColor(0x80, 0xFF, 0x80), QColor(0x00, 0x80, 0x00)};

        // (300, 80) lies on the host outside the button, which covers 10 to 210 by 10 to 69.
        QTest::mouseMove(&host, QPoint(300, 80));
        QCOMPARE(button->CurrentColors(), rest);
        QTest::mouseMove(button, QPoint(100, 30));
        QTRY_COMPARE(button->CurrentColors(), hot);
        QTest::mousePress(button, Qt::LeftButton, {}, QPoint(100, 30));
        QCOMPARE(button->CurrentColors().first, button->Appearance().downColor);
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(100, 30));
        QTest::mouseMove(&host, QPoint(300, 80));
        QTRY_COMPARE(button->CurrentColors(), rest);
        button->setEnabled(false);
        QCOMPARE(button->CurrentColors().first, button->Appearance().disabledColor);
    }

    void screenshotShowsTheButtonColours_data()
    {
        QTest::addColumn<int>("buttonType");
        QTest::addColumn<bool>("okRed");
        QTest::addColumn<bool>("cancelShown");
        QTest::newRow("type1") << 1 << false << true;
        QTest::newRow("type2") << 2 << false << true;
        QTest::newRow("type10") << 10 << false << false;
        QTest::newRow("type11") << 11 << true << false;
        // Type 5 must look like types 1 and 2: a green OK and a red cancel button.
        QTest::newRow("type5") << 5 << false << true;
    }
    void screenshotShowsTheButtonColours()
    {
        QFETCH(int, buttonType);
        QFETCH(bool, okRed);
        QFETCH(bool, cancelShown);

        TFrmNotification dialog;
        dialog.Prepare("Onbekende transponder",
                       "Deze transponder is niet gekoppeld aan een renner.\r\n Wil je deze "
                       "koppelen?",
                       buttonType, false);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The grab is in device pixels, so its size is the logical size times devicePixelRatio.
        const QImage shot = dialog.grab().toImage();
        // When the variable is set, each row is saved under its data tag, for example
        // notification_type11.png.
        const QString folder = qEnvironmentVariable("TAVREL_SCREENSHOT_DIR");
        if (!folder.isEmpty())
            shot.save(QDir(folder).filePath(
                QStringLiteral("notification_%1.png").arg(QTest::currentDataTag())));

        // Maps the point (dx, 6) in the child to dialog coordinates and then scales it to device
        // pixels; at ratio 2 a button at (10, 200) sampled with dx 20 gives (30, 206) and then
        // (60, 412).
        auto sample = [&](const char *name, int dx) {
            auto *w = Child<QWidget>(&dialog, name);
            const QPoint p = w->mapTo(&dialog, QPoint(dx, 6));
            return shot.pixelColor(p * shot.devicePixelRatio());
        };
        const QColor ok = sample("BtnOk", 20);
        QVERIFY2(okRed ? IsRed(ok) : IsGreen(ok), qPrintable(ok.name()));
        if (cancelShown)
            QVERIFY2(IsRed(sample("BtnCancel", 20)), qPrintable(sample("BtnCancel", 20).name()));
        const QColor header = sample("Header", 5);
        // The header area must be plain grey 0x808080 five pixels in from its left edge.
        QCOMPARE(header, QColor(0x80, 0x80, 0x80));
        dialog.close();
    }
};

QTEST_MAIN(TestNotification)
#include "tst_notification.moc"
