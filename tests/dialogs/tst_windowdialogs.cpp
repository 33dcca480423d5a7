/*
 * Checks the dialogs that the main window opens through its Dialogs interface: its ReadTimer must
 * keep ticking while a question or the keypad is open, and deleting the window during a dialog
 * must end that dialog as cancelled. ClickWhenTicked queues a WhenModal step that clicks a named
 * button once a QSignalSpy on the timer has counted enough ticks.
 */
#include "ModalDriver.h"
#include "UnMain.h"
#include "WindowPart.h"

#include <QAbstractButton>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

namespace {

TFrmTavrel *NewWindow()
{
    // A window without a parent, given a callback that returns an empty list.
    return new TFrmTavrel(nullptr, [] { return QStringList(); });
}

// The spy is captured by reference, so it must stay alive until the dialog closes; both callers
// keep it on the stack across the blocking call.
void ClickWhenTicked(QSignalSpy &ticks, int count, const char *button)
{
    WhenModal([&ticks, count, button](QDialog *dialog) {
        auto *waiter = new QTimer(dialog);
        QObject::connect(waiter, &QTimer::timeout, dialog, [&ticks, count, button, dialog] {
            if (ticks.count() >= count)
                QTest::mouseClick(dialog->findChild<QAbstractButton *>(button), Qt::LeftButton);
        });
        waiter->start(20);
    });
}

} // namespace

// The window's own dialogs, as the scan and import logic reach them.
class TestWindowDialogs : public QObject
{
    Q_OBJECT

private slots:
    void pollTimerKeepsTickingWhileTheQuestionIsOpen()
    {
        std::unique_ptr<TFrmTavrel> window(NewWindow());
        window->show();
        QSignalSpy ticks(part<QTimer>(*window, "ReadTimer"), &QTimer::timeout);
        part<QTimer>(*window, "ReadTimer")->start();

        Watchdog watchdog;
        ClickWhenTicked(ticks, 3, "BtnOk");
        Dialogs &dialogs = *window;
        QCOMPARE(dialogs.ShowNotification("Onbekende transponder", "Koppelen?", 1, true), 1);
        QVERIFY(!watchdog.Fired());
        QVERIFY(ticks.count() >= 3);
    }

    void pollTimerKeepsTickingWhileTheKeypadIsOpen()
    {
        std::unique_ptr<TFrmTavrel> window(NewWindow());
        window->show();
        QSignalSpy ticks(part<QTimer>(*window, "ReadTimer"), &QTimer::timeout);
        part<QTimer>(*window, "ReadTimer")->start();

        Watchdog watchdog;
        // Two WhenModal pollers serve the same dialog: this one types "42", and ClickWhenTicked
        // presses OK after three ticks.
        WhenModal([](QDialog *dialog) {
            for (char c : {'4', '2'})
                QTest::keyClick(dialog->windowHandle(), c);
        });
        ClickWhenTicked(ticks, 3, "BtnOk");
        Dialogs &dialogs = *window;
        const TNumericInPutResult result = dialogs.ShowNumericInput("", false, false, "Rugnummer");
        QVERIFY(!watchdog.Fired());
        QVERIFY(result.valid);
        QCOMPARE(result.input, QString("42"));
    }

    void windowGoingAwayEndsAnOpenDialogAsCancelled_data()
    {
        QTest::addColumn<bool>("keypad");
        QTest::newRow("question") << false;
        QTest::newRow("keypad") << true;
    }
    void windowGoingAwayEndsAnOpenDialogAsCancelled()
    {
        QFETCH(bool, keypad);
        QPointer<TFrmTavrel> window(NewWindow());
        window->show();
        Watchdog watchdog;
        // Deletes the window from inside the nested loop; the open dialog must then return a
        // cancelled result and the QPointer must become null.
        WhenModal([&window](QDialog *) { delete window.data(); });
        if (keypad) {
            const TNumericInPutResult result =
                window->ShowNumericInput("12", false, false, "Rugnummer");
            QVERIFY(!result.valid);
            QCOMPARE(result.input, QString());
        } else {
            QCOMPARE(window->ShowNotification("Kop", "x", 1, false), 2);
        }
        QVERIFY(window.isNull());
        QVERIFY(!watchdog.Fired());
    }
};

QTEST_MAIN(TestWindowDialogs)
#include "tst_windowdialogs.moc"
