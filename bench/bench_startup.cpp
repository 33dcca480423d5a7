// startup_vs_bare: the time from starting the program's process to the end of the first paint
// of its main window, against a bare main window with a menu bar and a table view. Both run
// under the same platform plugin, alternately, a number of times each; the figure is the ratio
// of the medians.
//
// The plugin is QT_QPA_PLATFORM when given. Otherwise the figure is taken under a display
// server, as the officials start the program: the X server of DISPLAY, or a virtual one
// (xvfb-run) when there is none. The offscreen plugin has no display server, so both programs
// skip the connection every real start pays; its ratio is printed on a line of its own for
// reference.
//
//   bench_startup [runs]

#include "BenchReport.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// Milliseconds from starting the probe to its first painted window; negative when it failed.
double startupMs(const char *probePath, const QString &platform)
{
    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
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

// Prints the medians under one plugin and returns their ratio; negative when a probe failed.
double measure(const QString &platform, int runs)
{
    std::vector<double> tavrel, bare;
    // A first start of each warms the disk cache; it is not counted.
    startupMs(STARTUP_TAVREL, platform);
    startupMs(STARTUP_BARE, platform);
    for (int i = 0; i < runs; ++i) {
        const double t = startupMs(STARTUP_TAVREL, platform);
        const double b = startupMs(STARTUP_BARE, platform);
        if (t < 0 || b < 0) {
            std::fprintf(stderr, "bench_startup: the probe failed under %s\n",
                         qPrintable(platform));
            return -1;
        }
        tavrel.push_back(t);
        bare.push_back(b);
    }
    const auto [tMin, tMax] = std::minmax_element(tavrel.begin(), tavrel.end());
    const auto [bMin, bMax] = std::minmax_element(bare.begin(), bare.end());
    std::printf("startup: tavrel median %.1f ms (%.1f-%.1f), bare median %.1f ms (%.1f-%.1f), "
                "%d runs each, %s\n",
                median(tavrel), *tMin, *tMax, median(bare), *bMin, *bMax, runs,
                qPrintable(platform));
    return median(tavrel) / median(bare);
}

} // namespace

int main(int argc, char *argv[])
{
    QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
#ifdef Q_OS_UNIX
    // No display and no plugin asked for: run again under a virtual X server.
    if (platform.isEmpty() && qEnvironmentVariableIsEmpty("DISPLAY") &&
        !qEnvironmentVariableIsSet("TAVREL_BENCH_XVFB")) {
        const QString xvfbRun = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
        if (!xvfbRun.isEmpty()) {
            setenv("TAVREL_BENCH_XVFB", "1", 1);
            std::vector<char *> args = {const_cast<char *>("xvfb-run"), const_cast<char *>("-a"),
                                        const_cast<char *>("-s"),
                                        const_cast<char *>("-screen 0 1920x1080x24")};
            for (int i = 0; i < argc; ++i)
                args.push_back(argv[i]);
            args.push_back(nullptr);
            const QByteArray path = xvfbRun.toLocal8Bit();
            execv(path.constData(), args.data());
            std::perror("bench_startup: xvfb-run");
        }
    }
#endif
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    if (platform.isEmpty())
        platform = qEnvironmentVariableIsEmpty("DISPLAY") ? QStringLiteral("offscreen")
                                                           : QStringLiteral("xcb");
    const double ratio = measure(platform, runs);
    if (ratio < 0)
        return 1;
    report("startup_vs_bare", ratio, 1.3);
    if (platform != QLatin1String("offscreen")) {
        const double offscreen = measure(QStringLiteral("offscreen"), runs);
        if (offscreen > 0)
            std::printf("startup (offscreen, no display server; for reference): %.2f\n",
                        offscreen);
    }
    return 0;
}
