#include "CommandLine.h"
#include "QtTexts.h"
#include "SessionStart.h"
#include "TavrelVersion.h"
#include "UnMain.h"

#include <QApplication>

namespace {

void nameProgram()
{
    QCoreApplication::setApplicationName(QStringLiteral("Tavrel"));
    QCoreApplication::setOrganizationName(QStringLiteral("Korvelin"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TAVREL_VERSION));
}

} // namespace

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // --help and --version are answered without the window system, so that they also work
    // where there is no display (over a remote shell, in an installer).
    if (AsksOnlyForText(arguments)) {
        QCoreApplication app(argc, argv);
        nameProgram();
        ReadCommandLine(QCoreApplication::arguments()); // prints the text and ends the program
        return 0;
    }

    QApplication app(argc, argv);
    nameProgram();
    InstallDutchQtTexts();
    const CommandLine options = ReadCommandLine(QApplication::arguments());
    // One program per data folder; a second one says so and ends before it touches anything.
    StartDialogs startDialogs;
    bool endProgram = false;
    std::unique_ptr<WorkingSession> session = OpenWorkingSession(startDialogs, &endProgram);
    if (endProgram)
        return 1;
    TFrmTavrel window;
    if (session)
        window.AttachSession(std::move(session));
    if (!options.port.isEmpty())
        window.SelectPort(options.port);
    window.showMaximized();
    return app.exec();
}
