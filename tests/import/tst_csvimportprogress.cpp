/*
 * Runs the Wielrendata staging with a CsvImportProgress window attached and checks the window from
 * timer callbacks. Those callbacks can only fire while StageText is running if the staging keeps
 * the event loop turning. Each test builds fresh tables and a fresh window, then queues its clicks
 * or probes with QTimer::singleShot before the call. After the call returns, it inspects the
 * StageResult and the window's state.
 */
#include "CsvImportProgress.h"
#include "WielrendataStager.h"
#include "WorkingTables.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace {

// Builds a header plus n rows in which Nr runs from 1 to n and Klasse is empty; lines(3) gives
// four CRLF lines, the last being "3,,R3".
QString lines(int n)
{
    QString text = QStringLiteral("Nr,Klasse,Voornaam\r\n");
    for (int i = 1; i <= n; ++i)
        text += QStringLiteral("%1,,R%1\r\n").arg(i);
    return text;
}

// findChild returns null when no child has that object name, so a renamed button crashes the test
// at its first click.
QPushButton *button(CsvImportProgress &w, const char *name)
{
    return w.findChild<QPushButton *>(QLatin1String(name));
}

} // namespace

class TestCsvImportProgress : public QObject
{
    Q_OBJECT

private slots:
    void runsToTheEndAndClosesItself();
    void pauseHoldsTheStagingUntilResumed();
    void cancelStopsTheStagingKeepingEarlierRows();
    void errorTextIsShownBeforeClosing();
};

void TestCsvImportProgress::runsToTheEndAndClosesItself()
{
    WorkingTables w;
    CsvImportProgress window;
    bool shownDuringStaging = false;
    // A zero-delay timer only fires once the staging spins the event loop, so this records whether
    // the window was up during the import.
    QTimer::singleShot(0, &window, [&] { shownDuringStaging = window.isVisible(); });
    const StageResult r = WielrendataStager::StageText(lines(1000), w.TableWielrendata, &window);
    QCOMPARE(r.staged, 1000);
    QVERIFY(shownDuringStaging);
    // When staging ends the window hides itself, but the status label keeps its running text.
    QVERIFY(!window.isVisible());
    QCOMPARE(window.findChild<QLabel *>("StatusLabel")->text(),
             QStringLiteral("Aan het importeren..."));
}

void TestCsvImportProgress::pauseHoldsTheStagingUntilResumed()
{
    WorkingTables w;
    CsvImportProgress window;
    int rowsWhenResumed = -1;
    QString pausedText;
    // The first callback pauses the staging. A nested 20 ms timer then reads the row count while
    // paused and clicks the same button again, which resumes.
    QTimer::singleShot(0, &window, [&] {
        button(window, "BtnPause")->click();
        pausedText = button(window, "BtnPause")->text();
        QTimer::singleShot(20, &window, [&] {
            rowsWhenResumed = w.TableWielrendata.RecordCount();
            button(window, "BtnPause")->click();
        });
    });
    const StageResult r = WielrendataStager::StageText(lines(1000), w.TableWielrendata, &window);
    QCOMPARE(pausedText, QStringLiteral("Doorgaan"));
    // Paused at the first check, after 255 lines; nothing was staged meanwhile.
    QCOMPARE(rowsWhenResumed, 255);
    QCOMPARE(r.staged, 1000);
    QVERIFY(!r.cancelled);
}

void TestCsvImportProgress::cancelStopsTheStagingKeepingEarlierRows()
{
    WorkingTables w;
    CsvImportProgress window;
    // Cancelling while paused must not leave the staging waiting.
    QTimer::singleShot(0, &window, [&] {
        button(window, "BtnPause")->click();
        // The cancel is queued on its own zero timer after the pause, so it arrives while the
        // staging is held in pause.
        QTimer::singleShot(0, &window, [&] { button(window, "BtnCancel")->click(); });
    });
    const StageResult r = WielrendataStager::StageText(lines(1000), w.TableWielrendata, &window);
    QVERIFY(r.cancelled);
    // Only the 255 rows staged before the first check are reported; the rows of that chunk are not
    // undone by the cancel.
    QCOMPARE(r.staged, 255);
    QVERIFY(!window.isVisible());
}

void TestCsvImportProgress::errorTextIsShownBeforeClosing()
{
    WorkingTables w;
    CsvImportProgress window;
    // The probe at 5 ms below must land while the error text is still shown, before the window
    // closes after this linger.
    window.SetErrorLinger(10);
    QString shown;
    bool visible = false;
    QTimer::singleShot(5, &window, [&] {
        shown = window.findChild<QLabel *>("StatusLabel")->text();
        visible = window.isVisible();
    });
    // The second data row is not digits, so staging stops there: row 1 is counted and row 3 is
    // never reached.
    const StageResult r = WielrendataStager::StageText(QStringLiteral("Nr\r\n1\r\nzeven\r\n3\r\n"),
                                                       w.TableWielrendata, &window);
    QCOMPARE(r.staged, 1);
    QVERIFY(visible);
    QCOMPARE(shown, r.error);
    QVERIFY(shown.startsWith("Error tijdens het importeren van data.\n"));
    QVERIFY(!window.isVisible());
}

// QTEST_MAIN rather than the GUI-less form, because the progress window's widgets need an
// application object.
QTEST_MAIN(TestCsvImportProgress)
#include "tst_csvimportprogress.moc"
