// Scan line processing against the size of the scan list: the time of one new-transponder line
// (framing, splitting, display, scan list row) with 100,000 rows over the time with 100 rows.
#include "BenchReport.h"
#include "LineFramer.h"
#include "ScanProcessor.h"
#include "WorkingTables.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Alternating runs, best of each, so a busy machine weighs on both sizes alike.
    double large = 1e30;
    double small = 1e30;
    for (int repeat = 0; repeat < 5; ++repeat) {
        small = std::min(small, perLine(100));
        large = std::min(large, perLine(100000));
    }
    report("scan_line_scaling", large / small, 2);
    return 0;
}
