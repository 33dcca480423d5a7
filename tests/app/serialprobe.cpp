// The main window against a tester on a real serial port, driven without a person: it presses
// "Maak verbinding met tester", then "Start controleren transponders", and prints what the
// window shows after each. tools/windows-test.sh runs the Windows build of it under Wine, with
// the tester simulator's pseudo-terminal as COM5.
//
//   tavrel_serialprobe <port> [seconds per step, default 3]

#include "HandlerGuard.h"
#include "StyledButton.h"
#include "UnMain.h"
#include "WindowPart.h"

#include <QApplication>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QTest>

#include <cstdio>

namespace {

void report(const char *step, TFrmTavrel &w, const QStringList &errors)
{
    std::printf("%s: button \"%s\", port %s, scans %d, errors %d%s%s\n", step,
                qPrintable(part<StyledButton>(w, "BtnTransponderCheck")->text()),
                part<QSerialPort>(w, "VaComm1")->isOpen() ? "open" : "closed",
                w.Tables().ScanTable.RecordCount(), int(errors.size()),
                errors.isEmpty() ? "" : ": ", qPrintable(errors.join(QStringLiteral(" | "))));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Korvelin"));
    QCoreApplication::setApplicationName(QStringLiteral("Tavrel"));
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: tavrel_serialprobe <port> [seconds per step]\n");
        return 2;
    }
    const QString port = arguments[1];
    const int step = 1000 * (arguments.size() > 2 ? arguments[2].toInt() : 3);

    QStringList ports;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        ports << info.portName();
    std::printf("system ports: %s\n", qPrintable(ports.join(QLatin1Char(' '))));

    QStringList errors;
    SetErrorBoxHook([&errors](QWidget *, const QString &message) { errors << message; });
    TFrmTavrel w;
    w.show();
    w.SelectPort(port);
    auto *button = part<StyledButton>(w, "BtnTransponderCheck");
    QTest::qWait(step);
    report("start", w, errors);
    button->click();
    QTest::qWait(step);
    report("after connect", w, errors);
    button->click();
    QTest::qWait(step);
    report("after start", w, errors);
    return 0;
}
