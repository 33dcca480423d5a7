// The recovery copy through the real window and the real question dialog: a second Tavrel on
// the same data folder, the question after a crash, and "Vorige sessie terugzetten" after a
// close without saving.
#include "HandlerGuard.h"
#include "RiderRows.h"
#include "SessionStart.h"
#include "UnMain.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDirIterator>
#include <QLabel>
#include <QTableView>
#include <QTimer>
#include <QtTest>

namespace {

// Stands in for the dialogs during session opening: each notification is recorded as
// header|text|button type and answered with 1, and numeric input returns a default result.
class RecordingDialogs : public Dialogs
{
public:
    QStringList asked;
    int ShowNotification(const QString &Header, const QString &Tekst, int ButtonType, bool) override
    {
        asked << QStringLiteral("%1|%2|%3").arg(Header, Tekst).arg(ButtonType);
        return 1;
    }
    TNumericInPutResult ShowNumericInput(const QString &, bool, bool, const QString &) override
    {
        return {};
    }
};

// Answers each question dialog that comes up with `button` and keeps its header and text.
class OperatorHand : public QObject
{
public:
    QStringList seen;
    // Polls every 20 ms for the active modal widget named FrmNotification, records its header and
    // text, and clicks the child button with the given name. m_last, a QPointer that becomes null
    // when its widget is deleted, keeps one dialog from being answered twice.
    explicit OperatorHand(const char *button) : m_button(button)
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            QWidget *top = QApplication::activeModalWidget();
            if (!top || top == m_last || top->objectName() != "FrmNotification")
                return;
            m_last = top;
            seen << top->findChild<QLabel *>("Header")->text() + "|" +
                        top->findChild<QLabel *>("Tekst")->text();
            top->findChild<QAbstractButton *>(m_button)->click();
        });
        m_timer.start(20);
    }

private:
    const char *m_button;
    QTimer m_timer;
    QPointer<QWidget> m_last;
};

// An empty port list, passed as the window's port source.
QStringList ports()
{
    return {};
}

// Opens a working session for the current data folder. A warning is logged when no session is
// returned, ending is requested or any question is asked, but the result, which may be null, is
// returned either way.
std::unique_ptr<WorkingSession> claimed()
{
    RecordingDialogs dialogs;
    bool end = false;
    auto session = OpenWorkingSession(dialogs, &end);
    if (!session || end || !dialogs.asked.isEmpty())
        qWarning() << "no session:" << dialogs.asked;
    return session;
}

// A morning in the window: two riders, a link, a scan.
void workAMorning(TFrmTavrel &w)
{
    WorkingTables &t = w.Tables();
    t.TableRider.Open();
    addRider(t.TableRider, 1, 7, "Anna Smit", "Dames");
    addRider(t.TableRider, 2, 12, "Bert Jansen", "Heren");
    t.TableTransponder.Open();
    t.TableTransponder.Append();
    t.TableTransponder.FieldByName("transpondercode").SetAsString("KNOWN-1");
    t.TableTransponder.FieldByName("riderid").SetAsInteger(1);
    t.TableTransponder.Post();
    t.ScanTable.Open();
    t.ScanTable.Append();
    t.ScanTable.FieldByName("transpondercode").SetAsString("KNOWN-1");
    t.ScanTable.FieldByName("hits").SetAsInteger(3);
    t.ScanTable.Post();
    // Refreshes the rider list with the race column shown, as a load would.
    w.UpdateRiderListView(RaceColumn::Shown);
}

void expectTheMorning(TFrmTavrel &w)
{
    WorkingTables &t = w.Tables();
    QCOMPARE(t.TableRider.RecordCount(), 2);
    QCOMPARE(t.TableTransponder.RecordCount(), 1);
    QCOMPARE(t.ScanTable.RecordCount(), 1);
    // Locate moves the current row to the scan, so the hits field read next is that scan's value.
    QVERIFY(t.ScanTable.Locate("transpondercode", "KNOWN-1"));
    QCOMPARE(t.ScanTable.FieldByName("hits").AsInteger(), 3);
    // The rider list view and the scan grid as after a load.
    QCOMPARE(w.findChild<QLabel *>("RiderCount")->text(), QString("Aantal renners: 2"));
    QVERIFY(w.findChild<QLabel *>("RiderCount")->isVisible());
    QVERIFY(w.findChild<QTableView *>("DBGrid2")->isVisible());
    QCOMPARE(w.findChild<QTableView *>("DBGrid2")->model()->rowCount(), 2);
    QCOMPARE(w.findChild<QTableView *>("DBGrid1")->model()->rowCount(), 1);
    QVERIFY(!QApplication::overrideCursor());
}

QMap<QString, QByteArray> contentsOf(const QString &folder)
{
    QMap<QString, QByteArray> files;
    // Maps every file under the folder, hidden ones and subfolders included, to its bytes; files
    // that cannot be opened are left out.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly))
            files[f.fileName()] = f.readAll();
    }
    return files;
}

} // namespace

class TestSessionWindow : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    QString m_folder;

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // HOME and the XDG data folder point into the temporary directory, so the data folder
        // resolves to <temp>/share/<organization>/<application>, which m_folder repeats.
        qputenv("HOME", m_home.path().toLocal8Bit());
        qputenv("XDG_DATA_HOME", (m_home.path() + "/share").toLocal8Bit());
        QCoreApplication::setOrganizationName("Korvelin");
        QCoreApplication::setApplicationName("Tavrel");
        m_folder = m_home.path() + "/share/Korvelin/Tavrel";
    }
    // Each test starts with no session data left by the one before.
    void init() { QDir(m_home.path() + "/share").removeRecursively(); }

    void aSecondTavrelOnTheSameFolderSaysSoAndEnds()
    {
        WorkingTables tables;
        std::unique_ptr<WorkingSession> first = claimed();
        QVERIFY(first);
        // Beginning a run with the first session marks the folder as in use.
        first->Begin(tables); // a run with its markers in the folder
        const auto before = contentsOf(m_folder);

        RecordingDialogs dialogs;
        bool end = false;
        // A second open of the same folder gives no session, asks for the run to end, asks the
        // notification with button type 11 once, and leaves every byte in the folder unchanged.
        QVERIFY(!OpenWorkingSession(dialogs, &end));
        QVERIFY(end);
        QCOMPARE(dialogs.asked,
                 QStringList{QStringLiteral("Tavrel is al gestart|Er werkt al een Tavrel met de "
                                            "gegevens in \"%1\". Deze tweede Tavrel wordt "
                                            "afgesloten; werk verder in het venster dat al open "
                                            "is.|11")
                                 .arg(QDir::toNativeSeparators(m_folder))});
        QCOMPARE(contentsOf(m_folder), before);
    }

    void afterACrashTheWindowAsksOnceShownAndBringsTheMorningBack()
    {
        {
            TFrmTavrel w(nullptr, ports);
            w.AttachSession(claimed());
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            workAMorning(w);
            // The writer must have flushed the morning before the window is destroyed without
            // close.
            QTRY_VERIFY(!w.Session()->Writer()->Dirty());
            // Gone without a close, as in a crash.
        }
        TFrmTavrel w(nullptr, ports);
        w.AttachSession(claimed());
        OperatorHand hand("BtnOk");
        w.show();
        // The question comes only after show, so QTRY waits for the hand to answer it.
        QTRY_COMPARE(hand.seen.size(), 1);
        // The counts in the question come from the recovered copy: 1 scan, 1 link, 2 riders.
        QCOMPARE(hand.seen[0], QString("Gegevens terugzetten|Tavrel is de vorige keer niet "
                                       "normaal afgesloten. Er zijn 1 gescande transponders, 1 "
                                       "koppelingen en 2 renners bewaard. Wilt u deze gegevens "
                                       "terugzetten?"));
        QTRY_COMPARE(w.Tables().TableRider.RecordCount(), 2);
        expectTheMorning(w);
        w.close();
    }

    void aMorningClosedWithoutSavingComesBackFromTheMenu()
    {
        {
            TFrmTavrel w(nullptr, ports);
            w.AttachSession(claimed());
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            workAMorning(w);
            // Exactly one write has happened before the normal close.
            QTRY_COMPARE(w.Session()->Writer()->Writes(), 1);
            w.close(); // asks nothing
        }
        TFrmTavrel w(nullptr, ports);
        w.AttachSession(claimed());
        OperatorHand hand("BtnOk");
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Gives the 20 ms poll several turns to catch any question; none may come after a normal
        // close.
        QTest::qWait(100);
        QCOMPARE(hand.seen, QStringList()); // a normal close: no question at start
        QCOMPARE(w.Tables().TableRider.RecordCount(), 0);

        QAction *item = w.findChild<QAction *>("MenuItemRestorePrevious");
        QVERIFY(item && item->isEnabled());
        // The question appears during the trigger, and the hand answers it from inside the
        // dialog's loop, so the morning is back once trigger returns.
        item->trigger();
        QCOMPARE(hand.seen.size(), 1);
        QVERIFY2(hand.seen[0].startsWith("Vorige sessie terugzetten|In de sessie van "),
                 qPrintable(hand.seen[0]));
        expectTheMorning(w);
        w.close();
    }

    void withoutASessionTheMenuItemIsOff()
    {
        // With no session attached, restoring the previous session is disabled.
        TFrmTavrel w(nullptr, ports);
        QVERIFY(!w.findChild<QAction *>("MenuItemRestorePrevious")->isEnabled());
    }
};

QTEST_MAIN(TestSessionWindow)
#include "tst_sessionwindow.moc"
