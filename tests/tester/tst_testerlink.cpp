// The tester link for real: the test plays the tester on a pseudo-terminal and the program
// opens the slave path with its serial port.
#include "FakeScanDisplay.h"
#include "PtyTester.h"
#include "SerialLink.h"
#include "TesterController.h"
#include "TesterError.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// The program's side, with errors caught the way the window's handler guard catches them.
struct Program
{
    WorkingTables tables;
    FakeScanDisplay display;
    SerialLink port;
    // Members are built in declaration order, so the controller comes after the tables, display
    // and port it is handed.
    TesterController controller{tables, display, port};
    // These are the what() texts of exceptions caught by guard; tests count them to show that a
    // repeated failure is reported once.
    QStringList errors;
    // This holds the text PortLost returns for each Lost signal; losing the port is logged, not
    // raised.
    QStringList log;

    Program()
    {
        // Each RxChar runs the receive handler inside guard, so a parse exception lands in errors
        // instead of escaping the event loop.
        QObject::connect(&port, &SerialLink::RxChar,
                         [this] { guard([this] { controller.VaComm1RxChar(); }); });
        QObject::connect(&port, &SerialLink::Lost, [this] { log << controller.PortLost(); });
    }

    // Runs work and appends the what() text of any std::exception to errors; other exception types
    // are not caught.
    template <typename F> void guard(F work)
    {
        try {
            work();
        } catch (const std::exception &e) {
            errors << QString::fromStdString(e.what());
        }
    }

    // Presses the check button with portName selected; depending on the controller's state this
    // connects, starts or stops.
    void click(const QString &portName)
    {
        guard([&] { controller.BtnTransponderCheckClick(portName); });
    }
    // Stands in for one ReadTimer timeout, which polls the tester while the port is open.
    void tick()
    {
        guard([&] { controller.ReadTimerTimer(); });
    }
};

} // namespace

// init and cleanup give every test a fresh pseudo-terminal and a fresh Program.
class TestTesterLink : public QObject
{
    Q_OBJECT

    std::unique_ptr<PtyTester> tester;
    std::unique_ptr<Program> program;

    // Connects and completes the handshake.
    void connectProgram()
    {
        program->click(tester->Path());
        // The first poll is a single x.
        QCOMPARE(tester->WaitFor(1), QByteArray("x"));
        tester->Send("#no chipx\r");
        // QTRY_VERIFY runs the event loop until RxChar has delivered the "#no chipx" handshake.
        QTRY_VERIFY(program->controller.ReaderConnected());
    }

private slots:
    void init()
    {
        // The tester is made first so its slave path exists before any click opens it.
        tester = std::make_unique<PtyTester>();
        QVERIFY(tester->Ok());
        program = std::make_unique<Program>();
    }
    void cleanup()
    {
        // The program goes first, so its port closes while the pseudo-terminal still exists.
        program.reset();
        tester.reset();
    }

    void connectingOpensThePortWithTheTesterSettingsAndPolls()
    {
        program->click(tester->Path());
        QVERIFY(program->errors.isEmpty());
        QVERIFY(program->port.IsOpen());
        const QSerialPort &p = program->port.Port();
        // The settings are read back from the QSerialPort that SerialLink wraps.
        QCOMPARE(p.baudRate(), 115200);
        QCOMPARE(p.dataBits(), QSerialPort::Data8);
        QCOMPARE(p.parity(), QSerialPort::NoParity);
        QCOMPARE(p.stopBits(), QSerialPort::OneStop);
        QCOMPARE(p.flowControl(), QSerialPort::NoFlowControl);
        QCOMPARE(tester->WaitFor(1), QByteArray("x"));
        // After the first click the read timer is on and the caption asks for a connection.
        QVERIFY(program->display.readTimer);
        QCOMPARE(program->display.caption, QString("Maak verbinding met tester"));

        // Pressing again while not connected reopens the port and polls once more.
        program->click(tester->Path());
        QVERIFY(program->errors.isEmpty());
        QCOMPARE(tester->WaitFor(1), QByteArray("x"));
    }

    void aHandshakeSplitOverTwoChunksConnects()
    {
        program->click(tester->Path());
        QCOMPARE(tester->WaitFor(1), QByteArray("x"));
        tester->Send("#no ch");
        // The half answer stays buffered in ReadData because no carriage return has come yet.
        QTRY_COMPARE(program->controller.ReadData(), QString("#no ch"));
        QVERIFY(!program->controller.ReaderConnected());
        tester->Send("ipx\r");
        QTRY_VERIFY(program->controller.ReaderConnected());
        QCOMPARE(program->display.caption, QString("Start controleren transponders"));
        QVERIFY(program->display.pressedPicture);
        // The buffer is emptied once the completed line is handled.
        QCOMPARE(program->controller.ReadData(), QString());
        // The handshake leaves the display and its reset alone.
        QVERIFY(!program->display.calls.contains("screenTimer+"));
        QVERIFY(program->errors.isEmpty());
    }

    void aLineFeedAfterTheCarriageReturnNeverStartsALine()
    {
        connectProgram();
        tester->Send("\n#x,1,AB-12345,120,0\n");
        QTest::qWait(150);
        QCOMPARE(program->display.code, QString()); // a line feed alone ends nothing
        // The \r ends the pending line and the stray line feeds are ignored. The \n after the \r
        // does not start a new line, so the buffer ends up empty.
        tester->Send("\r\n");
        QTRY_COMPARE(program->display.code, QString("AB-12345"));
        // In "#x,1,AB-12345,120,0", the fourth field 120 becomes the level and the fifth field 0
        // means a good battery.
        QCOMPARE(program->display.battery, ScanDisplay::Battery::Good);
        QCOMPARE(program->display.level, 120);
        QTRY_COMPARE(program->controller.ReadData(), QString());
        QVERIFY(program->errors.isEmpty());
    }

    void twoAnswersInOneChunkAreOneLine()
    {
        // Two handshakes together are not the handshake; only the display period restarts.
        program->click(tester->Path());
        QCOMPARE(tester->WaitFor(1), QByteArray("x"));
        // Both answers arrive in one read and end at the last \r. The line "#no chipx\r#no chipx"
        // therefore does not equal the handshake.
        tester->Send("#no chipx\r#no chipx\r");
        QTRY_VERIFY(program->display.screenTimer);
        QVERIFY(!program->controller.ReaderConnected());
        tester->Send("#no chipx\r");
        QTRY_VERIFY(program->controller.ReaderConnected());

        // Two scan answers: the battery field of the first runs into the second answer.
        program->click(tester->Path()); // start: the scan list opens
        // Split on commas, the single line gives a fifth field of "0\r#x", which is neither 0 nor
        // 1. That yields Unknown and a null BatteryOK; only one record is added, with signal 100.
        tester->Send("#x,1,AA,100,0\r#x,1,BB,90,1\r");
        QTRY_COMPARE(program->display.code, QString("AA"));
        QCOMPARE(program->display.battery, ScanDisplay::Battery::Unknown);
        MemTable &scans = program->tables.ScanTable;
        QCOMPARE(scans.RecordCount(), 1);
        QVERIFY(scans.FieldByName("BatteryOK").IsNull());
        QCOMPARE(scans.FieldByName("signal").AsInteger(), 100);
        QVERIFY(program->errors.isEmpty());
    }

    void connectingWhileATransponderLiesOnTheTesterShowsItButDoesNotConnect()
    {
        program->click(tester->Path());
        QCOMPARE(tester->WaitFor(1), QByteArray("x"));
        // During connecting, a scan answer updates the display; 1 in the last field shows a low
        // battery, but the answer does not count as the handshake.
        tester->Send("#x,1,AB-12345,120,1\r");
        QTRY_COMPARE(program->display.code, QString("AB-12345"));
        QCOMPARE(program->display.battery, ScanDisplay::Battery::Low);
        QVERIFY(!program->controller.ReaderConnected());
        QCOMPARE(program->display.caption, QString("Maak verbinding met tester"));
        QCOMPARE(program->tables.ScanTable.RecordCount(), 0); // the scan list is not open yet

        // Still unconnected, so the tick polls again.
        program->tick();
        QCOMPARE(tester->WaitFor(1), QByteArray("x"));
        tester->Send("#no chipx\r");
        QTRY_VERIFY(program->controller.ReaderConnected());
        QCOMPARE(program->display.caption, QString("Start controleren transponders"));
    }

    void stopClosesThePortAndRestartEmptiesTheBuffer()
    {
        connectProgram();
        program->click(tester->Path()); // start
        QVERIFY(program->errors.isEmpty());
        QVERIFY(program->controller.ProcessTransponder());
        QCOMPARE(program->display.caption, QString("Stop controleren"));
        QCOMPARE(program->display.code, QString("Wacht op scan"));
        QCOMPARE(program->display.count, QString("Aantal Transponders: 0"));
        QVERIFY(program->tables.ScanTable.Active());

        // This partial answer stays buffered in the controller.
        tester->Send("#x,1,AB");
        QTRY_COMPARE(program->controller.ReadData(), QString("#x,1,AB"));

        program->click(tester->Path()); // stop
        QVERIFY(!program->port.IsOpen());
        QVERIFY(!program->controller.ProcessTransponder());
        QCOMPARE(program->display.caption, QString("Start controleren transponders"));
        QCOMPARE(program->display.code, QString());
        QVERIFY(program->display.readTimer); // ticks on, sends nothing
        // Since the last readTimer- the timer was switched off, the caption and code were set, and
        // the timer was switched back on, in that order.
        QCOMPARE(program->display.calls.mid(program->display.calls.lastIndexOf("readTimer-")),
                 QStringList({"readTimer-", "caption", "code", "readTimer+"}));
        // With the port closed, a tick must neither write nor raise.
        program->tick();
        QVERIFY(program->errors.isEmpty());

        program->click(tester->Path()); // start again
        QVERIFY(program->port.IsOpen());
        // Restarting empties the old "#x,1,AB" buffer. Otherwise the next answer would join it as
        // "#x,1,AB#x,1,CD-1,50,0", and its code field would read AB#x.
        QCOMPARE(program->controller.ReadData(), QString());
        program->tick();
        QCOMPARE(tester->WaitFor(1), QByteArray("x"));
        tester->Send("#x,1,CD-1,50,0\r");
        QTRY_COMPARE(program->display.code, QString("CD-1"));
        QCOMPARE(program->tables.ScanTable.RecordCount(), 1);
        QCOMPARE(program->display.count, QString("Aantal Transponders: 1"));
        QVERIFY(program->errors.isEmpty());
    }

    void aPortThatCannotBeOpenedIsReportedAndNothingElseHappens()
    {
        // The failed open raises an exception whose message names the port; guard catches it.
        program->click("/dev/tavrel-no-such-port");
        QCOMPARE(program->errors.size(), 1);
        QVERIFY(program->errors[0].contains("/dev/tavrel-no-such-port"));
        QVERIFY(!program->port.IsOpen());
        QVERIFY(!program->display.readTimer); // the final enabling does not happen
        QVERIFY(!program->controller.ReaderConnected());

        // Corrected name: it connects.
        connectProgram();
        // Connecting later adds no second error.
        QCOMPARE(program->errors.size(), 1);
    }

    void startingOnAVanishedPortOpensTheScanListButStaysIdle()
    {
        connectProgram();
        program->click(tester->Path()); // start
        program->click(tester->Path()); // stop: port closed
        // Closing the scan table lets the next start show that it reopens the table even though
        // the port then fails.
        program->tables.ScanTable.Close();
        tester->Unplug();
        program->display.calls.clear();

        // The scan list opens before the port is tried, so it is active with a count of 0 even
        // though the start raised.
        program->click(tester->Path()); // start fails
        QCOMPARE(program->errors.size(), 1);
        QVERIFY(program->tables.ScanTable.Active());
        QCOMPARE(program->display.count, QString("Aantal Transponders: 0"));
        QVERIFY(!program->controller.ProcessTransponder());
        QCOMPARE(program->display.caption, QString("Start controleren transponders"));
        QVERIFY(!program->display.calls.contains("readTimer+"));
    }

    void anUnpluggedTesterIsReportedAndNoLongerConnected()
    {
        connectProgram();
        program->click(tester->Path()); // start
        tester->Send("#x,1,AB,120,0\r");
        QTRY_COMPARE(program->display.code, QString("AB"));
        // The spy is attached before unplugging so the single Lost emission is counted.
        QSignalSpy lost(&program->port, &SerialLink::Lost);
        tester->Unplug();
        // SerialLink closes the port on its own when the tester goes away.
        QTRY_VERIFY(!program->port.IsOpen());
        QCOMPARE(lost.size(), 1);
        QCOMPARE(program->log.size(), 1);
        QVERIFY(program->log[0].contains(program->port.PortName()));
        program->tick(); // sends nothing, raises nothing
        QTest::qWait(200);
        QVERIFY(program->errors.isEmpty());
        QVERIFY(!program->controller.ReaderConnected());
        QVERIFY(!program->controller.ProcessTransponder());
        // Lost also resets the scan state: no last transponder, both timers off and the connect
        // caption shown, while recorded scans are kept.
        QVERIFY(program->controller.Processor().LastTransponder().isEmpty());
        QCOMPARE(program->display.caption, QString("Maak verbinding met tester"));
        QVERIFY(!program->display.pressedPicture);
        QVERIFY(!program->display.readTimer);
        QVERIFY(!program->display.screenTimer);
        QCOMPARE(program->display.code, QString());
        QCOMPARE(program->tables.ScanTable.RecordCount(), 1); // the scans stay
    }

    void aLineThatKeepsFailingIsReportedOnce()
    {
        connectProgram();
        for (int i = 0; i < 3; ++i) {
            tester->Send("#x,1,AB,twelve,0\r");
            // Each answer is consumed before the next is sent, so each arrives as its own line
            // rather than a merged chunk.
            QTRY_COMPARE(program->controller.ReadData(), QString());
            QTest::qWait(30);
        }
        // Three failing lines leave one message. Code AB was already shown, so the code field is
        // applied before the signal field fails.
        QCOMPARE(program->errors, QStringList({"'twelve' is geen geldig geheel getal"}));
        QCOMPARE(program->display.code, QString("AB"));

        // A line that goes through ends the silence.
        tester->Send("#x,1,OK,12,0\r");
        QTRY_COMPARE(program->display.code, QString("OK"));
        tester->Send("#x,1,AB,twelve,0\r");
        // After a successful line, the same failing line is reported again.
        QTRY_COMPARE(program->errors.size(), 2);
    }

    void aPollThatCannotBeSentIsReportedOnce()
    {
        connectProgram();
        // Without the event loop nothing leaves the port, so the polls pile up.
        for (int i = 0; i < SerialLink::OutputQueue + 50; ++i)
            program->tick();
        // The first poll that finds the output queue full raises; the remaining full polls stay
        // silent.
        QCOMPARE(program->errors.size(), 1);
        QVERIFY(program->errors[0].contains("vol"));
        // Reading at the tester lets the queued polls drain.
        QVERIFY(tester->WaitFor(SerialLink::OutputQueue).size() >= SerialLink::OutputQueue);
        // This poll succeeds, which resets the once-only reporting, as the next burst shows.
        program->tick(); // goes out again
        QCOMPARE(program->errors.size(), 1);
        QVERIFY(program->port.IsOpen());
        for (int i = 0; i < SerialLink::OutputQueue + 50; ++i)
            program->tick();
        QCOMPARE(program->errors.size(), 2); // a new failure after a success is reported
        tester->WaitFor(SerialLink::OutputQueue);
    }

    void noiseWithoutACarriageReturnDoesNotPileUp()
    {
        program->click(tester->Path());
        QCOMPARE(tester->WaitFor(1), QByteArray("x"));
        // most tracks the largest buffer seen over five 3000-byte bursts with no \r; that is 15000
        // bytes if all of it were kept.
        qsizetype most = 0;
        for (int i = 0; i < 5; ++i) {
            tester->Send(QByteArray(3000, 'z'));
            tester->Received(50);
            most = std::max(most, program->controller.ReadData().size());
        }
        QVERIFY(most <= LineFramer::MaxPending);
        // After the noise line is dropped, the handshake is still recognised.
        tester->Send("\r"); // ends whatever noise is left as a line that is no answer
        QTRY_COMPARE(program->controller.ReadData(), QString());
        tester->Send("#no chipx\r");
        QTRY_VERIFY(program->controller.ReaderConnected());
        QVERIFY(program->errors.isEmpty());
    }
};

// No widgets are needed because FakeScanDisplay stands in for the window.
QTEST_GUILESS_MAIN(TestTesterLink)
#include "tst_testerlink.moc"
