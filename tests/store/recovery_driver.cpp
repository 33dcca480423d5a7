// Not a test: a small program on the store's classes that the recovery tests run as a child
// process, so they can kill it for real.
//
//   recovery_driver lock <data folder>
//       claims the data folder, prints "claimed", "in use" or "failed", and when it claimed it
//       holds the lock until it is killed.
//   recovery_driver scan <recovery set folder> <rows> <tag>
//       brings back the set in the folder ("restored <scans>"), or starts with <rows> scans;
//       then processes a new transponder every few milliseconds ("scan <code> <ms>", the codes
//       <tag>0, <tag>1, ...) while the recovery writer keeps the set up to date ("write
//       <scans> <ms>" when a write begins, "written <ms>" when it is done), until it is
//       killed. <ms>: milliseconds since the epoch.
#include "RecoverySet.h"
#include "RecoveryWriter.h"
#include "ScanProcessor.h"
#include "WorkingSession.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTimer>

#include <cstdio>

namespace {

class NoDisplay : public ScanDisplay
{
public:
    void SetTransponderCode(const QString &) override {}
    void SetRiderName(const QString &) override {}
    void SetRiderBIB(const QString &) override {}
    void ShowBattery(Battery) override {}
    void SetLevel(int) override {}
    void SetTransponderCount(const QString &) override {}
    void SetCheckButtonCaption(const QString &) override {}
    void ShowCheckButtonPressedPicture() override {}
    void ShowCheckButtonNormalPicture() override {}
    void SetReadTimerEnabled(bool) override {}
    void SetScreenTimerEnabled(bool) override {}
};

void say(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

qint64 now()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// The program's timer, telling when each write begins and ends.
class TellingTimer : public QtRecoveryTimer
{
public:
    explicit TellingTimer(const MemTable &scans) : m_scans(scans) {}
    void Start(int delayMs, std::function<void()> due) override
    {
        QtRecoveryTimer::Start(delayMs, [this, due] {
            say(QStringLiteral("write %1 %2").arg(m_scans.RecordCount()).arg(now()));
            due();
            say(QStringLiteral("written %1").arg(now()));
        });
    }

private:
    const MemTable &m_scans;
};

int lock(const QString &folder)
{
    static WorkingSession session(folder);
    switch (session.ClaimFolder()) {
    case WorkingSession::Claim::Claimed:
        say(QStringLiteral("claimed"));
        return QCoreApplication::exec();
    case WorkingSession::Claim::InUse:
        say(QStringLiteral("in use"));
        return 0;
    case WorkingSession::Claim::Failed:
        say(QStringLiteral("failed"));
        return 0;
    }
    return 1;
}

int scan(const QString &folder, int rows, const QString &tag)
{
    WorkingTables tables;
    if (RecoverySet::Exists(folder)) {
        RecoverySet::Apply(RecoverySet::Read(folder), tables);
        say(QStringLiteral("restored %1").arg(tables.ScanTable.RecordCount()));
    } else {
        tables.ScanTable.Open();
        MemTable::BulkLoad bulk(tables.ScanTable);
        for (int i = 0; i < rows; ++i) {
            tables.ScanTable.Append();
            tables.ScanTable.FieldByName("transpondercode")
                .SetAsString(QStringLiteral("P%1").arg(i, 7, 10, QLatin1Char('0')));
            tables.ScanTable.FieldByName("lastscan").SetAsDateTime(QDateTime::currentDateTime());
            tables.ScanTable.FieldByName("hits").SetAsInteger(1);
            tables.ScanTable.Post();
        }
    }

    TellingTimer timer(tables.ScanTable);
    RecoveryWriter writer(tables, folder, timer);
    writer.Start();
    NoDisplay display;
    ScanProcessor processor(tables, display);
    processor.ProcessTesterLine(QStringLiteral("#no chipx"));

    int next = 0;
    QTimer tester;
    QObject::connect(&tester, &QTimer::timeout, [&] {
        const QString code = tag + QString::number(next++);
        processor.ProcessTesterLine(QStringLiteral("#x,1,%1,100,0").arg(code));
        say(QStringLiteral("scan %1 %2").arg(code).arg(now()));
    });
    tester.start(3);
    return QCoreApplication::exec();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 3 && args[1] == QLatin1String("lock"))
        return lock(args[2]);
    if (args.size() == 5 && args[1] == QLatin1String("scan"))
        return scan(args[2], args[3].toInt(), args[4]);
    std::fprintf(stderr, "usage: recovery_driver lock FOLDER | scan FOLDER ROWS TAG\n");
    return 2;
}
