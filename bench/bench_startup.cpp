// startup_vs_bare: the time from starting the program's process to the end of the first paint
// of its main window, against a bare main window with a menu bar and a table view. Both run
// under the same platform plugin (QT_QPA_PLATFORM, offscreen when unset; under xvfb-run give
// xcb), alternately, a number of times each; the figure is the ratio of the medians.

#include "BenchReport.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

QString platform()
{
    const QString p = qEnvironmentVariable("QT_QPA_PLATFORM");
    return p.isEmpty() ? QStringLiteral("offscreen") : p;
}

// Milliseconds from starting the probe to its first painted window; negative when it failed.
double startupMs(const char *probePath)
{
    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform());
    probe.setProcessEnvironment(env);
    const auto start = std::chrono::steady_clock::now().time_since_epoch();
    probe.start(QString::fromLocal8Bit(probePath), QStringList());
    const bool finished = probe.waitForFinished(60000) && probe.exitCode() == 0;
    bool ok = false;
    const long long painted = probe.readAllStandardOutput().trimmed().toLongLong(&ok);
    if (!finished || !ok) {
        std::fprintf(stderr, "%s", probe.readAllStandardError().constData());
        return -1;
    }
    const long long started = std::chrono::duration_cast<std::chrono::nanoseconds>(start).count();
    return (painted - started) / 1e6;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    std::vector<double> tavrel, bare;
    // A first start of each warms the disk cache; it is not counted.
    startupMs(STARTUP_TAVREL);
    startupMs(STARTUP_BARE);
    for (int i = 0; i < runs; ++i) {
        const double t = startupMs(STARTUP_TAVREL);
        const double b = startupMs(STARTUP_BARE);
        if (t < 0 || b < 0) {
            std::fprintf(stderr, "bench_startup: the probe failed\n");
            return 1;
        }
        tavrel.push_back(t);
        bare.push_back(b);
    }
    const auto [tMin, tMax] = std::minmax_element(tavrel.begin(), tavrel.end());
    const auto [bMin, bMax] = std::minmax_element(bare.begin(), bare.end());
    std::printf("startup: tavrel median %.1f ms (%.1f-%.1f), bare median %.1f ms (%.1f-%.1f), "
                "%d runs each, %s\n",
                median(tavrel), *tMin, *tMax, median(bare), *bMin, *bMax, runs,
                qPrintable(platform()));
    report("startup_vs_bare", median(tavrel) / median(bare), 1.3);
    return 0;
}
