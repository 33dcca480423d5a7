// The scan export into folders and files whose names reach outside ASCII, as a user folder such
// as C:\Users\Zoë does. Runs on Windows too (under Wine in tools/windows-test.sh), where the
// workbook library opens its files with the narrow fopen of the ANSI code page.
#include "ScanExport.h"
#include "WriterPath.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

#ifndef Q_OS_WIN
#include "WorkbookReader.h"
#endif

class TestExportPaths : public QObject
{
    Q_OBJECT

private slots:
    void aWorkbookIsWrittenWhateverTheFolderAndFileAreCalled_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("file");
        // Western letters fit the ANSI code page of Dutch Windows; Greek and Japanese do not.
        QTest::newRow("plain") << "export" << "scans.xlsx";
        QTest::newRow("a user called Zoë") << "Users/Zoë/Documenten" << "scans.xlsx";
        QTest::newRow("a file called after Zoë") << "Zoë" << "scans van Zoë.xlsx";
        QTest::newRow("a Greek folder") << "Ωμέγα/data" << "scans.xlsx";
        QTest::newRow("a Japanese folder and file") << "日本語" << "スキャン.xlsx";
    }

    void aWorkbookIsWrittenWhateverTheFolderAndFileAreCalled()
    {
        QFETCH(QString, folder);
        QFETCH(QString, file);
        QTemporaryDir home;
        QVERIFY(QDir(home.path()).mkpath(folder));
        const QString dir = home.filePath(folder);
        const QString target = QDir(dir).filePath(file);

        // Twice: the second export replaces the first.
        for (int round = 1; round <= 2; ++round) {
            WorkingTables t;
            t.ScanTable.Open();
            for (int i = 0; i < round; ++i) {
                t.ScanTable.Append();
                t.ScanTable.FieldByName("transpondercode").SetAsString("AB-1234" + QString::number(i));
                t.ScanTable.Post();
            }
            QCOMPARE(ScanExport(t).Write(target), round);

            QFile written(target);
            QVERIFY2(written.open(QIODevice::ReadOnly), qPrintable(target));
            const QByteArray bytes = written.readAll();
            QVERIFY(bytes.startsWith("PK\x03\x04")); // a zip container
            QVERIFY(bytes.contains("xl/worksheets/sheet1.xml"));
            QVERIFY(bytes.contains("xl/sharedStrings.xml"));
            QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{file});
#ifndef Q_OS_WIN
            QCOMPARE(ReadWorkbook(target).filter("AB-1234").size(), round);
#endif
        }
    }

    void theLibraryIsGivenAPathThatReachesTheFile()
    {
        QTemporaryDir home;
        const QString dir = home.filePath("Zoë Ωμέγα");
        QVERIFY(QDir().mkpath(dir));
        const QByteArray path = WriterPath(dir);
        QVERIFY(!path.isEmpty());
#ifdef Q_OS_WIN
        // The C library's narrow fopen, as the workbook library calls it, reaches the folder.
        const QByteArray marker = path + "\\marker";
        std::FILE *file = std::fopen(marker.constData(), "wb");
        QVERIFY2(file, marker.constData());
        std::fclose(file);
        QVERIFY(QFile::exists(dir + "/marker"));
#else
        QCOMPARE(QString::fromUtf8(path), dir);
#endif
    }
};

QTEST_GUILESS_MAIN(TestExportPaths)
#include "tst_exportpaths.moc"
