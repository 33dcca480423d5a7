// A file far larger than any start list is refused by every importer before it is read.
#include "CsvJsonTestHost.h"
#include "ImportText.h"
#include "Orbits4Import.h"
#include "RaceDirectorImport.h"
#include "WielrendataImport.h"

#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using Importer = std::function<void(WorkingTables &, ImportHost &)>;
// Registers the std::function type so it can be stored in a data column and read back with QFETCH.
Q_DECLARE_METATYPE(Importer)

class TestImportFileSize : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs a file suffix with a lambda that builds and runs one importer; the Orbits
    // lambda also owns the XML document its importer reads into.
    void aFileOverTheLimitStopsBeforeItIsRead_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<Importer>("run");
        QTest::newRow("orbits xml") << ".xml" << Importer([](WorkingTables &w, ImportHost &h) {
            TXMLDocument document;
            Orbits4Import(w, h, document).Run();
        });
        QTest::newRow("registration csv")
            << ".csv"
            << Importer([](WorkingTables &w, ImportHost &h) { WielrendataImport(w, h).Run(); });
        QTest::newRow("race director json")
            << ".json"
            << Importer([](WorkingTables &w, ImportHost &h) { RaceDirectorImport(w, h).Run(); });
    }

    void aFileOverTheLimitStopsBeforeItIsRead()
    {
        QFETCH(QString, suffix);
        QFETCH(Importer, run);
        QTemporaryDir dir;
        const QString name = dir.filePath("renners" + suffix);
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Only these first bytes are real; the resize below extends the file to one byte past
        // MaxImportFileSize.
        file.write(suffix == ".csv" ? "Startnummer\r\n1,,A\r\n" : "<groups/>");
        // Sparse: the file takes no room on disk, but reading it would take all of it in.
        QVERIFY(file.resize(MaxImportFileSize + 1));
        file.close();

        WorkingTables w;
        // Seeds one rider and one transponder link so the test can show that the refused import
        // left existing data as it was.
        addRider(w.TableRider, 1, "Jan", "L1");
        addLink(w.TableTransponder, "T1", 1);
        RecordingHost host;
        // The file dialog answers with the oversized file.
        host.fileToChoose = name;
        QString error;
        // The importer reports the refusal by throwing; the what() text is read as UTF-8.
        try {
            run(w, host);
        } catch (const std::exception &e) {
            error = QString::fromUtf8(e.what());
        }
        // The path in the message uses native separators, so on Windows it shows backslashes.
        QCOMPARE(error, QStringLiteral("Het bestand \"%1\" is groter dan 256 MB en wordt niet "
                                       "ingelezen.")
                            .arg(QDir::toNativeSeparators(name)));
        QCOMPARE(riderRows(w.TableRider), QStringList{"1||Jan|L1|"});
        QCOMPARE(linkRows(w.TableTransponder), QStringList{"T1>1"});
        // No notification and a busy balance of 0 show the refusal came before any message or busy
        // indicator.
        QVERIFY(host.notifications.isEmpty());
        QCOMPARE(host.busy, 0);
    }
};

// No widgets are created, so the GUI-less main is enough.
QTEST_GUILESS_MAIN(TestImportFileSize)
#include "tst_importfilesize.moc"
