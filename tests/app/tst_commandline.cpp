/*
 * Tests the program's command line. The built program is run as a separate process for the Dutch
 * help, version and error messages, and to check that help and version start without a display.
 * In-process, the parsed --port value is checked, along with how the window's port box preselects
 * it. TAVREL_EXE gives the path of the program that is started, and TAVREL_VERSION the version
 * text it must print.
 */
#include "CommandLine.h"
#include "StyledButton.h"
#include "TavrelVersion.h"
#include "UnMain.h"

#include <QComboBox>
#include <QProcess>
#include <QTest>

class TestCommandLine : public QObject
{
    Q_OBJECT
private slots:
    void theProgramAnswersItsOptionsInDutch_data();
    void theProgramAnswersItsOptionsInDutch();
    void helpAndVersionNeedNoDisplay_data();
    void helpAndVersionNeedNoDisplay();
    void thePortOptionGivesThePortName_data();
    void thePortOptionGivesThePortName();
    void aNamedPortIsPreselectedInThePortBox_data();
    void aNamedPortIsPreselectedInThePortBox();
};

// Each row gives the arguments, the exit code, texts that must appear in the output and texts that
// must not. The two English words in notShown catch help text left untranslated.
void TestCommandLine::theProgramAnswersItsOptionsInDutch_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("notShown");

    // The expected text is the literal "Tavrel " joined to the version macro, so it follows
    // whatever version the build sets.
    QTest::newRow("version") << QStringList{QStringLiteral("--version")} << 0
                             << QStringList{QStringLiteral("Tavrel " TAVREL_VERSION)}
                             << QStringList{};
    // The usage line names the program file, which carries .exe only on Windows.
    QTest::newRow("help") << QStringList{QStringLiteral("--help")} << 0
                          << QStringList{QStringLiteral("Gebruik: "),
#ifdef Q_OS_WIN
                                         QStringLiteral("tavrel.exe [opties]"),
#else
                                         QStringLiteral("tavrel [opties]"),
#endif
                                         QStringLiteral("Opties:"),
                                         QStringLiteral("--port <naam>"),
                                         QStringLiteral("Toont het versienummer."),
                                         QStringLiteral("Toont deze hulp bij de opties.")}
                          << QStringList{QStringLiteral("Usage"), QStringLiteral("Displays")};
    // A misspelt option and a --port with no value both exit with code 1 and a Dutch message
    // naming the problem.
    QTest::newRow("unknown option")
        << QStringList{QStringLiteral("--poort"), QStringLiteral("COM3")} << 1
        << QStringList{QStringLiteral("Onbekende optie 'poort'.")} << QStringList{};
    QTest::newRow("port without its name")
        << QStringList{QStringLiteral("--port")} << 1
        << QStringList{QStringLiteral("Na '--port' ontbreekt een waarde.")} << QStringList{};
}

void TestCommandLine::theProgramAnswersItsOptionsInDutch()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, notShown);

    // The 60 s wait bounds a program that hangs. NormalExit separates a crash from a plain
    // non-zero exit code.
    QProcess program;
    program.start(QStringLiteral(TAVREL_EXE), arguments);
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), exitCode);
    // Stdout and stderr are searched joined, so a message counts wherever the program writes it.
    const QString output =
        QString::fromUtf8(program.readAllStandardOutput() + program.readAllStandardError());
    for (const QString &text : shown)
        QVERIFY2(output.contains(text), qPrintable(output));
    for (const QString &text : notShown)
        QVERIFY2(!output.contains(text), qPrintable(output));
}

// The third row puts -h after a complete --port option; help must still be printed, with exit code
// 0.
void TestCommandLine::helpAndVersionNeedNoDisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("shown");
    QTest::newRow("version") << QStringList{QStringLiteral("--version")}
                             << QStringLiteral("Tavrel " TAVREL_VERSION);
    QTest::newRow("help") << QStringList{QStringLiteral("--help")}
                          << QStringLiteral("--port <naam>");
    QTest::newRow("help with a port")
        << QStringList{QStringLiteral("--port"), QStringLiteral("COM3"), QStringLiteral("-h")}
        << QStringLiteral("Gebruik: ");
}

// An X11 platform without a display: a program that asks for a window cannot start at all.
void TestCommandLine::helpAndVersionNeedNoDisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, shown);

    // Both display variables are removed and xcb is forced, so no display is reachable. Exit code
    // 0 with the expected text then shows that help and version are answered before any window is
    // asked for.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(TAVREL_EXE), arguments);
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    // Only stdout is read here, so help and version must be written there and not to stderr.
    QVERIFY2(QString::fromLocal8Bit(program.readAllStandardOutput()).contains(shown),
             qPrintable(shown));
}

// The rows cover no option (an empty port name), the name as its own argument, and the joined
// --port=name form.
void TestCommandLine::thePortOptionGivesThePortName_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("port");

    QTest::newRow("none") << QStringList{} << QString();
    QTest::newRow("separate") << QStringList{QStringLiteral("--port"), QStringLiteral("COM7")}
                              << QStringLiteral("COM7");
    QTest::newRow("joined") << QStringList{QStringLiteral("--port=/dev/pts/4")}
                            << QStringLiteral("/dev/pts/4");
}

void TestCommandLine::thePortOptionGivesThePortName()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, port);
    // The argument list starts with a program name, as a real one does.
    QCOMPARE(ReadCommandLine(QStringList{QStringLiteral("tavrel")} + arguments).port, port);
}

// A name is matched to the listed ports without regard to case and then shown as the system spells
// it. COM3, listed first, is expected at index 1, so the box does not keep the system's order.
// Names the box does not list are still shown as typed.
void TestCommandLine::aNamedPortIsPreselectedInThePortBox_data()
{
    QTest::addColumn<QStringList>("systemPorts");
    QTest::addColumn<QString>("named");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");

    const QStringList two{QStringLiteral("COM3"), QStringLiteral("COM10")};
    QTest::newRow("a listed port") << two << QStringLiteral("COM3") << QStringLiteral("COM3") << 1;
    QTest::newRow("a listed port in other letters")
        << two << QStringLiteral("com3") << QStringLiteral("COM3") << 1;
    QTest::newRow("a port the system does not list")
        << two << QStringLiteral("/tmp/tester") << QStringLiteral("/tmp/tester") << -1;
    QTest::newRow("no ports at all")
        << QStringList{} << QStringLiteral("COM5") << QStringLiteral("COM5") << -1;
}

void TestCommandLine::aNamedPortIsPreselectedInThePortBox()
{
    QFETCH(QStringList, systemPorts);
    QFETCH(QString, named);
    QFETCH(QString, text);
    QFETCH(int, index);

    // The port lister is a lambda returning the row's list, so the box is filled without real
    // ports.
    TFrmTavrel w(nullptr, [systemPorts] { return systemPorts; });
    w.SelectPort(named);
    auto *box = w.findChild<QComboBox *>(QStringLiteral("ComboBox1"));
    QVERIFY(box);
    QCOMPARE(box->currentText(), text);
    // An index of -1 in the data marks a name the box does not list; for those rows only the text
    // is compared.
    if (index >= 0)
        QCOMPARE(box->currentIndex(), index);
    // Everything the system lists stays listed, and nothing is added.
    QCOMPARE(box->count(), systemPorts.size());
    // The start button is enabled in every row, even with no ports listed, so a typed name can
    // still be used.
    auto *start = w.findChild<StyledButton *>(QStringLiteral("BtnTransponderCheck"));
    QVERIFY(start);
    QVERIFY(start->isEnabled());
}

QTEST_MAIN(TestCommandLine)
#include "tst_commandline.moc"
