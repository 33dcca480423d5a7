// The window when its tester is unplugged: the device vanishes under an open port (a
// pseudo-terminal closed on the tester's side) and comes back at the same port name.
#include "../tester/PtyTester.h"
#include "HandlerGuard.h"
#include "StyledButton.h"
#include "UnMain.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

// Drives the main window against a pseudo-terminal tester and checks that losing the device
// mid-session resets the window to its just-started state, then that a replug at the same name
// connects again.
class TestUnpluggedTester : public QObject
{
    Q_OBJECT

private slots:
    // Each row is the state at the moment of unplugging: how often the start button was pressed,
    // whether the tester answered the handshake, and whether the port name is still in the system
    // list afterwards.
    void anUnpluggedTesterLeavesTheWindowAsAfterAFreshStart_data()
    {
        QTest::addColumn<int>("presses");    // of the button before the unplugging
        QTest::addColumn<bool>("handshake"); // answered before the unplugging
        QTest::addColumn<bool>("stillListed");
        QTest::newRow("before the handshake") << 1 << false << false;
        QTest::newRow("connected") << 1 << true << true;
        QTest::newRow("checking") << 2 << true << false;
    }

    void anUnpluggedTesterLeavesTheWindowAsAfterAFreshStart()
    {
        QFETCH(int, presses);
        QFETCH(bool, handshake);
        QFETCH(bool, stillListed);
        QStringList errors;
        // Error boxes are collected in `errors` instead of being shown, so the test can end by
        // requiring that none appeared; the previous hook is put back at the end.
        const ErrorBoxHook previous =
            SetErrorBoxHook([&errors](QWidget *, const QString &m) { errors << m; });

        // The port name is a link, so the tester can come back under the same name.
        QTemporaryDir dir;
        const QString port = dir.filePath("tester");
        auto tester = std::make_unique<PtyTester>();
        QVERIFY(tester->Ok());
        QVERIFY(QFile::link(tester->Path(), port));
        QStringList system{port, "COM1"};
        // The lambda captures `system` by reference, so reassigning it below changes what the
        // window sees on its next port refresh.
        TFrmTavrel w(nullptr, [&system] { return system; });
        auto *button = w.findChild<StyledButton *>("BtnTransponderCheck");
        auto *ports = w.findChild<QComboBox *>("ComboBox1");
        auto *log = w.findChild<QPlainTextEdit *>("TransponderLog");
        auto *readTimer = w.findChild<QTimer *>("ReadTimer");
        const QImage grey = button->normalPicture().toImage();
        w.show();
        QCOMPARE(ports->currentText(), port);

        button->click();
        // The first press opens the port and writes "x", which the tester side must read back
        // before any answer is sent.
        QCOMPARE(tester->WaitFor(1), QByteArray("x"));
        if (handshake) {
            tester->Send("#no chipx\r");
            QTRY_VERIFY(w.readerConnected());
        }
        for (int i = 1; i < presses; ++i)
            button->click();
        // Only a second press after the handshake turns transponder processing on; the row without
        // a handshake still has it off here.
        QCOMPARE(w.processTransponder(), presses == 2);

        // Set before unplugging so that the refresh caused by the loss already sees it; in the
        // "connected" row the port stays listed, but second.
        system = stillListed ? QStringList{"COM1", port} : QStringList{"COM1"};
        tester->Unplug();
        // The window reports the loss as a log line, so waiting for any log text means the
        // unplugging has been handled.
        QTRY_VERIFY(!log->toPlainText().isEmpty());
        QCOMPARE(button->text(), QString("Maak verbinding met tester"));
        QVERIFY(!w.readerConnected());
        QVERIFY(!w.processTransponder());
        QVERIFY(!readTimer->isActive());
        QCOMPARE(button->normalPicture().toImage(), grey);
        QCOMPARE(ports->count(), system.size()); // the list was refreshed
        // The lost port stays selected, even in the rows where the refreshed list no longer holds
        // it.
        QCOMPARE(ports->currentText(), port);
        QVERIFY(button->isEnabled());
        const QStringList lines = log->toPlainText().split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].contains(port), qPrintable(lines[0]));
        // A short wait shows that no second report follows the first.
        QTest::qWait(100);
        QCOMPARE(log->toPlainText().split('\n', Qt::SkipEmptyParts).size(), 1);

        // Plugged in again: one press connects.
        tester = std::make_unique<PtyTester>();
        // The old link is replaced by one to the new pseudo-terminal, so the same port name now
        // reaches the new device.
        QVERIFY(QFile::remove(port));
        QVERIFY(QFile::link(tester->Path(), port));
        button->click();
        QCOMPARE(tester->WaitFor(1), QByteArray("x"));
        tester->Send("#no chipx\r");
        // After a fresh handshake the button offers to start checking, just as after a first
        // connection.
        QTRY_COMPARE(button->text(), QString("Start controleren transponders"));
        QVERIFY(errors.isEmpty());
        SetErrorBoxHook(previous);
    }
};

QTEST_MAIN(TestUnpluggedTester)
#include "tst_unpluggedtester.moc"
