// The Orbits 4 menu item through the window: open dialog, import, rider list, log, errors.
#include "HandlerGuard.h"
#include "UnMain.h"
#include "WindowPart.h"
#include "XMLDocument.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Answers the open dialog once it is up: picks `file`, or cancels when it is empty.
void answerOpenDialog(TFrmTavrel &w, const QString &file, QString *title)
{
    // Queued before the action is triggered, so it runs inside the open dialog's event loop; using
    // w as the context drops the call if the window is already gone.
    QTimer::singleShot(0, &w, [&w, file, title] {
        auto *dialog = part<QFileDialog>(w, "OpenDialog1");
        // QTRY_VERIFY spins events until the dialog is visible, and returns from the lambda on
        // timeout.
        QTRY_VERIFY(dialog->isVisible());
        *title = dialog->windowTitle();
        if (file.isEmpty()) {
            // An empty file name means the operator cancels.
            dialog->reject();
        } else {
            dialog->selectFile(file);
            // The cast reaches accept through the public QDialog declaration; virtual dispatch
            // still runs the file dialog's own accept.
            static_cast<QDialog *>(dialog)->accept();
        }
    });
}

} // namespace

class TestOrbitsMenu : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString write(const QByteArray &bytes)
    {
        // Always the same file name with truncation, so each call replaces the file written
        // before.
        const QString path = m_dir.filePath("deelnemers.xml");
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write");
        f.write(bytes);
        return path;
    }

private slots:
    void cancelledDialogShowsTheRaceColumnAtFullWidth()
    {
        TFrmTavrel w(nullptr, [] { return QStringList(); });
        w.resize(1200, 700);
        w.show();
        // The column is hidden and the grid narrowed first, so the test can see that a cancelled
        // import restores both.
        w.SetRaceColumnVisible(false);
        w.SetRiderGridWidth(355);
        QString title;
        answerOpenDialog(w, QString(), &title);
        part<QAction>(w, "MenuItemOrbits4")->trigger();
        QCOMPARE(title, QStringLiteral("Selecteer DRAV-Orbits 4 Bestand"));
        QVERIFY(w.RaceColumnVisible());
        QCOMPARE(w.RiderGridWidth(), 490);
        QCOMPARE(part<QLabel>(w, "RiderCount")->text(), QStringLiteral("Aantal renners: 0"));
        // The count text is updated to 0, but the label and the rider grid stay hidden.
        QVERIFY(part<QLabel>(w, "RiderCount")->isHidden());
        QVERIFY(part<QTableView>(w, "DBGrid2")->isHidden());
        QVERIFY(!QApplication::overrideCursor());
    }

    void importedRidersAppearWithTheirCountAndFailuresInTheLog()
    {
        TFrmTavrel w(nullptr, [] { return QStringList(); });
        w.resize(1200, 700);
        w.show();
        // One valid competitor with two transponders and one whose registration is not a number.
        const QString file =
            write("<groups><group name='Dames - Elite'><runs><run><competitors>"
                  "<competitor registration='1' no='5' firstname='An' lastname='de Wit' "
                  "transponders='A1,B2'/>"
                  "<competitor registration='x' lastname='Fout'/>"
                  "</competitors></run></runs></group></groups>");
        QString title;
        answerOpenDialog(w, file, &title);
        part<QAction>(w, "MenuItemOrbits4")->trigger();
        QCOMPARE(w.Tables().TableRider.RecordCount(), 1);
        // "A1,B2" is split into two transponder rows for the one rider.
        QCOMPARE(w.Tables().TableTransponder.RecordCount(), 2);
        QCOMPARE(part<QLabel>(w, "RiderCount")->text(), QStringLiteral("Aantal renners: 1"));
        QVERIFY(part<QLabel>(w, "RiderCount")->isVisible());
        QVERIFY(part<QTableView>(w, "DBGrid2")->isVisible());
        // The grid hears of the new rows once, when the import is done, and shows them.
        const QAbstractItemModel *grid = part<QTableView>(w, "DBGrid2")->model();
        QCOMPARE(grid->rowCount(), 1);
        // What the grid itself knows.
        QCOMPARE(part<QTableView>(w, "DBGrid2")->verticalHeader()->count(), 1);
        QStringList cells;
        for (int c = 0; c < grid->columnCount(); ++c)
            cells << grid->index(0, c).data().toString();
        // Shows how the cells are formed: first name followed by the last name in capitals gives
        // "An DE WIT", and the group "Dames - Elite" is cut to "Dames".
        QVERIFY2(cells.contains("An DE WIT") && cells.contains("Dames"),
                 qPrintable(cells.join('|')));
        QCOMPARE(w.RiderGridWidth(), 490);
        // Only the rejected competitor goes to the log, with the conversion error text.
        QCOMPARE(part<QPlainTextEdit>(w, "TransponderLog")->toPlainText(),
                 QStringLiteral("Fout:'x' is not a valid integer value for attribute "
                                "'registration' - ij:01"));
        QVERIFY(!QApplication::overrideCursor());
        // The XML document is closed again once the import is done.
        QVERIFY(!w.XMLDocument1().Active());

        // A second file while the grid shows the first: the grid takes in the new rows too.
        const QString second = write("<groups><group name='Heren (H)'><runs><run><competitors>"
                                     "<competitor registration='2' no='7' firstname='Bo' "
                                     "lastname='Kok' transponders='C3'/>"
                                     "</competitors></run></runs></group></groups>");
        answerOpenDialog(w, second, &title);
        part<QAction>(w, "MenuItemOrbits4")->trigger();
        // The second import adds to the rider table rather than replacing it, so the grid shows 2
        // rows.
        QCOMPARE(part<QTableView>(w, "DBGrid2")->verticalHeader()->count(), 2);
        QCOMPARE(part<QLabel>(w, "RiderCount")->text(), QStringLiteral("Aantal renners: 2"));
    }

    void fileThatIsNotXmlEndsInTheErrorBox()
    {
        QStringList messages;
        const ErrorBoxHook previous =
            SetErrorBoxHook([&](QWidget *, const QString &m) { messages << m; });
        TFrmTavrel w(nullptr, [] { return QStringList(); });
        w.show();
        QString title;
        answerOpenDialog(w, write("Naam,Nummer\n"), &title);
        part<QAction>(w, "MenuItemOrbits4")->trigger();
        SetErrorBoxHook(previous);
        QCOMPARE(messages, QStringList{"No document element found at line 2, column 1"});
        QVERIFY(part<QLabel>(w, "RiderCount")->isHidden());
        // A failed import leaves the count at its start text and keeps the label hidden.
        QCOMPARE(part<QLabel>(w, "RiderCount")->text(), QStringLiteral("Aantal renners: ---"));
        QVERIFY(!QApplication::overrideCursor());
    }
};

QTEST_MAIN(TestOrbitsMenu)
#include "tst_orbitsmenu.moc"
