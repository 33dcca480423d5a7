// Scan line processing against the size of the scan list: the time of one new-transponder line
// (framing, splitting, display, scan list row) with 100,000 rows over the time with 100 rows.
// And the cost of the check overview: the same scans of riders with the overview window open and
// following, over the time without it.
#include "BenchReport.h"
#include "CheckOverview.h"
#include "CheckOverviewWindow.h"
#include "LineFramer.h"
#include "RiderLinker.h"
#include "ScanProcessor.h"
#include "TableModel.h"
#include "WorkingTables.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <random>
#include <vector>

namespace {

// The screen the lines are shown on does not matter here.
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

// Nobody answers the question of an unknown transponder.
class NoDialogs : public Dialogs
{
public:
    int ShowNotification(const QString &, const QString &, int, bool) override { return 2; }
    TNumericInPutResult ShowNumericInput(const QString &, bool, bool, const QString &) override
    {
        return {};
    }
};

QString code(const char *prefix, int i)
{
    return QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(i, 7, 10, QLatin1Char('0'));
}

void fillScans(MemTable &t, int n)
{
    t.Clear();
    t.Open();
    for (int i = 0; i < n; ++i) {
        t.Insert();
        t.FieldByName("transpondercode").SetAsString(code("TR", i));
        t.FieldByName("hits").SetAsInteger(1);
        t.FieldByName("signal").SetAsInteger(100);
        t.Post();
    }
}

// Seconds per line: half the lines count a transponder already in the list, half add one.
double perLine(int rows)
{
    const int lines = 4000;
    std::mt19937 rng(11);
    std::vector<QByteArray> input;
    input.reserve(lines);
    for (int i = 0; i < lines; ++i) {
        const QString c = i % 2 ? code("NW", i) : code("TR", int(rng() % unsigned(rows)));
        input.push_back(QStringLiteral("#x,1,%1,%2,0\r\n").arg(c).arg(i % 230).toLatin1());
    }

    WorkingTables tables;
    NoDisplay display;
    ScanProcessor processor(tables, display);
    LineFramer framer;
    fillScans(tables.ScanTable, rows);
    tables.ScanTable.Locate("transpondercode", code("TR", 0)); // index built beforehand
    const auto t0 = std::chrono::steady_clock::now();
    for (const QByteArray &chunk : input) {
        if (const auto line = framer.Feed(chunk))
            processor.ProcessTesterLine(*line);
    }
    const auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(t1 - t0).count() / lines;
}

// A start list of 180 riders in three races, each with a transponder and every third with a
// second one.
void fillRiders(WorkingTables &t)
{
    const char *races[] = {"Dames", "Heren", "Junioren"};
    t.TableRider.Open();
    t.TableTransponder.Open();
    for (int i = 0; i < 180; ++i) {
        t.TableRider.Insert();
        t.TableRider.FieldByName("id").SetAsInteger(i + 1);
        t.TableRider.FieldByName("BIB").SetAsInteger(i % 60 + 1);
        t.TableRider.FieldByName("Ridername").SetAsString(code("Renner ", i));
        t.TableRider.FieldByName("license").SetAsString(code("L", i));
        t.TableRider.FieldByName("RaceName").SetAsString(QLatin1String(races[i / 60]));
        t.TableRider.Post();
        for (const char *prefix : {"RA", "RB"}) {
            if (prefix[1] == 'B' && i % 3 != 0)
                continue; // the same codes as checkScans lays on the tester
            t.TableTransponder.Insert();
            t.TableTransponder.FieldByName("transpondercode").SetAsString(code(prefix, i));
            t.TableTransponder.FieldByName("riderid").SetAsInteger(i + 1);
            t.TableTransponder.Post();
        }
    }
    t.ScanTable.Open();
}

// Processor seconds for 100,000 scans at the table, each line handled as the window handles a
// line from the port: on its own, followed by whatever the event loop has to do. Mostly the
// riders' transponders, one line in ten an unknown one (the operator does not link it), one
// transponder in nine with a low battery. The grid models of the main window follow the tables
// in both runs, as they do in the program; with the overview, its window is open beside them.
//
// Processor time, not the clock: the figure is what the overview adds to the work of a scan,
// and on a shared machine the clock also counts the time other programs had the processor.
double checkScans(bool withOverview)
{
    const int lines = 100000;
    QStringList linked;
    for (int i = 0; i < 180; ++i) {
        linked << code("RA", i);
        if (i % 3 == 0)
            linked << code("RB", i);
    }
    std::vector<QByteArray> input;
    input.reserve(lines);
    int next = 0; // the linked transponders in turn
    for (int i = 0; i < lines; ++i) {
        const QString c = i % 10 == 9 ? code("NW", i) : linked[next++ % linked.size()];
        input.push_back(
            QStringLiteral("#x,1,%1,%2,%3\r").arg(c).arg(i % 230).arg(i % 9 == 0).toLatin1());
    }

    WorkingTables tables;
    fillRiders(tables);
    NoDisplay display;
    NoDialogs dialogs;
    ScanProcessor processor(tables, display);
    RiderLinker linker(tables, display, dialogs);
    processor.SetRiderLookup([&linker](const QString &c) { linker.LookUp(c); });
    LineFramer framer;
    TableModel scanGrid(&tables.ScanTable);
    TableModel riderGrid(&tables.TableRider);
    QWidget mainWindow;
    std::unique_ptr<CheckOverview> overview;
    std::unique_ptr<CheckOverviewWindow> window;
    if (withOverview) {
        overview = std::make_unique<CheckOverview>(tables);
        window = std::make_unique<CheckOverviewWindow>(*overview, &mainWindow);
        window->Open();
    }
    QCoreApplication::processEvents();

    const std::clock_t t0 = std::clock();
    for (const QByteArray &chunk : input) {
        if (const auto line = framer.Feed(chunk))
            processor.ProcessTesterLine(*line);
        QCoreApplication::processEvents();
    }
    const std::clock_t t1 = std::clock();

    if (withOverview) {
        // The last changes are shown a moment later.
        QEventLoop wait;
        QTimer::singleShot(500, &wait, &QEventLoop::quit);
        wait.exec();
        if (overview->CheckedCount() != 180 || overview->LowBattery().empty())
            std::fprintf(stderr, "the overview did not follow the scans\n");
    }
    return double(t1 - t0) / CLOCKS_PER_SEC;
}

} // namespace

int main(int argc, char **argv)
{
    // The overview window is painted in this process, where its processor time is counted.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Alternating runs, best of each, so a busy machine weighs on both sizes alike.
    double large = 1e30;
    double small = 1e30;
    for (int repeat = 0; repeat < 5; ++repeat) {
        small = std::min(small, perLine(100));
        large = std::min(large, perLine(100000));
    }
    report("scan_line_scaling", large / small, 2);

    double plain = 1e30;
    double followed = 1e30;
    for (int repeat = 0; repeat < 5; ++repeat) {
        plain = std::min(plain, checkScans(false));
        followed = std::min(followed, checkScans(true));
    }
    report("scan_with_overview_vs_scan", followed / plain, 1.3);
    return 0;
}
