// The recovery copy against a real kill: a driver on the store's classes scans in a child
// process and is killed with SIGKILL while it writes; the next start finds a whole set with
// every scan older than a second.
#include "RecoverySet.h"
#include "WorkingTables.h"

#include <QDateTime>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <QtTest>

class TestRecoveryKill : public QObject
{
    Q_OBJECT

private slots:
    void aKilledProgramLeavesAWholeSetWithEveryScanOlderThanASecond()
    {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QString set = home.filePath("herstel/actueel");
        const quint32 seed = QRandomGenerator::global()->generate();
        qInfo("seed %u", seed);
        QRandomGenerator random(seed);

        // A big scan list makes each write take long enough to be hit.
        const int prefill = 20000;
        int expectedRestored = -1;
        int hitDuringWrite = 0;
        QMap<QString, qint64> scanned; // every code the driver scanned, with its time
        for (int round = 0; round < 4; ++round) {
            QProcess driver;
            driver.start(RECOVERY_DRIVER,
                         {"scan", set, QString::number(prefill), QString(QChar('A' + round))});
            QVERIFY(driver.waitForStarted());

            QList<int> snapshots; // scans in each write, in order
            qint64 lastStart = 0;
            qint64 lastDuration = 0;
            int writesDone = 0;
            bool writing = false;
            qint64 killedAt = 0;
            const auto handle = [&](const QByteArray &line) {
                const QList<QByteArray> f = line.trimmed().split(' ');
                if (f[0] == "restored") {
                    QCOMPARE(f[1].toInt(), expectedRestored);
                } else if (f[0] == "scan") {
                    scanned[QString::fromLatin1(f[1])] = f[2].toLongLong();
                } else if (f[0] == "write") {
                    snapshots << f[1].toInt();
                    lastStart = f[2].toLongLong();
                    writing = true;
                } else if (f[0] == "written") {
                    lastDuration = f[1].toLongLong() - lastStart;
                    writing = false;
                    ++writesDone;
                }
            };
            // Three writes for the measure of one, then the kill: a random moment inside the
            // next write.
            while (!killedAt) {
                QVERIFY2(driver.canReadLine() || driver.waitForReadyRead(20000),
                         driver.readAllStandardError().constData());
                while (driver.canReadLine() && !killedAt) {
                    handle(driver.readLine());
                    if (writing && writesDone >= 3) {
                        // The first half of a write: the line took a moment to arrive.
                        const int wait = int(random.bounded(qMax<qint64>(1, lastDuration / 2)));
                        QThread::msleep(quint64(wait));
                        killedAt = QDateTime::currentMSecsSinceEpoch();
                        driver.kill(); // SIGKILL
                    }
                }
            }
            QVERIFY(driver.waitForFinished(10000));
            QCOMPARE(driver.exitStatus(), QProcess::CrashExit);
            // What it said before it died.
            while (driver.canReadLine())
                handle(driver.readLine());
            if (writing)
                ++hitDuringWrite;

            // Whole: the list names files that are all there and read back, and the scans are
            // those of the last write or, when it was cut off, of the one before.
            WorkingTables back;
            try {
                RecoverySet::Apply(RecoverySet::Read(set), back);
            } catch (const std::exception &e) {
                QFAIL(e.what());
            }
            const int rows = back.ScanTable.RecordCount();
            QVERIFY2(rows == snapshots.last() ||
                         (writing && rows == snapshots[snapshots.size() - 2]),
                     qPrintable(QStringLiteral("%1 rows; snapshots %2, %3")
                                    .arg(rows)
                                    .arg(snapshots[snapshots.size() - 2])
                                    .arg(snapshots.last())));

            qInfo("round %d: killed %lld ms after a write began, %s; the set found is %s", round,
                  killedAt - lastStart, writing ? "before it ended" : "after it ended",
                  rows == snapshots.last() ? "that write's" : "the one before");

            // Every scan older than a second is there. The write that was cut off had begun
            // with scans up to a second old; those it would have stored are allowed to be
            // missing, with 50 ms for the timer.
            QSet<QString> codes;
            for (back.ScanTable.First(); !back.ScanTable.Eof(); back.ScanTable.Next())
                codes << back.ScanTable.FieldByName("transpondercode").AsString();
            const qint64 olderThan = writing ? lastStart - 1000 - 50 : killedAt - 1000;
            int checked = 0;
            for (auto it = scanned.cbegin(); it != scanned.cend(); ++it) {
                if (it.value() < olderThan) {
                    QVERIFY2(codes.contains(it.key()),
                             qPrintable(QStringLiteral("scan %1, %2 ms before the kill, is lost")
                                            .arg(it.key())
                                            .arg(killedAt - it.value())));
                    ++checked;
                }
            }
            QVERIFY(checked > 0);
            // Scans younger than that may be lost; the next round starts from the set.
            for (auto it = scanned.begin(); it != scanned.end();)
                it = codes.contains(it.key()) ? std::next(it) : scanned.erase(it);
            expectedRestored = rows;
        }
        // Most kills land inside a write; at least one must have.
        qInfo("%d of 4 kills inside a write", hitDuringWrite);
        QVERIFY(hitDuringWrite >= 1);
    }
};

QTEST_GUILESS_MAIN(TestRecoveryKill)
#include "tst_recoverykill.moc"
