// A day's working data through the real window, as an official keeps it: riders and links,
// scans from the tester simulator (one transponder linked at the table), "Gegevens Opslaan",
// then a fresh window (a restart) and "Gegevens Openen".
#include "HandlerGuard.h"
#include "RiderRows.h"
#include "SimulatorProcess.h"
#include "StoreFixtures.h"
#include "UnMain.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// Collects the text of each error box while it lives by installing the error box hook, and puts
// back the hook it replaced when destroyed. The test declares it first, so it outlasts both
// windows and sees their errors too.
struct ErrorBoxes
{
    QStringList messages;
    ErrorBoxHook previous;
    ErrorBoxes()
    {
        // The hook gets the parent widget and the message; only the message is kept, in arrival
        // order.
        previous = SetErrorBoxHook([this](QWidget *, const QString &m) { messages << m; });
    }
    ~ErrorBoxes() { SetErrorBoxHook(previous); }
};

// The operator's hand: answers each modal dialog that comes up, in order. A question is
// answered with its left button; the keypad gets the digits and OK.
class OperatorHand : public QObject
{
public:
    QStringList seen;
    QStringList keypadEntries; // one per keypad that comes up

    // A 30 ms timer polls for a modal dialog. The hand must therefore exist before the action that
    // opens one, and it answers only while the event loop runs, as in the QTRY_ waits or a
    // dialog's own loop.
    OperatorHand()
    {
        m_timer.setInterval(30);
        connect(&m_timer, &QTimer::timeout, this, [this] { act(); });
        m_timer.start();
    }

private:
    void act()
    {
        QWidget *top = QApplication::activeModalWidget();
        // m_last is a QPointer, so it turns null once the answered dialog is destroyed. Comparing
        // against it keeps a dialog that is still closing from being answered again on the next
        // tick.
        if (!top || top == m_last)
            return;
        m_last = top;
        // Any other modal widget is remembered in m_last but left alone.
        if (top->objectName() == "FrmNotification") {
            seen << top->findChild<QLabel *>("Header")->text();
            top->findChild<QAbstractButton *>("BtnOk")->click();
        } else if (top->objectName() == "FrmNumericInput") {
            seen << "keypad";
            // With no scripted entry left, the keypad gets no digits, only OK.
            const QString digits = keypadEntries.isEmpty() ? QString() : keypadEntries.takeFirst();
            for (QChar d : digits) {
                // Each digit clicks the first visible button whose text is that digit; a digit
                // without such a button is passed over.
                for (QAbstractButton *b : top->findChildren<QAbstractButton *>()) {
                    if (b->text() == QString(d) && b->isVisible()) {
                        b->click();
                        break;
                    }
                }
            }
            top->findChild<QAbstractButton *>("BtnOk")->click();
        }
    }

    QTimer m_timer;
    QPointer<QWidget> m_last;
};

// Looks the action up by object name, so that a missing one records a failure instead of being
// dereferenced.
void trigger(TFrmTavrel &w, const char *action)
{
    QAction *a = w.findChild<QAction *>(action);
    QVERIFY(a);
    a->trigger();
}

} // namespace

class TestStoreWindow : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    SimulatorProcess m_simulator;

private slots:
    // HOME and XDG_DATA_HOME point into the temporary folder, so the saved files land in
    // share/<organization>/<application> below it, the path that the damaged-file step builds by
    // hand.
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("HOME", m_home.path().toLocal8Bit());
        qputenv("XDG_DATA_HOME", (m_home.path() + "/share").toLocal8Bit());
        QCoreApplication::setOrganizationName("Korvelin");
        QCoreApplication::setApplicationName("Tavrel");
        QVERIFY(m_simulator.start());
    }
    void cleanupTestCase() { m_simulator.stop(); }

    void aDaySavedAndLoadedAfterARestartComesBackExactly()
    {
        ErrorBoxes boxes;
        const QString port = m_simulator.port;
        WorkingTables saved;
        {
            // The second argument gives the port names; here the list holds only the simulator's
            // port.
            TFrmTavrel w(nullptr, [port] { return QStringList{port}; });
            // A 50 ms read interval keeps the QTRY_ waits short.
            w.findChild<QTimer *>("ReadTimer")->setInterval(50);
            WorkingTables &t = w.Tables();
            t.TableRider.Open();
            addRider(t.TableRider, 1, 7, "Anna Smit", "Dames");
            addRider(t.TableRider, 2, 12, "Bert Jans\u00e9n", "Heren");
            t.TableTransponder.Open();
            addLink(t.TableTransponder, "KNOWN-1", 1);
            w.UpdateRiderListView(RaceColumn::Shown);
            w.show();

            auto *check = w.findChild<QAbstractButton *>("BtnTransponderCheck");
            // The first click connects the reader; the second, once the connection is seen, starts
            // checking.
            check->click();
            QTRY_VERIFY(w.readerConnected());
            check->click(); // start checking

            OperatorHand hand;
            // Set before the unknown transponder is sent, so the keypad that links it receives the
            // start number 12.
            hand.keypadEntries << "12";
            m_simulator.command("on KNOWN-1 80 0");
            // The known transponder must produce its scan row before the simulator turns it off
            // and sends the next one.
            QTRY_COMPARE(t.ScanTable.RecordCount(), 1);
            m_simulator.command("off");
            m_simulator.command("on NEW-9 120 1");
            // Linked at the table: the rider with start number 12 is marked, the scan gets
            // the start number and its remark.
            auto remark = [&t] {
                return t.ScanTable.Locate("transpondercode", "NEW-9")
                           ? t.ScanTable.FieldByName("ScanRemark").AsString()
                           : QString();
            };
            QTRY_COMPARE_WITH_TIMEOUT(remark(), QString("New transponder"), 10000);
            m_simulator.command("off");
            check->click(); // stop
            // Saving waits until no modal dialog is left over from the checking.
            QTRY_VERIFY(!QApplication::activeModalWidget());

            trigger(w, "MenuitemSaveData");
            // The hand saw, in order, the unknown-transponder notice, its keypad and the save
            // question; the save only goes ahead once that question is answered.
            QCOMPARE(hand.seen,
                     QStringList({"Onbekende transponder", "keypad", "Gegevens opslaan"}));
            // The busy cursor set for the save must have been taken down again.
            QVERIFY(!QApplication::overrideCursor());
            // Copied into a separate WorkingTables while the window still exists, because its
            // tables go away with it at the end of this block.
            for (auto [from, to] : {std::pair{&t.TableRider, &saved.TableRider},
                                    std::pair{&t.TableTransponder, &saved.TableTransponder},
                                    std::pair{&t.ScanTable, &saved.ScanTable}}) {
                to->Open();
                to->LoadRows(rowsOf(*from));
            }
        }
        QCOMPARE(boxes.messages, QStringList());
        QCOMPARE(saved.ScanTable.RecordCount(), 2);
        QCOMPARE(saved.TableTransponder.RecordCount(), 1);

        // The restart: a fresh window, and the official opens the saved data.
        TFrmTavrel w(nullptr, [] { return QStringList(); });
        w.show();
        // Read before the load, to show that the load leaves this label's text as it was.
        const QString scanCount = w.findChild<QLabel *>("TransponderCount")->text();
        {
            OperatorHand hand;
            trigger(w, "MenuItemLoadData");
            QCOMPARE(hand.seen, QStringList{"Gegevens inlezen"});
        }
        QCOMPARE(boxes.messages, QStringList());
        WorkingTables &t = w.Tables();
        for (auto [a, b] : {std::pair{&saved.TableRider, &t.TableRider},
                            std::pair{&saved.TableTransponder, &t.TableTransponder},
                            std::pair{&saved.ScanTable, &t.ScanTable}}) {
            // describe gives a readable difference on failure, and the == after it checks the rows
            // exactly.
            QCOMPARE(describe(rowsOf(*b)), describe(rowsOf(*a)));
            QVERIFY(rowsOf(*b) == rowsOf(*a));
        }
        QCOMPARE(w.findChild<QLabel *>("RiderCount")->text(), QString("Aantal renners: 2"));
        QVERIFY(w.findChild<QLabel *>("RiderCount")->isVisible());
        QVERIFY(w.findChild<QTableView *>("DBGrid2")->isVisible());
        QCOMPARE(w.findChild<QTableView *>("DBGrid2")->model()->rowCount(), 2);
        QCOMPARE(w.findChild<QTableView *>("DBGrid1")->model()->rowCount(), 2);
        QCOMPARE(w.findChild<QLabel *>("TransponderCount")->text(), scanCount);
        QVERIFY(!QApplication::overrideCursor());

        // A damaged scan file: the error box names it, and the loaded scans stay.
        const QString scans = m_home.path() + "/share/Korvelin/Tavrel/scans.xml";
        QFile damaged(scans);
        QVERIFY(damaged.open(QIODevice::ReadWrite));
        // Cutting off the last 5 bytes leaves an image shorter than its own contents require.
        damaged.resize(damaged.size() - 5);
        damaged.close();
        {
            OperatorHand hand;
            trigger(w, "MenuItemLoadData");
        }
        // Exactly one error box, naming the file with native separators; the scans loaded before
        // must stay untouched.
        QCOMPARE(boxes.messages.size(), 1);
        QVERIFY2(boxes.messages[0].contains(QDir::toNativeSeparators(scans)),
                 qPrintable(boxes.messages[0]));
        QVERIFY(rowsOf(t.ScanTable) == rowsOf(saved.ScanTable));
        QVERIFY(!QApplication::overrideCursor());
    }
};

QTEST_MAIN(TestStoreWindow)
#include "tst_storewindow.moc"
