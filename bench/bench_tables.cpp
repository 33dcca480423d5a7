// Scaling of the working tables: each figure is the time of the large case over the small one.
#include "WorkingTables.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>

namespace {

double seconds(const std::function<void()> &work, int repeats = 3)
{
    double best = 1e30;
    for (int i = 0; i < repeats; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        work();
        const auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double>(t1 - t0).count());
    }
    return best;
}

QString code(int i) { return QStringLiteral("TR%1").arg(i, 7, 10, QLatin1Char('0')); }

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

double locateTime(int rows)
{
    WorkingTables w;
    fillLinks(w.TableTransponder, rows);
    std::mt19937 rng(7);
    const int lookups = 100000;
    std::vector<QString> keys;
    keys.reserve(lookups);
    for (int i = 0; i < lookups; ++i)
        keys.push_back(code(int(rng() % unsigned(rows))));
    w.TableTransponder.Locate("transpondercode", keys[0]); // index built outside the timing
    return seconds([&] {
        for (const QString &k : keys) {
            if (!w.TableTransponder.Locate("transpondercode", k))
                std::abort();
        }
    });
}

void report(const char *name, double ratio, double target)
{
    std::printf("%s: %.2f (target <= %g)%s\n", name, ratio, target, ratio <= target ? "" : "  FAILED");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);

    report("locate_scaling", locateTime(100000) / locateTime(1000), 2);

    WorkingTables w;
    const double riders50k = seconds([&] { fillRiders(w.TableRider, 50000); }, 2);
    const double riders5k = seconds([&] { fillRiders(w.TableRider, 5000); });
    report("rider_insert_scaling", riders50k / riders5k, 15);

    const double links100k = seconds([&] { fillLinks(w.TableTransponder, 100000); }, 2);
    const double links10k = seconds([&] { fillLinks(w.TableTransponder, 10000); });
    report("link_insert_scaling", links100k / links10k, 15);
    return 0;
}
