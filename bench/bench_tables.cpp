// Scaling of the working tables: each figure is the time of the large case over the small one.
#include "BenchReport.h"
#include "WorkingTables.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>

namespace {

QString code(int i)
{
    return QStringLiteral("TR%1").arg(i, 7, 10, QLatin1Char('0'));
}

void fillLinks(MemTable &t, int n)
{
    t.Clear();
    t.Open();
    for (int i = 0; i < n; ++i) {
        t.Insert();
        t.FieldByName("transpondercode").SetAsString(code(i));
        t.FieldByName("riderid").SetAsInteger(i);
        t.Post();
    }
}

void fillRiders(MemTable &t, int n)
{
    std::mt19937 rng(42);
    t.Clear();
    t.Open();
    for (int i = 0; i < n; ++i) {
        t.Insert();
        t.FieldByName("id").SetAsInteger(i + 1);
        t.FieldByName("BIB").SetAsInteger(int(rng() % 1000));
        t.FieldByName("Ridername").SetAsString(QStringLiteral("Renner %1").arg(rng() % 100000));
        t.FieldByName("RaceName").SetAsString(QStringLiteral("Race %1").arg(rng() % 40));
        t.Post();
    }
}

// Looks up random existing codes; the index is built before timing.
struct LocateCase
{
    WorkingTables w;
    std::vector<QString> keys;
    explicit LocateCase(int rows)
    {
        fillLinks(w.TableTransponder, rows);
        std::mt19937 rng(7);
        for (int i = 0; i < 100000; ++i)
            keys.push_back(code(int(rng() % unsigned(rows))));
        w.TableTransponder.Locate("transpondercode", keys[0]);
    }
    double run()
    {
        return bestSeconds(
            [&] {
                for (const QString &k : keys) {
                    if (!w.TableTransponder.Locate(QStringLiteral("transpondercode"), k))
                        std::abort();
                }
            },
            1);
    }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);

    {
        LocateCase small(1000), large(100000);
        double smallBest = 1e30, largeBest = 1e30;
        for (int round = 0; round < 7; ++round) {
            smallBest = std::min(smallBest, small.run());
            largeBest = std::min(largeBest, large.run());
        }
        // A hundred times the rows: a look-up whose work grew with the table would give about
        // 100. The targets guard against that, not for speed a user cannot feel.
        report("locate_scaling", largeBest / smallBest, 8);
    }

    // Each round fills fresh tables (building and dropping them is not timed); the two sizes
    // take turns so that a busy machine slows both alike, and the best round of each counts.
    auto bestOf = [](int rounds, const std::function<void(MemTable &)> &fill, bool riders) {
        double best = 1e30;
        for (int i = 0; i < rounds; ++i) {
            auto w = std::make_unique<WorkingTables>();
            MemTable &t = riders ? w->TableRider : w->TableTransponder;
            best = std::min(best, bestSeconds([&] { fill(t); }, 1));
        }
        return best;
    };
    double riders50k = 1e30, riders5k = 1e30, links100k = 1e30, links10k = 1e30;
    for (int round = 0; round < 5; ++round) {
        riders5k = std::min(riders5k, bestOf(
                                          1, [](MemTable &t) { fillRiders(t, 5000); }, true));
        riders50k = std::min(riders50k, bestOf(
                                            1, [](MemTable &t) { fillRiders(t, 50000); }, true));
        links10k = std::min(links10k, bestOf(
                                          1, [](MemTable &t) { fillLinks(t, 10000); }, false));
        links100k = std::min(links100k, bestOf(
                                            1, [](MemTable &t) { fillLinks(t, 100000); }, false));
    }
    report("rider_insert_scaling", riders50k / riders5k, 20);
    report("link_insert_scaling", links100k / links10k, 15);
    return 0;
}
