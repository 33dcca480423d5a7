// The recovery copy against "Gegevens Opslaan": writing the recovery set of a day with 100,000
// scans (with 2,000 riders and their links) against the save command writing the same tables.
// The figure is the write the recovery writer makes each second of such a day, after a scan;
// the write of all three tables (after an import or a load) is printed for reference.
#include "BenchReport.h"
#include "RecoverySet.h"
#include "RecoveryWriter.h"
#include "WorkingDataStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>

namespace {

class Yes : public Dialogs
{
public:
    int ShowNotification(const QString &, const QString &, int, bool) override { return 1; }
    TNumericInPutResult ShowNumericInput(const QString &, bool, bool, const QString &) override
    {
        return {};
    }
};

// The writer's timer never fires here: Flush writes, as the timer would.
class NoTimer : public RecoveryTimer
{
public:
    qint64 NowMs() const override { return 0; }
    void Start(int, std::function<void()>) override {}
    void Stop() override {}
};

class NoScreen : public WorkingDataScreen
{
public:
    void BeginBusy() override {}
    void EndBusy() override {}
    void RiderListLoaded() override {}
};

void fillDay(WorkingTables &t, int scans, int riders)
{
    const QDateTime start(QDate(2026, 6, 14), QTime(7, 30));
    t.ScanTable.Open();
    t.TableRider.Open();
    t.TableTransponder.Open();
    for (int i = 0; i < scans; ++i) {
        t.ScanTable.Append();
        t.ScanTable.FieldByName("transpondercode")
            .SetAsString(QStringLiteral("TR%1").arg(i, 7, 10, QLatin1Char('0')));
        t.ScanTable.FieldByName("lastscan").SetAsDateTime(start.addMSecs(qint64(i) * 1700));
        t.ScanTable.FieldByName("BatteryOK").SetAsBoolean(i % 7 != 0);
        t.ScanTable.FieldByName("signal").SetAsInteger(i % 250);
        t.ScanTable.FieldByName("hits").SetAsInteger(1 + i % 5);
        if (i % 3 != 0)
            t.ScanTable.FieldByName("BIB").SetAsInteger(i % riders);
        t.ScanTable.Post();
    }
    MemTable::BulkLoad bulk(t.TableRider);
    for (int i = 0; i < riders; ++i) {
        t.TableRider.Insert();
        t.TableRider.FieldByName("id").SetAsInteger(i + 1);
        t.TableRider.FieldByName("BIB").SetAsInteger(i + 1);
        t.TableRider.FieldByName("Ridername").SetAsString(QStringLiteral("Renner %1").arg(i));
        t.TableRider.FieldByName("RaceName").SetAsString(QStringLiteral("Elite"));
        t.TableRider.Post();
        t.TableTransponder.Append();
        t.TableTransponder.FieldByName("transpondercode")
            .SetAsString(QStringLiteral("TR%1").arg(i, 7, 10, QLatin1Char('0')));
        t.TableTransponder.FieldByName("riderid").SetAsInteger(i + 1);
        t.TableTransponder.Post();
    }
}

// A scan as the tester brings it: a transponder counted again.
void addScan(WorkingTables &t, int i)
{
    t.ScanTable.MoveTo(i);
    t.ScanTable.Edit();
    t.ScanTable.FieldByName("hits").SetAsInteger(t.ScanTable.FieldByName("hits").AsInteger() + 1);
    t.ScanTable.Post();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    // The save command writes into the data folder: here a temporary one.
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("share")).toLocal8Bit());
    QCoreApplication::setOrganizationName(QStringLiteral("Korvelin"));
    QCoreApplication::setApplicationName(QStringLiteral("Tavrel"));
    const QString set = home.filePath(QStringLiteral("herstel/actueel"));

    WorkingTables tables;
    fillDay(tables, 100000, 2000);
    Yes yes;
    NoScreen screen;

    NoTimer timer;
    RecoveryWriter writer(tables, set, timer);
    writer.Start();
    addScan(tables, 0);
    writer.Flush(); // the first set of a run: all three tables

    // Alternating runs, best of each, so a busy machine weighs on both alike; the order swaps
    // each time, since a write that waits for the disk also waits for what the one before left.
    double save = 1e30;
    double recovery = 1e30;
    double wholeSet = 1e30;
    for (int repeat = 0; repeat < 25; ++repeat) {
        const auto saveOnce = [&] {
            save =
                std::min(save, bestSeconds([&] { WorkingDataStore(tables, yes, screen).Save(); }));
        };
        const auto recoverOnce = [&] {
            addScan(tables, repeat + 1);
            recovery = std::min(recovery, bestSeconds([&] { writer.Flush(); }));
            wholeSet = std::min(wholeSet, bestSeconds([&] {
                                    RecoverySet::Write(home.filePath(QStringLiteral("whole")),
                                                       tables, quint64(repeat + 1));
                                }));
        };
        if (repeat % 2) {
            saveOnce();
            recoverOnce();
        } else {
            recoverOnce();
            saveOnce();
        }
    }
    if (writer.Writes() != 26)
        return 1;
    report("recovery_write_vs_save", recovery / save, 1.2);
    std::printf("  (recovery write after a scan %.1f ms, of all three tables %.1f ms (%.2f); "
                "save %.1f ms)\n",
                recovery * 1e3, wholeSet * 1e3, wholeSet / save, save * 1e3);
    return 0;
}
