/*
 * Qt Test cases drive the main window TFrmTavrel from outside, each built with a port source that
 * returns a fixed or a changeable list of names, so the window never lists real serial hardware.
 * Children are looked up by object name and type and checked for the start state, for names and
 * captions, for the order of the port list, for refresh, for the log toggle, for close and exit
 * order, and for the handler guard. ErrorBoxRecorder swaps the error-box hook for the span of one
 * test, so messages are collected instead of shown, and it puts the previous hook back when
 * destroyed. The close test opens a pseudo-terminal with openpty, so the serial port can really be
 * opened.
 */
#include "ClickableImage.h"
#include "HandlerGuard.h"
#include "LevelBar.h"
#include "StyledButton.h"
#include "TopPanel.h"
#include "UnMain.h"
#include "WindowPart.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSerialPort>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <pty.h>
#include <unistd.h>

#include <stdexcept>

namespace {

// Wraps a fixed list in a port source. The lambda captures the list by value, so the source stays
// valid after the argument is gone and returns the same names on every call.
TFrmTavrel::PortSource ports(QStringList names)
{
    return [names] { return names; };
}

// Collects the messages the error box would show.
class ErrorBoxRecorder
{
public:
    ErrorBoxRecorder()
    {
        // The hook captures this, so the recorder must outlive every error shown while it is
        // installed. The hook that was active before is kept for the destructor.
        m_previous = SetErrorBoxHook(
            [this](QWidget *, const QString &message) { messages.append(message); });
    }
    // Puts back the hook seen at construction, so recorders created inside one another unwind in
    // reverse order.
    ~ErrorBoxRecorder() { SetErrorBoxHook(m_previous); }
    QStringList messages;

private:
    ErrorBoxHook m_previous;
};

} // namespace

// Each private slot is one test case, and a slot ending in _data feeds rows to the case of the
// same name.
class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void startsInTheStateOperatorsExpect();
    void everyControlAndMenuItemCarriesItsName_data();
    void everyControlAndMenuItemCarriesItsName();
    void everyComponentCarriesItsName();
    void portListIsSortedAsTextWithEachNameOnce_data();
    void portListIsSortedAsTextWithEachNameOnce();
    void refreshAfterPluggingInListsTheTesterAndKeepsTheConnectionState();
    void refreshRestoresTheCursorAlsoWhenListingFails();
    void logMenuTogglesTheMemoAndItsCheckMark();
    void closeShutsThePortBeforeTheTablesAndAsksNothing();
    void exitMenuClosesTheWindow();
    void guardShowsTheErrorAndTheNextEventStillRuns();
    void guardShowsTheStandardBoxWithOk();
    void whatTheFirstPictureDoesNotShowFollowsIt();
};

// The window icon and the pictures of a good and a low battery are loaded after the first
// paint; on the next turn of the event loop when the window is not shown, and at once when a
// scan asks for a battery picture before that.
void TestMainWindow::whatTheFirstPictureDoesNotShowFollowsIt()
{
    {
        TFrmTavrel w(nullptr, ports({}));
        // The label is checked before the window is exposed, while the first paint has not yet
        // triggered the deferred load.
        w.show();
        QVERIFY(part<QLabel>(w, "ImgBatteryGood")->pixmap().isNull());
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // QTRY keeps spinning the event loop until the deferred load has run. value(0) gives an
        // invalid QSize while the icon has no sizes, so the comparison fails instead of crashing
        // until then.
        QTRY_COMPARE(w.windowIcon().availableSizes().value(0), QSize(250, 250));
        for (const char *name : {"ImgBatteryGood", "ImgBatteryLow"})
            QCOMPARE(part<QLabel>(w, name)->pixmap().size(), QSize(128, 128));
    }
    {
        // This window is never shown, so only the next event-loop turn, spun by QTRY_COMPARE, can
        // load the pictures.
        TFrmTavrel w(nullptr, ports({}));
        QTRY_COMPARE(w.windowIcon().availableSizes().value(0), QSize(250, 250));
        QCOMPARE(part<QLabel>(w, "ImgBatteryLow")->pixmap().size(), QSize(128, 128));
    }
    {
        TFrmTavrel w(nullptr, ports({}));
        // Asks for a battery picture through the ScanDisplay interface before any event loop turn,
        // so the low picture has to be loaded at that moment and the label unhidden.
        static_cast<ScanDisplay &>(w).ShowBattery(ScanDisplay::Battery::Low);
        QCOMPARE(part<QLabel>(w, "ImgBatteryLow")->pixmap().size(), QSize(128, 128));
        QVERIFY(!part<QLabel>(w, "ImgBatteryLow")->isHidden());
    }
}

void TestMainWindow::startsInTheStateOperatorsExpect()
{
    // One port is listed, so the combo shows it and the connect button starts enabled.
    TFrmTavrel w(nullptr, ports({QStringLiteral("COM3")}));
    auto *combo = part<QComboBox>(w, "ComboBox1");
    auto *button = part<StyledButton>(w, "BtnTransponderCheck");

    QCOMPARE(w.windowTitle(), QStringLiteral("DRAV Tavrel"));
    QCOMPARE(combo->currentText(), QStringLiteral("COM3"));
    QVERIFY(combo->isEditable());
    QCOMPARE(button->text(), QStringLiteral("Maak verbinding met tester"));
    QVERIFY(button->isEnabled());
    QCOMPARE(button->normalPicture().size(), QSize(80, 100));
    QCOMPARE(button->pressedPicture().size(), QSize(80, 100));
    // The pressed picture has the same size as the normal one, but its pixels must differ.
    QVERIFY(button->normalPicture().toImage() != button->pressedPicture().toImage());

    for (const char *name : {"LastTransponderCode", "RiderName", "RiderBIB"})
        QVERIFY2(part<QLabel>(w, name)->text().isEmpty(), name);
    QVERIFY(!part<QLabel>(w, "ImgBatteryIdle")->isHidden());
    QCOMPARE(part<QLabel>(w, "ImgBatteryIdle")->pixmap().size(), QSize(128, 128));
    QCOMPARE(part<ClickableImage>(w, "Image1")->pixmap().size(), QSize(24, 24));
    QCOMPARE(part<ClickableImage>(w, "Image1")->toolTip(),
             QStringLiteral("Beschikbare aansluitingen vernieuwen"));
    QCOMPARE(part<QLabel>(w, "Image4")->pixmap().size(), QSize(105, 105));
    // The logo is stored at the size shown: it must be the large one scaled smoothly, pixel for
    // pixel, and the window icon still the large one.
    QCOMPARE(part<QLabel>(w, "Image4")->pixmap().toImage(),
             QPixmap(QStringLiteral(":/artwork/logo.png"))
                 .scaled(105, 105, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                 .toImage());
    QVERIFY(part<QLabel>(w, "ImgBatteryGood")->isHidden());
    QVERIFY(part<QLabel>(w, "ImgBatteryLow")->isHidden());
    QCOMPARE(part<LevelBar>(w, "VrLevelBar1")->position(), 0);
    QCOMPARE(part<QLabel>(w, "TransponderCount")->text(),
             QStringLiteral("Aantal Transponders: ---"));
    QCOMPARE(part<QLabel>(w, "RiderCount")->text(), QStringLiteral("Aantal renners: ---"));
    QVERIFY(part<QLabel>(w, "RiderCount")->isHidden());
    QVERIFY(part<QPlainTextEdit>(w, "TransponderLog")->isHidden());
    QVERIFY(part<QPlainTextEdit>(w, "TransponderLog")->toPlainText().isEmpty());
    QVERIFY(!part<QAction>(w, "MenuitemLogging")->isChecked());
    QVERIFY(part<QTableView>(w, "DBGrid2")->isHidden());
    QVERIFY(!part<QTableView>(w, "DBGrid1")->isHidden());

    // Both timers exist with their intervals set, but neither may run before a connection is made.
    auto *readTimer = part<QTimer>(w, "ReadTimer");
    auto *screenTimer = part<QTimer>(w, "ScreenTimer");
    QCOMPARE(readTimer->interval(), 500);
    QCOMPARE(screenTimer->interval(), 5000);
    QVERIFY(!readTimer->isActive());
    QVERIFY(!screenTimer->isActive());
    QVERIFY(!part<QSerialPort>(w, "VaComm1")->isOpen());

    // All four working tables start closed and hold no rows.
    WorkingTables &t = w.Tables();
    for (MemTable *table :
         {&t.ScanTable, &t.TableRider, &t.TableTransponder, &t.TableWielrendata}) {
        QVERIFY2(!table->Active(), qPrintable(table->Name()));
        QCOMPARE(table->RecordCount(), 0);
    }
    QVERIFY(!w.processTransponder());
    QVERIFY(!w.readerConnected());
    QVERIFY(w.lastTransponder().isEmpty());
    QVERIFY(w.readData().isEmpty());

    // Panel 0 repeats the title, panel 1 carries a version prefix, panel 2 starts empty and panel
    // 3 has some text.
    QCOMPARE(w.StatusPanel(0)->text(), QStringLiteral("DRAV Tavrel"));
    QVERIFY(w.StatusPanel(1)->text().startsWith(QStringLiteral("Versie ")));
    QVERIFY(w.StatusPanel(2)->text().isEmpty());
    QVERIFY(!w.StatusPanel(3)->text().isEmpty());
}

void TestMainWindow::everyControlAndMenuItemCarriesItsName_data()
{
    QTest::addColumn<QString>("name");
    // An empty caption marks a row for a widget; a non-empty caption marks a row for a menu
    // action.
    QTest::addColumn<QString>("caption"); // menu items only

    for (const char *n : {"AdvPanel1",
                          "StatusBar1",
                          "TransponderLog",
                          "Splitter1",
                          "DBGrid2",
                          "Splitter2",
                          "DBGrid1",
                          "VrLevelBar1",
                          "ImgBatteryIdle",
                          "ImgBatteryGood",
                          "ImgBatteryLow",
                          "RiderName",
                          "RiderBIB",
                          "LastTransponderCode",
                          "BtnTransponderCheck",
                          "ComboBox1",
                          "Image1",
                          "Image4",
                          "TransponderCount",
                          "RiderCount",
                          "MainMenu1"})
        QTest::newRow(n) << QString::fromLatin1(n) << QString();

    // Object name and expected caption of each menu entry. The caption is read as UTF-8.
    const char *menu[][2] = {
        {"MenuMain", "Bestand"},
        {"MenuItemLoadData", "Gegevens Openen"},
        {"MenuitemSaveData", "Gegevens Opslaan"},
        {"MenuItemRestorePrevious", "Vorige sessie terugzetten"},
        {"MenuItemExit", "Afsluiten"},
        {"MenuTransponder", "Transponder"},
        {"MenuItemExport", "Gescande transponders exporteren"},
        {"MenuItemClearScanned", "Wis gescande transponder historie"},
        {"MenuitemLogging", "Toon logfile"},
        {"MenuParticipant", "Renners"},
        {"MenuItemImport", "Renners inlezen"},
        {"MenuItemOrbits4", "Orbits 4 bestand (xml)"},
        {"MenuItemImportRiderWielrendata", "Wielrendata (csv)"},
        {"MenuItemImportRiderRaceDirector", "Race Director (json)"},
        {"MenuItemRiderClear", "Renners verwijderen"},
        {"MenuAbout", "Over"},
        {"MenuitemUpdate", "Controleren op update"},
    };
    for (const auto &m : menu)
        QTest::newRow(m[0]) << QString::fromLatin1(m[0]) << QString::fromUtf8(m[1]);
}

void TestMainWindow::everyControlAndMenuItemCarriesItsName()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    TFrmTavrel w(nullptr, ports({}));
    // Widget rows only check that a QWidget with that object name exists.
    if (caption.isEmpty()) {
        QVERIFY(w.findChild<QWidget *>(name));
        return;
    }
    // Menu rows must be QActions with exactly that caption, and with no shortcut and no icon.
    auto *action = w.findChild<QAction *>(name);
    QVERIFY(action);
    QCOMPARE(action->text(), caption);
    QVERIFY(action->shortcut().isEmpty());
    QVERIFY(action->icon().isNull());
}

void TestMainWindow::everyComponentCarriesItsName()
{
    TFrmTavrel w(nullptr, ports({}));
    // Timers, the serial port and the data sources are not widgets, so they are found as plain
    // QObjects.
    for (const char *name : {"ReadTimer", "ScreenTimer", "VaComm1", "dsScanTable", "dsTableRider"})
        QVERIFY2(w.findChild<QObject *>(name), name);
}

void TestMainWindow::portListIsSortedAsTextWithEachNameOnce_data()
{
    // system is what the port source returns, listed is the expected combo items in order, and
    // text is the expected combo text.
    QTest::addColumn<QStringList>("system");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QString>("text");

    // With no ports, the editable combo shows a notice as its text without any item behind it, so
    // the index stays -1.
    QTest::newRow("no ports") << QStringList() << QStringList()
                              << QStringLiteral("Geen Tester gevonden");
    // Ordered as text, not by number: "COM10" sorts before "COM3" because '1' < '3'.
    QTest::newRow("COM10 before COM3")
        << QStringList{"COM3", "COM10"} << QStringList{"COM10", "COM3"} << QStringLiteral("COM10");
    QTest::newRow("each name once") << QStringList{"COM4", "COM1", "COM4"}
                                    << QStringList{"COM1", "COM4"} << QStringLiteral("COM1");
    // Ordered without regard to case: "com1" < "COM2" because '1' < '2', and both come before
    // "ttyUSB0".
    QTest::newRow("case ignored in order")
        << QStringList{"ttyUSB0", "COM2", "com1"} << QStringList{"com1", "COM2", "ttyUSB0"}
        << QStringLiteral("com1");
}

void TestMainWindow::portListIsSortedAsTextWithEachNameOnce()
{
    QFETCH(QStringList, system);
    QFETCH(QStringList, listed);
    QFETCH(QString, text);

    TFrmTavrel w(nullptr, ports(system));
    auto *combo = part<QComboBox>(w, "ComboBox1");
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    QCOMPARE(items, listed);
    QCOMPARE(combo->currentText(), text);
    // The first item is selected whenever any port is listed.
    QCOMPARE(combo->currentIndex(), listed.isEmpty() ? -1 : 0);
    // The connect button is enabled only when there is something to connect to.
    QCOMPARE(part<StyledButton>(w, "BtnTransponderCheck")->isEnabled(), !listed.isEmpty());
}

void TestMainWindow::refreshAfterPluggingInListsTheTesterAndKeepsTheConnectionState()
{
    QStringList system;
    // The source captures system by reference, so changing it later stands in for plugging a
    // device in; the window asks the source again on each refresh.
    TFrmTavrel w(nullptr, [&system] { return system; });
    auto *combo = part<QComboBox>(w, "ComboBox1");
    auto *button = part<StyledButton>(w, "BtnTransponderCheck");
    auto *refresh = part<ClickableImage>(w, "Image1");
    w.show();
    QVERIFY(!button->isEnabled());
    QCOMPARE(combo->currentText(), QStringLiteral("Geen Tester gevonden"));

    // A caption that a later state would have set must survive the refresh.
    button->setText(QStringLiteral("Stop controleren"));
    system = QStringList{"COM7", "COM12"};
    // Clicking the refresh picture relists the ports.
    QTest::mouseClick(refresh, Qt::LeftButton);
    QCOMPARE(combo->count(), 2);
    // "COM12" sorts before "COM7" as text, so it becomes the first item and the current one.
    QCOMPARE(combo->currentText(), QStringLiteral("COM12"));
    QVERIFY(button->isEnabled());
    QCOMPARE(button->text(), QStringLiteral("Stop controleren"));
    QVERIFY(!w.readerConnected());
    QVERIFY(!w.processTransponder());
    // Refresh must not leave an override cursor behind.
    QCOMPARE(QApplication::overrideCursor(), nullptr);

    // Unplugging disables the button again.
    system.clear();
    QTest::mouseClick(refresh, Qt::LeftButton);
    QCOMPARE(combo->currentText(), QStringLiteral("Geen Tester gevonden"));
    QVERIFY(!button->isEnabled());
}

void TestMainWindow::refreshRestoresTheCursorAlsoWhenListingFails()
{
    bool fail = false;
    TFrmTavrel w(nullptr, [&fail] {
        if (fail)
            throw std::runtime_error("Seriële poorten niet leesbaar");
        return QStringList{"COM1"};
    });
    w.show();
    ErrorBoxRecorder box;
    fail = true;
    QCursor *seenDuringRefresh = nullptr;
    // The replacement source records the cursor that is active while it runs, then throws.
    w.SetPortSource([&]() -> QStringList {
        seenDuringRefresh = QApplication::overrideCursor();
        throw std::runtime_error("Seriële poorten niet leesbaar");
    });
    QTest::mouseClick(part<ClickableImage>(w, "Image1"), Qt::LeftButton);
    QVERIFY(seenDuringRefresh);
    // The wait cursor is set before the ports are listed.
    QCOMPARE(seenDuringRefresh->shape(), Qt::WaitCursor);
    // The cursor is restored even though listing threw.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    // The exception text reaches the error box unchanged.
    QCOMPARE(box.messages, QStringList{QStringLiteral("Seriële poorten niet leesbaar")});
}

void TestMainWindow::logMenuTogglesTheMemoAndItsCheckMark()
{
    TFrmTavrel w(nullptr, ports({}));
    auto *log = part<QPlainTextEdit>(w, "TransponderLog");
    auto *logging = part<QAction>(w, "MenuitemLogging");
    auto *scans = part<QTableView>(w, "DBGrid1");
    auto *splitter = part<QSplitter>(w, "Splitter1");
    w.resize(1082, 700);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The scan grid height is taken while the log is hidden, as the base for the split.
    const int gridsBefore = scans->height();
    // Text is added before toggling, to check that hiding keeps it.
    log->appendPlainText(QStringLiteral("regel 1"));

    logging->trigger();
    QVERIFY(log->isVisible());
    QVERIFY(logging->isChecked());
    // Showing the log gives it 201 pixels and takes that much plus one splitter handle from the
    // scan grid; a grid of 500 would shrink to 500 - 201 - handleWidth.
    QTRY_COMPARE(log->height(), 201);
    QTRY_COMPARE(scans->height(), gridsBefore - 201 - splitter->handleWidth());

    logging->trigger();
    QVERIFY(!log->isVisible());
    QVERIFY(!logging->isChecked());
    // Hiding hands the whole height back to the grid.
    QTRY_COMPARE(scans->height(), gridsBefore);
    QCOMPARE(log->toPlainText(), QStringLiteral("regel 1"));

    // A second show returns to the same 201-pixel log height.
    logging->trigger();
    QVERIFY(log->isVisible());
    QVERIFY(logging->isChecked());
    QTRY_COMPARE(log->height(), 201);
}

void TestMainWindow::closeShutsThePortBeforeTheTablesAndAsksNothing()
{
    int master = -1, slave = -1;
    char name[256] = {};
    // openpty opens a master and slave pair and writes the slave's device path into name, which
    // the window then uses as a real port.
    QVERIFY(openpty(&master, &slave, name, nullptr, nullptr) == 0);

    ErrorBoxRecorder box;
    TFrmTavrel w(nullptr, ports({QString::fromLocal8Bit(name)}));
    w.show();
    part<QSerialPort>(w, "VaComm1")->setPortName(QString::fromLocal8Bit(name));
    // On failure, the port's error text becomes the test message.
    QVERIFY2(part<QSerialPort>(w, "VaComm1")->open(QIODevice::ReadWrite),
             qPrintable(part<QSerialPort>(w, "VaComm1")->errorString()));

    WorkingTables &t = w.Tables();
    t.TableRider.Open();
    t.TableRider.Insert();
    t.TableRider.FieldByName(QStringLiteral("Ridername")).SetAsString(QStringLiteral("Jan"));
    t.TableRider.Post();
    t.TableTransponder.Open();
    t.ScanTable.Open();
    t.ScanTable.Insert();
    t.ScanTable.FieldByName(QStringLiteral("transpondercode"))
        .SetAsString(QStringLiteral("AB-12345"));
    t.ScanTable.Post();

    QStringList order;
    // Each listener appends a table's name when that table turns inactive, with a suffix if the
    // port is still open at that moment; order thus records both the close sequence and whether
    // the port closed first.
    auto record = [&](MemTable &table) {
        return table.AddListener([&order, &table, &w](const MemTable::Change &c) {
            if (c.kind == MemTable::Change::StateChanged && !table.Active())
                order << table.Name() +
                             (part<QSerialPort>(w, "VaComm1")->isOpen() ? " (port open)" : "");
        });
    };
    // The listener ids are kept so the listeners can be removed before the function ends.
    const int l1 = record(t.TableRider), l2 = record(t.TableTransponder), l3 = record(t.ScanTable);

    QVERIFY(w.close());
    QVERIFY(!part<QSerialPort>(w, "VaComm1")->isOpen());
    // No name carries the open-port suffix, so the port closed before any table, and the tables
    // closed in this order.
    QCOMPARE(order, (QStringList{"TableRider", "TableTransponder", "ScanTable"}));
    QVERIFY(box.messages.isEmpty());
    // A table that was never opened stays closed after close.
    QVERIFY(!t.TableWielrendata.Active());

    // Closing again finds everything closed and does not fail.
    w.show();
    // Closing a window whose port and tables are already closed must succeed and show no error.
    QVERIFY(w.close());
    QVERIFY(box.messages.isEmpty());

    // order is destroyed before w, so no listener writing into order may remain when the function
    // returns.
    t.TableRider.RemoveListener(l1);
    t.TableTransponder.RemoveListener(l2);
    t.ScanTable.RemoveListener(l3);
    ::close(master);
    ::close(slave);
}

void TestMainWindow::exitMenuClosesTheWindow()
{
    TFrmTavrel w(nullptr, ports({}));
    w.show();
    w.Tables().ScanTable.Open();
    // Triggering the exit item must both hide the window and close the open scan table.
    part<QAction>(w, "MenuItemExit")->trigger();
    QVERIFY(!w.isVisible());
    QVERIFY(!w.Tables().ScanTable.Active());
}

void TestMainWindow::guardShowsTheErrorAndTheNextEventStillRuns()
{
    ErrorBoxRecorder box;
    TFrmTavrel w(nullptr, ports({}));
    QTimer failing, next, odd;
    failing.setSingleShot(true);
    next.setSingleShot(true);
    odd.setSingleShot(true);
    int ran = 0;
    // Three single-shot timers fire in order at 0, 1 and 2 ms. The first handler throws a
    // std::runtime_error, the second throws an int, and the third counts its run.
    w.ConnectGuarded(&failing, &QTimer::timeout,
                     [](TFrmTavrel *) { throw std::runtime_error("Field 'nope' not found"); });
    w.ConnectGuarded(&odd, &QTimer::timeout, [](TFrmTavrel *) { throw 42; });
    w.ConnectGuarded(&next, &QTimer::timeout, [&ran](TFrmTavrel *) { ++ran; });
    failing.start(0);
    odd.start(1);
    next.start(2);
    // ran reaching 1 shows that the event after two throwing handlers still ran.
    QTRY_COMPARE(ran, 1);
    QCOMPARE(box.messages.size(), 2);
    // A std::exception's text is shown as it is; for the int only some non-empty text is required.
    QCOMPARE(box.messages[0], QStringLiteral("Field 'nope' not found"));
    QVERIFY(!box.messages[1].isEmpty());
}

void TestMainWindow::guardShowsTheStandardBoxWithOk()
{
    QString shownText;
    bool hadOk = false;
    // No recorder is installed here, so the real message box appears. This timer is queued before
    // Guarded runs, fires inside the box's own event loop, reads the box and clicks Ok, which lets
    // Guarded return.
    QTimer::singleShot(0, [&] {
        auto *mb = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(mb);
        shownText = mb->text();
        // Ok must be the box's only button.
        hadOk = mb->button(QMessageBox::Ok) != nullptr && mb->buttons().size() == 1;
        mb->button(QMessageBox::Ok)->click();
    });
    TFrmTavrel w(nullptr, ports({}));
    w.Guarded([] { throw std::runtime_error("Kan COM9 niet openen"); });
    QCOMPARE(shownText, QStringLiteral("Kan COM9 niet openen"));
    QVERIFY(hadOk);
}

// Q_OBJECT in a .cpp file needs its moc output included at the end.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
