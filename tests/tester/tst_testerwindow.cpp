// Tavrel's window against the tester simulator, end to end: connect, start, scans laid on and
// taken off, the display reset, a failing answer, stop, and a port that does not open.
#include "HandlerGuard.h"
#include "LevelBar.h"
#include "SimulatorProcess.h"
#include "StyledButton.h"
#include "UnMain.h"
#include "WindowPart.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QProcess>
#include <QSerialPort>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// Collects the messages the error box would show.
struct ErrorBoxes
{
    QStringList messages;
    ErrorBoxHook previous;
    ErrorBoxes()
    {
        previous = SetErrorBoxHook([this](QWidget *, const QString &m) { messages << m; });
    }
    ~ErrorBoxes() { SetErrorBoxHook(previous); }
};

} // namespace

class TestTesterWindow : public QObject
{
    Q_OBJECT

    SimulatorProcess simulator;
    QString port;

    void command(const QByteArray &line) { QVERIFY(simulator.command(line)); }

private slots:
    void init()
    {
        QVERIFY(simulator.start());
        port = simulator.port;
    }
    void cleanup() { simulator.stop(); }

    void scansFromTheSimulatorReachTheWindow()
    {
        ErrorBoxes boxes;
        TFrmTavrel w(nullptr, [this] { return QStringList{port}; });
        auto *button = part<StyledButton>(w, "BtnTransponderCheck");
        auto *code = part<QLabel>(w, "LastTransponderCode");
        auto *count = part<QLabel>(w, "TransponderCount");
        auto *good = part<QLabel>(w, "ImgBatteryGood");
        auto *low = part<QLabel>(w, "ImgBatteryLow");
        auto *level = part<LevelBar>(w, "VrLevelBar1");
        w.findChild<QTimer *>("ReadTimer")->setInterval(50);
        w.findChild<QTimer *>("ScreenTimer")->setInterval(1000);
        w.show();
        QCOMPARE(part<QComboBox>(w, "ComboBox1")->currentText(), port);
        const QImage grey = button->normalPicture().toImage();

        // Connect: the handshake turns the button.
        button->click();
        QTRY_COMPARE(button->text(), QString("Start controleren transponders"));
        QVERIFY(w.readerConnected());
        QVERIFY(button->normalPicture().toImage() != grey);
        QVERIFY(button->normalPicture().toImage() == button->pressedPicture().toImage());

        // Start.
        button->click();
        QCOMPARE(button->text(), QString("Stop controleren"));
        QCOMPARE(code->text(), QString("Wacht op scan"));
        QCOMPARE(count->text(), QString("Aantal Transponders: 0"));

        // A transponder with a good battery.
        command("on AB-12345 120 0");
        QTRY_COMPARE(code->text(), QString("AB-12345"));
        QVERIFY(!good->isHidden());
        QVERIFY(low->isHidden());
        QCOMPARE(level->position(), 120);
        QCOMPARE(count->text(), QString("Aantal Transponders: 1"));

        // Another with a low battery and a strong signal; then the first again.
        command("on CD-777 250 1");
        QTRY_COMPARE(code->text(), QString("CD-777"));
        QVERIFY(good->isHidden());
        QVERIFY(!low->isHidden());
        QCOMPARE(level->position(), 230);
        command("on AB-12345 90 1");
        QTRY_COMPARE(code->text(), QString("AB-12345"));
        MemTable &scans = w.Tables().ScanTable;
        QCOMPARE(scans.RecordCount(), 2);
        QVERIFY(scans.Locate("transpondercode", "AB-12345"));
        QCOMPARE(scans.FieldByName("hits").AsInteger(), 2);
        QCOMPARE(scans.FieldByName("signal").AsInteger(), 120);

        // Taken away: the display returns to waiting after the period, the scan list stays.
        command("off");
        QTRY_COMPARE(code->text(), QString("Wacht op scan"));
        QVERIFY(good->isHidden());
        QVERIFY(low->isHidden());
        QCOMPARE(level->position(), 0);
        QCOMPARE(scans.RecordCount(), 2);

        // An answer that fails on every poll is reported once.
        command("on EF-1 weak 0");
        QTRY_COMPARE(boxes.messages.size(), 1);
        QTest::qWait(400);
        QCOMPARE(boxes.messages, QStringList({"'weak' is geen geldig geheel getal"}));
        command("off");
        QTest::qWait(200);

        // Answers split over two writes are joined.
        command("split");
        command("on GH-2 60 0");
        QTRY_COMPARE(code->text(), QString("GH-2"));

        // Stop: the port closes, the timer ticks on without polling.
        button->click();
        QCOMPARE(button->text(), QString("Start controleren transponders"));
        QVERIFY(!part<QSerialPort>(w, "VaComm1")->isOpen());
        QVERIFY(w.findChild<QTimer *>("ReadTimer")->isActive());
        QCOMPARE(boxes.messages.size(), 1);
    }

    void clearingTheListEmptiesTheScanGrid()
    {
        ErrorBoxes boxes;
        TFrmTavrel w(nullptr, [this] { return QStringList{port}; });
        auto *button = part<StyledButton>(w, "BtnTransponderCheck");
        auto *count = part<QLabel>(w, "TransponderCount");
        auto *scans = part<QTableView>(w, "DBGrid1");
        w.findChild<QTimer *>("ReadTimer")->setInterval(50);
        w.show();
        button->click();
        QTRY_VERIFY(w.readerConnected());
        button->click();
        command("on AB-12345 120 0");
        QTRY_COMPARE(count->text(), QString("Aantal Transponders: 1"));
        QCOMPARE(scans->model()->rowCount(), 1);

        part<QAction>(w, "MenuItemClearScanned")->trigger();
        QCOMPARE(count->text(), QString("Aantal Transponders: 0"));
        QCOMPARE(scans->model()->rowCount(), 0);
        QCOMPARE(part<QLabel>(w, "LastTransponderCode")->text(), QString("AB-12345"));
        QVERIFY(boxes.messages.isEmpty());
    }

    void aPortThatDoesNotOpenShowsTheErrorAndStaysUnconnected()
    {
        ErrorBoxes boxes;
        const QString missing = simulator.filePath("no-tester");
        TFrmTavrel w(nullptr, [missing] { return QStringList{missing}; });
        auto *button = part<StyledButton>(w, "BtnTransponderCheck");
        w.show();
        button->click();
        QCOMPARE(boxes.messages.size(), 1);
        QVERIFY(boxes.messages[0].contains(missing));
        QCOMPARE(button->text(), QString("Maak verbinding met tester"));
        QVERIFY(!w.findChild<QTimer *>("ReadTimer")->isActive());

        // The operator types the right port and tries again.
        part<QComboBox>(w, "ComboBox1")->setEditText(port);
        button->click();
        QTRY_VERIFY(w.readerConnected());
        QCOMPARE(boxes.messages.size(), 1);
    }
};

QTEST_MAIN(TestTesterWindow)
#include "tst_testerwindow.moc"
